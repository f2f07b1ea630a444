// An f typed at run time: the text of an expression in x, read once into a
// small program, then evaluated at each x with the programs' own
// arithmetic.  Pure: no input, no output, no state between evaluations.
//
// The language:
//   numbers    decimals with a point, read by the programs' number reader
//              (the same text gives the same double as typed at a prompt):
//              10  0.5  .5  3.
//   names      x, pi, e (the doubles nearest pi and e)
//   operators  + - * / and unary minus, ^ with an integer constant exponent
//              (x^2, x^-1, x^(3), x^2^3 = x^8), parentheses
//   functions  sin sen cos tan exp log ln sqrt raiz abs atan, as name(arg)
//   blanks     spaces and tabs anywhere between tokens
// Precedence as in mathematics: ^ first (right-associative), then unary
// minus (-x^2 is -(x^2)), then * and /, then + and -, each left to right.
//
// The arithmetic, as the compiled functions do it: x is the real (double);
// every operation is carried in extended (rt::ext) and faults there as they
// do; a constant is its double, widened exactly; a function's argument is
// rounded to a real as it is passed and its result stays extended; x^n is
// rt::pow of the base rounded to a real; the value of f is rounded to a
// real once, at the end.  So "cos(x)^2 - 0.5*x + 10" is KORVEN1's f bit for
// bit and "1/(x-2)" KORVEN's, faults included.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "runtime/numeric/faulting_ext.h"

namespace expr {

// The longest text read, in characters, and the deepest nesting of
// parentheses, calls and unary minus signs.
inline constexpr std::size_t kMaxLength = 1000;
inline constexpr int kMaxNesting = 100;

// Why a text is not an expression: the column (1-based, in characters)
// where reading stopped, and one line in Spanish that names it and what
// was expected there:  falta ")" en la columna 9
struct ParseError {
    std::size_t column;
    std::string message;
};

// One step of a compiled expression (expression.cpp runs them).
struct Step {
    std::uint8_t op;
    double k;  // the constant or the exponent, where the step has one
};

class Expression {
public:
    // The expression of text, or why it is none.
    static std::variant<Expression, ParseError> compile(std::string_view text);

    // f(x), not rounded: every fault and math-library report on the way
    // happens here, as in the compiled functions.
    rt::ext value(double x) const;
    // f(x) rounded to a real, as the dialogue stores it.
    double operator()(double x) const { return rt::to_real(value(x)); }

private:
    explicit Expression(std::vector<Step> steps) : steps_(std::move(steps)) {}
    std::vector<Step> steps_;
};

// The two lines that show where an error is: the text, and a caret under
// its column (tabs before it kept, so that the caret lines up).  A text
// longer than a line is shown in part, around the column, with "..." where
// it is cut.  Each line ends in "\n".
std::string error_excerpt(std::string_view text, const ParseError& e);

}  // namespace expr
