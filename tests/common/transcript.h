// The programs' screen texts as they reach a redirected standard output:
// each new line as CR LF, "ó" and "Ó" as the code page 850 bytes 0xA2 and
// 0xE0, and no clear-screen bytes.  Numbers are passed in as the texts the
// console prints for them ("18.000000", "-0.19999", "+NAN"); the helpers
// add the blank that the space flag puts before a text not beginning with
// "-".
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tx {

// The blank of the space flag.
inline std::string sp(std::string_view number) { return (number.substr(0, 1) == "-" ? "" : " ") + std::string(number); }

// --- Tabulation -----------------------------------------------------------

inline const std::string title = "\r\n\t T A B U L A C I O N ";
inline const std::string start_prompt = "\r\n\t Dame el valor inicial  de la tabulaci\xA2n:   ";
inline const std::string spacing_prompt = "\r\n\t Dame el valor del espaciamiento:           ";
inline const std::string column_header = "\r\n\t  x \t y";
inline const std::string repeat_question = "\r\n\t Deseas tabular otra vez (s/n) ";

inline std::string tab_row(std::string_view x, std::string_view y) {
    return "\r\n\t " + sp(x) + " \t\t " + sp(y) + " ";
}

using Rows = std::vector<std::pair<std::string, std::string>>;  // x, y texts

// The prompts, the header and the rows written so far, without the
// repeat question (a fault may stop the table part way).
inline std::string tab_partial(const Rows& rows) {
    std::string s = start_prompt + spacing_prompt + column_header;
    for (const auto& [x, y] : rows) s += tab_row(x, y);
    return s;
}

// One whole pass of the tabulation loop: ten rows and the repeat question.
inline std::string tabulation(const Rows& rows) { return tab_partial(rows) + repeat_question; }

// --- Bracket and tolerance ------------------------------------------------

inline const std::string lower_prompt = "\r\n\t Dame el valor del limite inferior a = ";
inline const std::string upper_prompt = "\r\n\t Dame el valor del limite superior b = ";
inline const std::string tol_prompt = "\r\n\t Dame el valor de la tolerancia tol =  ";

// One attempt at the bracket: both prompts.
inline const std::string bracket_prompts = lower_prompt + upper_prompt;

inline std::string attempts(int n) {
    std::string s;
    for (int k = 0; k < n; ++k) s += bracket_prompts;
    return s;
}

// --- Bisection and verdict ------------------------------------------------

inline std::string summary(std::string_view a, std::string_view b, std::string_view tol) {
    return "\r\n\r\n\t\t P A R A M E T R O S"
           "\r\n\t Intervalo inicial *** ( " +
           std::string(a) + ", " + std::string(b) +
           " ) *** "
           "\r\n\t Tolerancia = " +
           std::string(tol) + "\r\n\r\n  i        a        c        b        f(a)     f(c)     f(b)     f(a)*f(b)";
}

inline std::string count2(int i) { return (i < 10 ? " " : "") + std::to_string(i); }

// The first part of a row, written before any f of the row is evaluated.
inline std::string row_start(int i, std::string_view a, std::string_view c, std::string_view b) {
    return "\r\n " + count2(i) + "  " + sp(a) + "  " + sp(c) + "  " + sp(b) + "  ";
}

inline std::string row(int i, std::string_view a, std::string_view c, std::string_view b, std::string_view fa,
                       std::string_view fc, std::string_view fb, std::string_view product) {
    return row_start(i, a, c, b) + sp(fa) + "  " + sp(fc) + "  " + sp(fb) + "  " + sp(product);
}

// One bisection row as data: the count, then a, c, b, f(a), f(c), f(b) and
// f(a)*f(b) as the console prints them.
struct Step {
    int i;
    std::string a, c, b, fa, fc, fb, product;
};

inline std::string row(const Step& s) { return row(s.i, s.a, s.c, s.b, s.fa, s.fc, s.fb, s.product); }

inline std::string rows(const std::vector<Step>& steps) {
    std::string s;
    for (const Step& step : steps) s += row(step);
    return s;
}

inline std::string root(std::string_view c) { return "\r\n\r\n\t La raiz es " + std::string(c) + " "; }
inline const std::string singularity = "\r\n\r\n\t\t FUNCI\xE0N  CON  UNA  SINGULARIDAD";

// --- Standard error -------------------------------------------------------

inline std::string fault(std::string_view kind) {
    return "Floating point error: " + std::string(kind) + ".\r\nAbnormal program termination\r\n";
}
inline const std::string pow_error = "pow: OVERFLOW error\r\n";

}  // namespace tx
