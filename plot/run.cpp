// A run's points as the plot keeps them, thinned past kMaxPoints.
#include "plot/run.h"

#include <cmath>

namespace plot {

// Collects a run's tabulated points and the words printed for them. add_point counts each point
// and widens the ranges before deciding whether to keep it, so thinning never narrows them. A kept
// point has an index divisible by stride and takes the current tabulation number, so
// add_tabulation must come first.
void append_words(std::string& to, std::string_view printed) {
    const auto blank = [](char ch) { return ch == ' ' || ch == '\t' || ch == '\n' || ch == '\r' || ch == '\f'; };
    const char* p = printed.data();
    const char* const end = p + printed.size();
    for (;;) {
        while (p < end && blank(*p)) ++p;
        if (p == end) return;
        const char* q = p;
        while (q < end && !blank(*q)) ++q;
        to.append(p, q);
        to += ' ';
        p = q;
    }
}

void Run::add_point(const Point& p, std::string_view printed) {
    const std::size_t index = tabulated++;
    if (std::isfinite(p.x)) {
        if (!any_x || p.x < x_lo) x_lo = p.x;
        if (!any_x || p.x > x_hi) x_hi = p.x;
        any_x = true;
    }
    if (std::isfinite(p.y)) {
        // Needs no first-value flag as x does: the range starts at 0 and has to contain it.
        if (p.y < y_lo) y_lo = p.y;
        if (p.y > y_hi) y_hi = p.y;
    }
    if (index % stride != 0) return;
    // With stride 1 and 2000 points kept, index 2000 makes the stride 2: indexes 0, 2, ..., 1998
    // stay, 1000 points, and 2000 joins them.
    if (points.size() == kMaxPoints) {
        // Every other point of those kept goes: the stride doubles.
        stride *= 2;
        ++thinnings;
        std::size_t kept = 0;
        for (TabulatedPoint& t : points)
            if (t.index % stride == 0) points[kept++] = std::move(t);
        points.resize(kept);
        if (index % stride != 0) return;
    }
    TabulatedPoint& t = points.emplace_back();
    t.at = p;
    t.tab = tabulations;
    t.index = index;
    append_words(t.words, printed);
}

}  // namespace plot
