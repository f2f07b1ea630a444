// The expression as read, before it is compiled: a tree of nodes in one
// vector, children before their parents.  Between the reader of the text
// (expression_parse.cpp) and the compiler of the steps (expression.cpp).
#pragma once

#include <string_view>
#include <variant>
#include <vector>

#include "functions/expression.h"

namespace expr::tree {

enum class Kind : std::uint8_t { x, constant, neg, add, sub, mul, div, pow, call };

// The functions of the language, whichever names they go by (the steps
// that call them are in this order too, expression.cpp).
enum class Fn : std::uint8_t { sin, cos, tan, exp, log, sqrt, abs, atan };

struct Node {
    Kind kind;
    Fn fn = Fn::cos;  // for a call
    int a = -1;       // the operand, or the left one
    int b = -1;       // the right operand
    double k = 0;     // a constant's value, a power's exponent
};

struct Tree {
    std::vector<Node> nodes;
    int root = -1;
};

// The tree of text, or the first place where it is not an expression.
std::variant<Tree, ParseError> parse(std::string_view text);

}  // namespace expr::tree
