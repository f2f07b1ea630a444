// The plot of a growing run, drawn again at every step as a watcher does:
// each document must be the one a fresh drawing of the run gives, whether
// the range stays (the points written before are kept) or moves (they are
// all written again).
#include <gtest/gtest.h>

#include <string>

#include "plot/svg.h"
#include "runtime/text/format.h"
#include "tests/common/rng.h"

namespace {

const plot::Labels kWords{"open", "ended: ", "root", "near ", "bisection", "pole", "first bracket", "thinned"};

// A value as the table prints it, with this many decimals, and its word.
std::string printed(double v, int decimals) {
    char buf[rt::kRealTextMax];
    return std::string(buf, rt::format_real(buf, v, true, decimals));
}
std::string words(std::initializer_list<std::string> printed_texts) {
    std::string w;
    for (const std::string& t : printed_texts) plot::append_words(w, t);
    return w;
}

// A smooth f with a sign change, and no value at 3 (as a faulting f has).
bool sampler(double x, double* y) {
    if (x == 3) return false;
    *y = x * x / 8 - 2;
    return true;
}

// A random run grown one event at a time: new tabulations, their points
// (now and then one far off, which widens the range, or not finite), the
// bracket and its rows, the verdict.
class Growth {
public:
    explicit Growth(std::uint64_t seed) : rng_(seed) {
        run_.program = "KORVEN1";
        run_.function = "f(x) = x²/8 − 2";
    }
    const plot::Run& run() const { return run_; }
    void step() {
        const int what = rng_.below(100);
        if (run_.tabulations == 0 || what < 10) {
            run_.add_tabulation();
            start_ = rng_.uniform(-10, 10);
            in_tab_ = 0;
        } else if (what < 85 || in_tab_ == 0) {
            add_point();
        } else if (!run_.bisected) {
            run_.bisected = true;
            run_.a = rng_.uniform(-5, 0);
            run_.b = rng_.uniform(0, 5);
            run_.tol = "0.001000";
        } else {
            add_row();
        }
        run_.pending = rng_.chance(5);
        run_.pending_x = rng_.uniform(-10, 10);
    }
    void end() {
        run_.end = plot::Run::End::root;
        run_.root = rng_.uniform(-5, 5);
        run_.root_text = printed(run_.root, 6);
        run_.end_text = "La raiz es" + run_.root_text;
    }

private:
    void add_point() {
        double x = start_ + 0.5 * static_cast<double>(in_tab_++);
        if (rng_.chance(3)) x *= 40;  // off the range so far
        double y = x * x / 8 - 2;
        if (rng_.chance(2)) y = rng_.coin() ? 1 / 0.0 : 0 / 0.0;
        run_.add_point({x, y}, printed(x, 6) + " " + printed(y, 6));
    }
    void add_row() {
        plot::Row r;
        r.i = static_cast<int>(run_.rows.size()) + 1;
        r.a = run_.a;
        r.b = run_.b;
        r.c = (r.a + r.b) / 2;
        r.complete = rng_.chance(90);
        r.fa = r.a * r.a / 8 - 2;
        r.fc = r.c * r.c / 8 - 2;
        r.fb = r.b * r.b / 8 - 2;
        r.product = r.fa * r.fb;
        std::string texts = words({std::to_string(r.i), printed(r.a, 5), printed(r.c, 5), printed(r.b, 5)});
        if (r.complete) texts += words({printed(r.fa, 5), printed(r.fc, 5), printed(r.fb, 5), printed(r.product, 5)});
        run_.rows.push_back({r, texts});
    }

    korven_test::Rng rng_;
    plot::Run run_;
    double start_ = 0;
    int in_tab_ = 0;
};

TEST(PlotDrawing, EveryDocumentOfAGrowingRunIsTheFreshOne) {
    for (std::uint64_t seed = 1; seed <= 20; ++seed) {
        Growth g(seed);
        plot::Drawing drawing;
        for (int k = 0; k < 150; ++k) {
            g.step();
            ASSERT_EQ(drawing.draw(g.run(), sampler, kWords), plot::draw(g.run(), sampler, kWords))
                << "seed " << seed << ", step " << k;
        }
        g.end();
        ASSERT_EQ(drawing.draw(g.run(), sampler, kWords), plot::draw(g.run(), sampler, kWords))
            << "seed " << seed << ", the end";
    }
}

// Past the points a plot draws, every other one goes at each thinning: the
// document is still the fresh one, its points are bounded, and it says so.
TEST(PlotDrawing, ALongRunIsThinnedAndSaysSo) {
    plot::Run run;
    run.program = "KORVEN1";
    run.function = "f";
    plot::Drawing drawing;
    const std::size_t n = 5 * plot::kMaxPoints + 7;
    for (std::size_t k = 0; k < n; ++k) {
        if (k % 10 == 0) run.add_tabulation();
        const double x = static_cast<double>(k) / 100;
        run.add_point({x, x - 20}, printed(x, 6) + " " + printed(x - 20, 6));
        if (k % 997 == 0) {
            ASSERT_EQ(drawing.draw(run, sampler, kWords), plot::draw(run, sampler, kWords)) << k;
        }
    }
    const std::string svg = drawing.draw(run, sampler, kWords);
    ASSERT_EQ(svg, plot::draw(run, sampler, kWords));
    EXPECT_EQ(run.stride, 8u);
    EXPECT_LE(run.points.size(), plot::kMaxPoints);
    std::size_t circles = 0;
    for (std::size_t p = svg.find("data-tab="); p != std::string::npos; p = svg.find("data-tab=", p + 1)) ++circles;
    EXPECT_EQ(circles, run.points.size());
    EXPECT_NE(svg.find(std::to_string(n) + "thinned8"), std::string::npos);
    // The range is that of every point, the last one too.
    EXPECT_EQ(run.x_hi, static_cast<double>(n - 1) / 100);
}

// The drawing is of one run: given another, shorter one, it starts again.
TEST(PlotDrawing, AnotherRunIsDrawnAfresh) {
    Growth long_run(7), short_run(8);
    for (int k = 0; k < 120; ++k) long_run.step();
    for (int k = 0; k < 10; ++k) short_run.step();
    plot::Drawing drawing;
    drawing.draw(long_run.run(), sampler, kWords);
    EXPECT_EQ(drawing.draw(short_run.run(), sampler, kWords), plot::draw(short_run.run(), sampler, kWords));
}

}  // namespace
