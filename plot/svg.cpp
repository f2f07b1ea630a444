// Draws a run as SVG.  The page is A4 landscape: a title, the graph of f
// with the tabulated points and the bracket, and under it the ladder of
// the bisection, one rung per row, on the scale of the first bracket.
#include "plot/svg.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string_view>

#include "runtime/text/format.h"

namespace plot {

namespace {

// The page, in user units (4 a millimetre).
constexpr double kWidth = 1120, kHeight = 790;
constexpr double kLeft = 100, kRight = 1080;
constexpr double kGraphTop = 100;
constexpr double kGraphBottomAlone = 740, kGraphBottom = 420;
constexpr double kLadderTop = 480, kLadderBottom = 760;
constexpr int kSamples = 480;
constexpr double kNoFraction = 9007199254740992.0;  // 2^53

// The blank-separated words of a printed value (plot/run.h), at most N.
template <std::size_t N>
struct Words {
    std::string_view w[N];
    std::size_t n = 0;
    explicit Words(std::string_view s) {
        for (std::size_t p = 0; n < N;) {
            p = s.find_first_not_of(' ', p);
            if (p == std::string_view::npos) break;
            const std::size_t e = std::min(s.find(' ', p), s.size());
            w[n++] = s.substr(p, e - p);
            p = e;
        }
    }
    std::string_view operator[](std::size_t k) const { return k < n ? w[k] : std::string_view(); }
};

// A real with this many decimals, by the runtime's formatter.
std::string num(double v, int decimals) {
    char buf[rt::kRealTextMax];
    return std::string(buf, rt::format_real(buf, v + 0.0, false, decimals));
}

// A coordinate: one decimal.
std::string at(double v) { return num(v, 1); }

// A tick label: the decimals the step needs, without trailing zeros.
std::string label(double v, int decimals) {
    std::string s = num(v, decimals < 1 ? 1 : decimals);
    if (s.find('e') != std::string::npos) return s;  // the exponent form
    while (s.back() == '0') s.pop_back();
    if (s.back() == '.') s.pop_back();
    return s == "-0" ? "0" : s;
}

std::string escaped(std::string_view s) {
    std::string r;
    for (char ch : s) {
        if (ch == '&')
            r += "&amp;";
        else if (ch == '<')
            r += "&lt;";
        else if (ch == '>')
            r += "&gt;";
        else if (ch == '"')
            r += "&quot;";
        else
            r += ch;
    }
    return r;
}

// A linear map from [lo, hi] onto [from, to].
// The halves keep the differences finite across the whole double range.
struct Scale {
    double lo, hi, from, to;
    double operator()(double v) const {
        return hi > lo ? from + (v / 2 - lo / 2) / (hi / 2 - lo / 2) * (to - from) : from;
    }
};

// [lo, hi] widened by a share of its width at each end; a single value
// gets a width of its own.
// Near an end of the double range the other end moves instead.
void widen(double& lo, double& hi, double share) {
    auto move = [&](double d) {
        if (std::isfinite(lo - d) && std::isfinite(hi + d)) {
            lo -= d;
            hi += d;
        } else if (std::isfinite(lo - 2 * d)) {
            lo -= 2 * d;
        } else if (std::isfinite(hi + 2 * d)) {
            hi += 2 * d;
        }
    };
    if (!(hi > lo)) {
        const double m = lo < 0 ? -lo : lo;
        move(m > 0 ? m / 10 : 1);
    }
    move((hi / 2 - lo / 2) * 2 * share);
}

// Ticks over [lo, hi]: a step of 1, 2 or 5 times a power of ten giving
// about six of them, and the decimals its labels need.
struct Ticks {
    double step;
    int decimals;
};
Ticks ticks(double lo, double hi) {
    const double raw = hi / 6 - lo / 6;
    if (!(raw > 0) || !std::isfinite(raw * 10)) return {0, 0};  // no ticks
    double p = 1;
    int decimals = 0;
    while (p * 10 <= raw) p *= 10;
    while (p > raw && decimals < 15) {
        p /= 10;
        ++decimals;
    }
    double step = p;
    if (p * 5 <= raw)
        step = p * 5;
    else if (p * 2 <= raw)
        step = p * 2;
    if (decimals > 0 && step >= 1) decimals = 0;
    return {step, decimals};
}

// The tick values in [lo, hi] for a step: whole multiples of it.
std::vector<double> tick_values(double lo, double hi, double step) {
    std::vector<double> v;
    if (!(step > 0)) return v;
    const double first = std::ceil(lo / step);
    if (!(first > -1e15 && first < 1e15)) return v;
    for (int n = 0; n < 40; ++n) {
        const double t = (first + n) * step;
        if (t > hi) break;
        v.push_back(t);
    }
    return v;
}

// The document being written.  Besides whole lines, pieces appended in
// place (operator<<, real, coord): the marks of a long session are written
// so, without a string made for each piece.
class Page {
public:
    void add(std::string_view s) { out_ += s; }
    void line(std::string_view s) {
        out_ += s;
        out_ += '\n';
    }
    Page& operator<<(std::string_view s) {
        out_ += s;
        return *this;
    }
    // A real with this many decimals, as num() writes it.
    Page& real(double v, int decimals) {
        char buf[rt::kRealTextMax];
        out_.append(buf, rt::format_real(buf, v + 0.0, false, decimals));
        return *this;
    }
    // A coordinate, as at() writes it.
    Page& coord(double v) { return real(v, 1); }
    std::string& text() { return out_; }

private:
    std::string out_;
};

// The range of x the run looked at: its tabulated points, the point being
// evaluated, the bracket.
bool x_range(const Run& run, double& lo, double& hi) {
    bool any = false;
    auto take = [&](double x) {
        if (!std::isfinite(x)) return;
        if (!any || x < lo) lo = x;
        if (!any || x > hi) hi = x;
        any = true;
    };
    if (run.any_x) {
        take(run.x_lo);
        take(run.x_hi);
    }
    if (run.pending) take(run.pending_x);
    if (run.bisected) {
        take(run.a);
        take(run.b);
    }
    return any;
}

// The range of f shown: the tabulated values, those at the bracket's ends,
// and 0, so that the axis is always in the picture.
void y_range(const Run& run, double& lo, double& hi) {
    lo = hi = 0;
    auto take = [&](double y) {
        if (!std::isfinite(y)) return;
        if (y < lo) lo = y;
        if (y > hi) hi = y;
    };
    take(run.y_lo);
    take(run.y_hi);
    if (!run.rows.empty() && run.rows.front().value.complete) {
        take(run.rows.front().value.fa);
        take(run.rows.front().value.fb);
    }
}

void axis_x(Page& pg, const Scale& sx, double y, double tick_top, const std::string& name) {
    const Ticks t = ticks(sx.lo, sx.hi);
    pg.line("<g class=\"axis\">");
    pg.line("<line x1=\"" + at(sx.from) + "\" y1=\"" + at(y) + "\" x2=\"" + at(sx.to) + "\" y2=\"" + at(y) + "\"/>");
    for (const double v : tick_values(sx.lo, sx.hi, t.step)) {
        const std::string px = at(sx(v));
        pg.line("<line x1=\"" + px + "\" y1=\"" + at(tick_top) + "\" x2=\"" + px + "\" y2=\"" + at(y + 5) + "\"/>");
        pg.line("<text x=\"" + px + "\" y=\"" + at(y + 20) + "\" text-anchor=\"middle\">" + label(v, t.decimals) +
                "</text>");
    }
    pg.line("<text x=\"" + at(sx.to + 8) + "\" y=\"" + at(y + 4) + "\">" + name + "</text>");
    pg.line("</g>");
}

void axis_y(Page& pg, const Scale& sy, double x) {
    const Ticks t = ticks(sy.lo, sy.hi);
    pg.line("<g class=\"axis\">");
    pg.line("<line x1=\"" + at(x) + "\" y1=\"" + at(sy.from) + "\" x2=\"" + at(x) + "\" y2=\"" + at(sy.to) + "\"/>");
    for (const double v : tick_values(sy.lo, sy.hi, t.step)) {
        const std::string py = at(sy(v));
        pg.line("<line class=\"grid\" x1=\"" + at(x) + "\" y1=\"" + py + "\" x2=\"" + at(kRight) + "\" y2=\"" + py +
                "\"/>");
        pg.line("<text x=\"" + at(x - 8) + "\" y=\"" + at(sy(v) + 4) + "\" text-anchor=\"end\">" +
                label(v, t.decimals) + "</text>");
    }
    pg.line("<text x=\"" + at(x) + "\" y=\"" + at(sy.to - 10) + "\" text-anchor=\"middle\">f(x)</text>");
    pg.line("</g>");
}

// Where f changes sign between two samples: the bracket [u, v] halved
// while f keeps a sign change in it.  It is a pole when f grew there
// beyond both samples (or has no value), else a crossing of the axis.
struct SignChange {
    bool pole;
    double u, fu, v, fv;
};
SignChange sign_change(double u, double fu, double v, double fv, Sampler f) {
    const double start = std::max(std::fabs(fu), std::fabs(fv));
    for (int k = 0; k < 64; ++k) {
        const double m = u + (v - u) / 2;
        double fm;
        if (m <= u || m >= v) break;
        if (!f(m, &fm) || !std::isfinite(fm)) return {true, u, fu, v, fv};
        if ((fm < 0) == (fu < 0)) {
            u = m;
            fu = fm;
        } else {
            v = m;
            fv = fm;
        }
    }
    const double end = std::max(std::fabs(fu), std::fabs(fv));
    return {end > start, u, fu, v, fv};
}

// f sampled across the graph, as a path broken where f has no value and
// at a pole, where each side runs to the edge of the graph and a dashed
// vertical line stands for the pole.
class Curve {
public:
    Curve(const Scale& sx, const Scale& sy, std::string_view pole) : sx_(sx), sy_(sy), pole_(pole) {}
    void to(double x, double y) {
        path_ += open_ ? " L" : (path_.empty() ? "M" : " M");
        // A pixel row far outside the graph stands for any value beyond it.
        path_ += at(sx_(x)) + " " + at(std::clamp(sy_(y), sy_.to - 200, sy_.from + 200));
        open_ = true;
    }
    void lift() { open_ = false; }
    void pole(double x) {
        const std::string px = at(sx_(x));
        poles_ += "<line class=\"pole\" x1=\"" + px + "\" y1=\"" + at(sy_.to) + "\" x2=\"" + px + "\" y2=\"" +
                  at(sy_.from) + "\"><title>" + std::string(pole_) + "</title></line>\n";
    }
    void draw(Page& pg) const {
        pg.line("<path class=\"f\" clip-path=\"url(#graph)\" d=\"" + path_ + "\"/>");
        pg.add(poles_);
    }

private:
    const Scale& sx_;
    const Scale& sy_;
    std::string_view pole_;
    std::string path_, poles_;
    bool open_ = false;
};

void curve(Page& pg, const Scale& sx, const Scale& sy, Sampler f, const Labels& words) {
    if (sx.lo <= -kNoFraction || sx.hi >= kNoFraction) return;
    Curve c(sx, sy, words.pole);
    bool have_last = false;
    double last_x = 0, last_y = 0;
    for (int k = 0; k <= kSamples; ++k) {
        const double x = sx.lo + (sx.hi - sx.lo) * k / kSamples;
        double y;
        if (!f(x, &y) || !std::isfinite(y)) {
            c.lift();
            have_last = false;
            continue;
        }
        if (have_last && (y < 0) != (last_y < 0) && y != 0 && last_y != 0) {
            const SignChange s = sign_change(last_x, last_y, x, y, f);
            if (s.pole) {
                c.to(s.u, s.fu);
                c.lift();
                c.pole(s.u + (s.v - s.u) / 2);
                c.to(s.v, s.fv);
            }
        }
        c.to(x, y);
        have_last = true;
        last_x = x;
        last_y = y;
    }
    c.draw(pg);
}

std::string_view sign_class(double y) { return y > 0 ? "pos" : y < 0 ? "neg" : "zero"; }

// What the circle of a tabulated point says after its coordinates, of the
// tabulation numbered tab: the texts the table printed for it.
void point_texts(std::string& out, const TabulatedPoint& p, std::string_view tab) {
    const Words<2> words(p.words);
    const std::string_view x = words[0], y = words[1];
    for (std::string_view piece : {std::string_view("\" r=\"4\" data-tab=\""), tab, std::string_view("\" data-x=\""), x,
                                   std::string_view("\" data-y=\""), y, std::string_view("\"><title>x = "), x,
                                   std::string_view(", f(x) = "), y, std::string_view("</title></circle>\n")})
        out += piece;
}

// A tabulated point's circle, its texts given.
void circle(Page& pg, const Point& p, std::string_view texts, const Scale& sx, const Scale& sy) {
    pg << "<circle class=\"" << sign_class(p.y) << "\" cx=\"";
    pg.coord(sx(p.x)) << "\" cy=\"";
    pg.coord(sy(p.y)) << texts;
}

bool same_scale(const Scale& u, const Scale& v) {
    return u.lo == v.lo && u.hi == v.hi && u.from == v.from && u.to == v.to;
}

}  // namespace

// The points written by the last drawing, and where it stopped.  While the
// scales stay as they were, the next drawing writes only the points added
// since; a new range moves every circle, but the texts of each point are
// kept.  A long session has a hundred thousand points.
struct Drawing::Points {
    Scale sx{}, sy{};
    std::size_t next = 0;       // the next point of the run to take
    std::size_t thinnings = 0;  // the run's, when the points were taken
    std::vector<Point> drawn;   // the finite points taken, in order
    std::vector<std::size_t> texts_end;
    std::string texts;  // point_texts() of each, one after the other
    Page circles;       // on the scales sx and sy
    // The curve of f last drawn, and its scales: f is sampled again only
    // on new ones.
    Scale curve_sx{}, curve_sy{};
    Sampler curve_f = nullptr;
    Page curve;
};

namespace {

void tabulated_points(Page& pg, const Run& run, const Scale& sx, const Scale& sy, Drawing::Points& kept) {
    // Another run, or the points thinned since: they are all taken again.
    if (kept.next > run.points.size() || kept.thinnings != run.thinnings) {
        kept = Drawing::Points();
        kept.thinnings = run.thinnings;
    }
    if (!same_scale(kept.sx, sx) || !same_scale(kept.sy, sy)) {
        kept.sx = sx;
        kept.sy = sy;
        kept.circles.text().clear();
        const std::string_view texts = kept.texts;
        for (std::size_t k = 0, at = 0; k < kept.drawn.size(); at = kept.texts_end[k++])
            circle(kept.circles, kept.drawn[k], texts.substr(at, kept.texts_end[k] - at), sx, sy);
    }
    for (; kept.next < run.points.size(); ++kept.next) {
        const TabulatedPoint& p = run.points[kept.next];
        if (!std::isfinite(p.at.x) || !std::isfinite(p.at.y)) continue;
        const std::size_t at = kept.texts.size();
        point_texts(kept.texts, p, std::to_string(p.tab));
        kept.drawn.push_back(p.at);
        kept.texts_end.push_back(kept.texts.size());
        circle(kept.circles, p.at, std::string_view(kept.texts).substr(at), sx, sy);
    }
    pg.line("<g class=\"tabulation\">");
    pg << kept.circles.text();
    pg.line("</g>");
}

// The first bracket on the graph, and the verdict's mark.
void bracket_on_graph(Page& pg, const Run& run, const Scale& sx, const Scale& sy, const Labels& words) {
    if (!run.bisected || !std::isfinite(run.a) || !std::isfinite(run.b)) return;
    pg.line("<rect class=\"bracket\" x=\"" + at(sx(run.a)) + "\" y=\"" + at(sy.to) + "\" width=\"" +
            at(sx(run.b) - sx(run.a)) + "\" height=\"" + at(sy.from - sy.to) + "\"/>");
    if (run.end == Run::End::root && std::isfinite(run.root)) {
        const std::string px = at(sx(run.root)), py = at(sy(0));
        const std::string& c = run.root_text;
        pg.line("<circle class=\"root\" cx=\"" + px + "\" cy=\"" + py + "\" r=\"6\" data-root=\"" + c + "\"><title>" +
                escaped(run.end_text) + "</title></circle>");
        pg.line("<path class=\"lead\" d=\"M" + px + " " + at(sy(0) - 8) + " V" + at(sy(0) - 40) + "\"/>");
        pg.line("<text class=\"verdict\" x=\"" + px + "\" y=\"" + at(sy(0) - 46) + "\" text-anchor=\"middle\">" +
                std::string(words.near_root) + c + "</text>");
    }
}

// Where a label at x fits: to its left near the right edge.
std::string anchor_at(double px) { return px > kRight - 160 ? "end" : px < kLeft + 160 ? "start" : "middle"; }

// A point being evaluated when a fault ended the run.
void pending_point(Page& pg, const Run& run, const Scale& sx, const Scale& sy) {
    if (!run.pending || !std::isfinite(run.pending_x)) return;
    const double px = sx(run.pending_x);
    const std::string x = num(run.pending_x, 6);
    pg.line("<g class=\"fault\" data-x=\"" + x + "\"><title>f(" + x + "): " + escaped(run.end_text) +
            "</title><path d=\"M" + at(px - 7) + " " + at(sy(0) - 7) + " l14 14 m0 -14 l-14 14\"/>" + "<text x=\"" +
            at(px) + "\" y=\"" + at(sy(0) - 16) + "\" text-anchor=\"" + anchor_at(px) + "\">f(" + x +
            "): " + escaped(run.end_text) + "</text></g>");
}

void graph(Page& pg, const Run& run, Sampler f, double bottom, Drawing::Points& kept, const Labels& words) {
    double x0 = 0, x1 = 1, y0, y1;
    x_range(run, x0, x1);
    widen(x0, x1, 0.04);
    y_range(run, y0, y1);
    widen(y0, y1, 0.08);
    const Scale sx{x0, x1, kLeft, kRight};
    const Scale sy{y0, y1, bottom, kGraphTop};
    pg.line("<clipPath id=\"graph\"><rect x=\"" + at(kLeft) + "\" y=\"" + at(kGraphTop) + "\" width=\"" +
            at(kRight - kLeft) + "\" height=\"" + at(bottom - kGraphTop) + "\"/></clipPath>");
    axis_y(pg, sy, kLeft);
    bracket_on_graph(pg, run, sx, sy, words);
    if (kept.curve_f != f || !same_scale(kept.curve_sx, sx) || !same_scale(kept.curve_sy, sy)) {
        kept.curve.text().clear();
        curve(kept.curve, sx, sy, f, words);
        kept.curve_sx = sx;
        kept.curve_sy = sy;
        kept.curve_f = f;
    }
    pg << kept.curve.text();
    axis_x(pg, sx, sy(0), sy(0) - 5, "x");
    tabulated_points(pg, run, sx, sy, kept);
    pending_point(pg, run, sx, sy);
}

// One rung: the bracket [a, b] of row i as a line, its midpoint c as a
// dot carrying the row's printed values.
void rung(Page& pg, const Printed<Row>& printed, const Scale& sx, double y) {
    const Row& r = printed.value;
    const Words<8> words(printed.words);
    const std::string i(words[0]), a(words[1]), c(words[2]), b(words[3]);
    const std::string py = at(y);
    pg.line("<g class=\"row\">");
    pg.line("<text x=\"" + at(kLeft - 10) + "\" y=\"" + at(y + 4) + "\" text-anchor=\"end\">" + i + "</text>");
    pg.line("<path d=\"M" + at(sx(r.a)) + " " + at(y - 4) + " v8 M" + at(sx(r.a)) + " " + py + " H" + at(sx(r.b)) +
            " M" + at(sx(r.b)) + " " + at(y - 4) + " v8\"/>");
    std::string data = "data-i=\"" + i + "\" data-a=\"" + a + "\" data-c=\"" + c + "\" data-b=\"" + b + "\"";
    std::string title = "i = " + i + ": a = " + a + ", c = " + c + ", b = " + b;
    if (r.complete) {
        const std::string fa(words[4]), fc(words[5]), fb(words[6]), p(words[7]);
        data += " data-fa=\"" + fa + "\" data-fc=\"" + fc + "\" data-fb=\"" + fb + "\" data-product=\"" + p + "\"";
        title += "; f(a) = " + fa + ", f(c) = " + fc + ", f(b) = " + fb + ", f(a)*f(b) = " + p;
    }
    pg.line("<circle class=\"" + std::string(r.complete ? sign_class(r.fc) : "fault") + "\" cx=\"" + at(sx(r.c)) +
            "\" cy=\"" + py + "\" r=\"3\" " + data + "><title>" + title + "</title></circle>");
    pg.line("</g>");
}

void ladder(Page& pg, const Run& run, const Labels& words) {
    double a = run.a, b = run.b;
    if (!std::isfinite(a) || !std::isfinite(b)) return;
    widen(a, b, 0.03);
    const Scale sx{a, b, kLeft, kRight};
    const double top = kLadderTop + 20;
    const double n = run.rows.empty() ? 1 : static_cast<double>(run.rows.size());
    double dy = (kLadderBottom - 30 - top) / n;
    if (dy > 16) dy = 16;
    pg.line("<text class=\"heading\" x=\"" + at(kLeft) + "\" y=\"" + at(kLadderTop) + "\">" +
            std::string(words.bisection) + " (tol = " + run.tol + ")</text>");
    pg.line("<text x=\"" + at(kLeft - 10) + "\" y=\"" + at(kLadderTop) + "\" text-anchor=\"end\">i</text>");
    double y = top;
    for (const Printed<Row>& r : run.rows) {
        rung(pg, r, sx, y);
        y += dy;
    }
    if (!run.rows.empty() && run.end != Run::End::open && run.end != Run::End::quit) {
        const double px = sx(run.rows.back().value.c);
        const bool fault = run.end == Run::End::fault;
        const std::string text = run.end == Run::End::root ? std::string(words.root) : escaped(run.end_text);
        pg.line(std::string("<text class=\"") + (fault ? "end" : "verdict") + "\" x=\"" + at(px) + "\" y=\"" +
                at(y + 6) + "\" text-anchor=\"" + anchor_at(px) + "\">" + text + "</text>");
        y += 12;
    }
    axis_x(pg, sx, y + 4, y - 1, "x");
}

std::string summary(const Run& run, const Labels& words) {
    switch (run.end) {
    case Run::End::root:
    case Run::End::singularity: return escaped(run.end_text);
    case Run::End::fault:
    case Run::End::quit: return std::string(words.ended) + escaped(run.end_text);
    case Run::End::open: break;
    }
    return std::string(words.open);
}

constexpr std::string_view kStyle =
    "<style>\n"
    "text{font-family:'DejaVu Sans',Arial,sans-serif;font-size:14px;fill:#222}\n"
    ".title{font-size:22px;font-weight:bold}.heading{font-size:15px;font-weight:bold}\n"
    ".axis line{stroke:#444;stroke-width:1}.axis line.grid{stroke:#ddd}\n"
    ".f{fill:none;stroke:#1f5fbf;stroke-width:2}.pole{stroke:#c00;stroke-width:1.5;stroke-dasharray:6 4}\n"
    ".bracket{fill:#f3e9c6;opacity:0.6}.row path{stroke:#555;stroke-width:1.5;fill:none}\n"
    "circle.pos{fill:#1f5fbf}circle.neg{fill:#d2461f}circle.zero{fill:#222}circle.fault{fill:#fff;stroke:#c00}\n"
    "circle.root{fill:#2a9d3a;stroke:#fff;stroke-width:2}.verdict{font-weight:bold;fill:#2a6d2a}\n"
    ".fault path{stroke:#c00;stroke-width:3}.fault text,.end{fill:#c00}.lead{stroke:#2a6d2a}\n"
    ".legend{font-size:12px}\n"
    "</style>\n";

// What the marks mean, at the top right.
void legend(Page& pg, const Labels& words) {
    pg.line("<g class=\"legend\">");
    pg.line("<circle class=\"pos\" cx=\"620\" cy=\"62\" r=\"4\"/><text x=\"628\" y=\"66\">f &gt; 0</text>");
    pg.line("<circle class=\"neg\" cx=\"690\" cy=\"62\" r=\"4\"/><text x=\"698\" y=\"66\">f &lt; 0</text>");
    pg.line("<path class=\"f\" d=\"M760 62 h20\"/><text x=\"786\" y=\"66\">f</text>");
    pg.line(
        "<rect class=\"bracket\" x=\"810\" y=\"55\" width=\"14\" height=\"14\"/>"
        "<text x=\"830\" y=\"66\">" +
        std::string(words.first_bracket) + "</text>");
    pg.line("<path class=\"pole\" d=\"M950 54 v16\"/><text x=\"956\" y=\"66\">" + std::string(words.pole) + "</text>");
    pg.line("</g>");
}

// A run with more tabulated points than a plot draws says how many it has
// and which it draws.
void thinned(Page& pg, const Run& run, const Labels& words) {
    if (run.stride == 1) return;
    pg.line("<text class=\"legend\" x=\"620\" y=\"88\">" + std::to_string(run.tabulated) + std::string(words.thinned) +
            std::to_string(run.stride) + "</text>");
}

}  // namespace

Drawing::Drawing() : kept_(std::make_unique<Points>()) {}
Drawing::~Drawing() = default;

std::string draw(const Run& run, Sampler f, const Labels& words) { return Drawing().draw(run, f, words); }

std::string Drawing::draw(const Run& run, Sampler f, const Labels& words) {
    Page pg;
    pg.text().reserve(kept_->circles.text().size() + (std::size_t{16} << 10));
    pg.line("<?xml version=\"1.0\" encoding=\"UTF-8\"?>");
    pg.line("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"280mm\" height=\"197.5mm\" viewBox=\"0 0 " + at(kWidth) +
            " " + at(kHeight) + "\">");
    const std::string title = escaped(run.program) + " — " + escaped(run.function);
    pg.line("<title>" + title + "</title>");
    pg.add(kStyle);
    pg.line("<rect width=\"100%\" height=\"100%\" fill=\"#fff\"/>");
    pg.line("<text class=\"title\" x=\"" + at(kLeft) + "\" y=\"40\">" + title + "</text>");
    const bool ended_badly = run.end == Run::End::fault || run.end == Run::End::quit || run.end == Run::End::open;
    pg.line(std::string("<text class=\"") + (ended_badly ? "end" : "verdict") + "\" x=\"" + at(kLeft) + "\" y=\"66\">" +
            summary(run, words) + "</text>");
    legend(pg, words);
    thinned(pg, run, words);
    graph(pg, run, f, run.bisected ? kGraphBottom : kGraphBottomAlone, *kept_, words);
    if (run.bisected) ladder(pg, run, words);
    pg.line("</svg>");
    return std::move(pg.text());
}

}  // namespace plot
