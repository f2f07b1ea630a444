// The plot of a run as an SVG document: f over the range the run looked
// at, the tabulated points, the bisection's nested brackets with their
// midpoints row by row, and the verdict.  Pure: the run's values in, the
// document's bytes out, the same bytes on every platform (numbers are
// written by the runtime's own formatter).  Every drawn point carries the
// texts the table printed for it (plot/run.h), in data- attributes and a
// <title>.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "plot/run.h"

namespace plot {

// The drawing's own words (the program's catalogue of texts gives them):
// the end of a run that has not ended, or has ended badly (before its
// message); the verdict's mark and the root's label (before its value);
// the heading of the bisection (before "(tol = ...)"), the pole, the first
// bracket in the legend; for a run with more points than the plot draws
// (plot/run.h), the words between their number and the stride.  UTF-8,
// with nothing to escape.
struct Labels {
    std::string_view open, ended;
    std::string_view root, near_root;
    std::string_view bisection, pole, first_bracket;
    std::string_view thinned;
};

// f at x, or false where it has no value (it faulted).
using Sampler = bool (*)(double x, double* y);

// The document.  f is sampled over the plotted range (never at or beyond
// 2^53 in magnitude, where no double has a fraction left).
std::string draw(const Run& run, Sampler f, const Labels& words);

// The documents of one run as it grows, drawn again and again: each is the
// one draw() gives, and costs what the run added since the last one, not
// the whole run again (but for a new range, which moves every point).
class Drawing {
public:
    Drawing();
    Drawing(const Drawing&) = delete;
    Drawing& operator=(const Drawing&) = delete;
    ~Drawing();
    std::string draw(const Run& run, Sampler f, const Labels& words);

    struct Points;

private:
    std::unique_ptr<Points> kept_;
};

}  // namespace plot
