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

const plot::Labels kWords{"open", "ended: ", "root", "near ", "bisection", "pole", "first bracket"};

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
        if (run_.tabulations.empty() || what < 10) {
            run_.tabulations.push_back({rng_.uniform(-10, 10), 0.5, {}});
        } else if (what < 85 || run_.tabulations.back().points.empty()) {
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
        plot::Tabulation& t = run_.tabulations.back();
        double x = t.start + 0.5 * static_cast<double>(t.points.size());
        if (rng_.chance(3)) x *= 40;  // off the range so far
        double y = x * x / 8 - 2;
        if (rng_.chance(2)) y = rng_.coin() ? 1 / 0.0 : 0 / 0.0;
        t.points.push_back({{x, y}, words({printed(x, 6), printed(y, 6)})});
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
