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

// One tabulation: its start and step, and the points computed so far.
struct Tabulation {
    double start = 0, step = 0;
    std::vector<Printed<Point>> points;
};

struct Run {
    std::string program;   // "KORVEN1"
    std::string function;  // "f(x) = ...", UTF-8
    std::vector<Tabulation> tabulations;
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
