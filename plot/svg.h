// The plot of a run as an SVG document: f over the range the run looked
// at, the tabulated points, the bisection's nested brackets with their
// midpoints row by row, and the verdict.  Pure: the run's values in, the
// document's bytes out, the same bytes on every platform (numbers are
// written by the runtime's own formatter).  Every drawn point carries the
// texts the table printed for it, in data- attributes and a <title>.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace plot {

struct Point {
    double x, y;
};

// One tabulation: its start and step, and the points computed so far.
struct Tabulation {
    double start = 0, step = 0;
    std::vector<Point> points;
};

// One bisection row; complete once its f values are known.
struct Row {
    int i = 0;
    double a = 0, c = 0, b = 0;
    double fa = 0, fc = 0, fb = 0, product = 0;
    bool complete = false;
};

struct Run {
    std::string program;   // "KORVEN1"
    std::string function;  // "f(x) = ...", UTF-8
    std::vector<Tabulation> tabulations;
    bool bisected = false;  // the bracket was accepted
    double a = 0, b = 0, tol = 0;
    std::vector<Row> rows;
    enum class End { open, root, singularity, fault, quit };
    End end = End::open;  // open: the run had not ended (a snapshot)
    double root = 0;
    std::string end_text;  // the fault or quit message
    // A tabulated point whose f was being evaluated when the run ended.
    bool pending = false;
    double pending_x = 0;
};

// f at x, or false where it has no value (it faulted).
using Sampler = bool (*)(double x, double* y);

// The document.  f is sampled over the plotted range (never at or beyond
// 2^53 in magnitude, where no double has a fraction left).
std::string draw(const Run& run, Sampler f);

// The documents of one run as it grows, drawn again and again: each is the
// one draw() gives, and costs what the run added since the last one, not
// the whole run again (but for a new range, which moves every point).
class Drawing {
public:
    Drawing();
    Drawing(const Drawing&) = delete;
    Drawing& operator=(const Drawing&) = delete;
    ~Drawing();
    std::string draw(const Run& run, Sampler f);

    struct Points;

private:
    std::unique_ptr<Points> kept_;
};

}  // namespace plot
