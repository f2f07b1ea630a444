// What the plot draws of a run: its tabulations, its bracket and bisection
// rows, its end.  Each value comes with the text the table printed for it,
// so the drawing writes the numbers the person saw without formatting them
// again.  The same Row is what the dialogue tells its observers.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace plot {

struct Point {
    double x, y;
};

// One bisection row; complete once its f values are known.
struct Row {
    int i = 0;
    double a = 0, c = 0, b = 0;
    double fa = 0, fc = 0, fb = 0;
    double product = 0;  // f(a)·f(b), rounded as printed
    bool complete = false;
};

// A value and the words the table printed for it, each followed by one
// blank: "x y " for a point, "i a c b " and then "fa fc fb product " for a
// row.
template <class Value>
struct Printed {
    Value value;
    std::string words;
};

// Appends the words of a printed text (its blank-separated pieces), each
// followed by one blank.
void append_words(std::string& to, std::string_view printed);

// A tabulated point as the plot keeps it: its tabulation (1, 2, ...), its
// place among all the points tabulated (0, 1, ...), and its words.
struct TabulatedPoint {
    Point at;
    std::size_t tab;
    std::size_t index;
    std::string words;
};

// The most tabulated points a plot draws.  Past them it draws one point in
// every stride of them (1 in 2, then 1 in 4, ...), so a run of any length
// is drawn in a bounded time and memory, and the drawing says so.
inline constexpr std::size_t kMaxPoints = 2000;

struct Run {
    std::string program;   // "KORVEN1"
    std::string function;  // "f(x) = ...", UTF-8
    // The tabulations begun; the points drawn (thinned: kMaxPoints), and
    // all of them: how many, the range of their finite x, that of their
    // finite f values and 0; the stride, and how often the points drawn
    // were thinned.
    std::size_t tabulations = 0;
    std::vector<TabulatedPoint> points;
    std::size_t tabulated = 0;
    bool any_x = false;
    double x_lo = 0, x_hi = 0, y_lo = 0, y_hi = 0;
    std::size_t stride = 1, thinnings = 0;
    void add_tabulation() { ++tabulations; }
    void add_point(const Point& p, std::string_view printed);

    bool bisected = false;  // the bracket was accepted
    double a = 0, b = 0;
    std::string tol;  // as the summary printed it
    std::vector<Printed<Row>> rows;
    enum class End { open, root, singularity, fault, quit };
    End end = End::open;  // open: the run had not ended (a snapshot)
    double root = 0;
    std::string root_text;  // the root as the verdict printed it
    // The verdict's words (UTF-8), or the fault or quit message.
    std::string end_text;
    // A tabulated point whose f was being evaluated when the run ended.
    bool pending = false;
    double pending_x = 0;
};

}  // namespace plot
