// The reader of an expression's text: tokens, then recursive descent into
// a tree, stopping at the first place that is not the language, with the
// message that names it.  Numbers are read by the programs' own reader.
#include <array>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>

#include "functions/expression_tree.h"
#include "runtime/streams/input.h"
#include "runtime/text/scan.h"

namespace expr::tree {

namespace {

// The doubles nearest pi and e, as a C program's M_PI and M_E.
constexpr double kPi = 0x1.921fb54442d18p+1;
constexpr double kE = 0x1.5bf0a8b145769p+1;

// An exponent is an integer a double holds exactly: up to 2^53.
constexpr double kMaxExponent = 0x1p53;

struct FunctionName {
    std::string_view name;
    Fn fn;
};
constexpr std::array<FunctionName, 11> kFunctions{{{"sin", Fn::sin},
                                                   {"sen", Fn::sin},
                                                   {"cos", Fn::cos},
                                                   {"tan", Fn::tan},
                                                   {"exp", Fn::exp},
                                                   {"log", Fn::log},
                                                   {"ln", Fn::log},
                                                   {"sqrt", Fn::sqrt},
                                                   {"raiz", Fn::sqrt},
                                                   {"abs", Fn::abs},
                                                   {"atan", Fn::atan}}};

// The messages, each followed by " en la columna N".
constexpr const char* kWantOperand = "falta un número, x, pi, e, una función o \"(\"";
constexpr const char* kWantOperator = "falta un operador (+ - * / ^)";
constexpr const char* kWantClose = "falta \")\"";
constexpr const char* kExtraClose = "sobra \")\"";
constexpr const char* kComma = "los decimales van con punto (no con coma)";
constexpr const char* kBadExponent = "el exponente de \"^\" ha de ser un número entero";
constexpr const char* kBigExponent = "el exponente de \"^\" es demasiado grande";

bool is_blank(char c) { return c == ' ' || c == '\t'; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }
bool is_continuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// The column of the byte at pos: characters before it, plus one.
std::size_t column_of(std::string_view text, std::size_t pos) {
    std::size_t col = 1;
    for (std::size_t k = 0; k < pos && k < text.size(); ++k) col += !is_continuation(text[k]);
    return col;
}

struct Token {
    enum Kind { end, number, name, symbol, comma, bad } kind = end;
    std::size_t begin = 0, end_pos = 0;  // bytes of the text
    char sym = 0;
    double value = 0;
};

// A number's text (digits with at most one point) as the programs' reader
// stores it.  It has at most kMaxLength digits: its value lies far below
// the end of the extended range, where the reader would fault.
double read_number(std::string_view digits) {
    rt::Input in(digits);
    double v = 0;
    rt::scan_real(in, &v);
    return v;
}

// The quoted character at pos, or its byte where it is not a printable
// UTF-8 character.
std::string shown_character(std::string_view text, std::size_t pos) {
    const auto lead = static_cast<unsigned char>(text[pos]);
    const std::size_t n = lead < 0x80                   ? 1
                          : lead >= 0xC2 && lead < 0xE0 ? 2
                          : lead >= 0xE0 && lead < 0xF5 ? 3 + (lead >= 0xF0)
                                                        : 0;
    bool whole = n > 0 && pos + n <= text.size() && lead >= 0x20 && lead != 0x7F;
    for (std::size_t k = 1; whole && k < n; ++k) whole = is_continuation(text[pos + k]);
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string shown;
    if (whole) {
        shown = "\"";
        shown.append(text.substr(pos, n));
        shown += '"';
    } else {
        shown = "(byte 0x";
        shown += kHex[lead >> 4];
        shown += kHex[lead & 15];
        shown += ')';
    }
    return shown;
}

class Parser {
public:
    explicit Parser(std::string_view text) : text_(text) {}

    std::variant<Tree, ParseError> run() {
        if (column_of(text_, text_.size()) > kMaxLength + 1) {
            return ParseError{kMaxLength + 1, "la expresión pasa de " + std::to_string(kMaxLength) +
                                                  " caracteres en la columna " + std::to_string(kMaxLength + 1)};
        }
        advance();
        const int root = expression();
        if (root >= 0 && !error_) {
            if (at(')'))
                fail(kExtraClose);
            else if (tok_.kind != Token::end)
                fail(kWantOperator);
        }
        if (error_) return *error_;
        tree_.root = root;
        return std::move(tree_);
    }

private:
    // ---- Tokens.

    void advance() {
        std::size_t p = tok_.end_pos;
        while (p < text_.size() && is_blank(text_[p])) ++p;
        tok_ = Token{};
        tok_.begin = p;
        if (p == text_.size()) {
            tok_.end_pos = p;
            return;
        }
        const char c = text_[p];
        if (is_digit(c) || (c == '.' && p + 1 < text_.size() && is_digit(text_[p + 1]))) {
            std::size_t q = p;
            while (q < text_.size() && is_digit(text_[q])) ++q;
            if (q < text_.size() && text_[q] == '.') ++q;
            while (q < text_.size() && is_digit(text_[q])) ++q;
            tok_.kind = Token::number;
            tok_.value = read_number(text_.substr(p, q - p));
            tok_.end_pos = q;
        } else if (is_letter(c)) {
            std::size_t q = p;
            while (q < text_.size() && (is_letter(text_[q]) || is_digit(text_[q]))) ++q;
            tok_.kind = Token::name;
            tok_.end_pos = q;
        } else if (c == '+' || c == '-' || c == '*' || c == '/' || c == '^' || c == '(' || c == ')') {
            tok_.kind = Token::symbol;
            tok_.sym = c;
            tok_.end_pos = p + 1;
        } else {
            tok_.kind = c == ',' ? Token::comma : Token::bad;
            tok_.end_pos = p + 1;
            fail(c == ',' ? std::string(kComma) : "carácter no válido " + shown_character(text_, p));
        }
    }

    bool at(char symbol) const { return tok_.kind == Token::symbol && tok_.sym == symbol; }
    std::string_view word() const { return text_.substr(tok_.begin, tok_.end_pos - tok_.begin); }
    // Whether the token can begin an operand (after one, an operator is missing).
    bool begins_operand() const { return tok_.kind == Token::number || tok_.kind == Token::name || at('('); }

    // ---- Errors: the first one stands.

    int fail(const std::string& what) { return fail_at(tok_.begin, what); }
    int fail_at(std::size_t pos, const std::string& what) {
        if (!error_) {
            const std::size_t col = column_of(text_, pos);
            error_ = ParseError{col, what + " en la columna " + std::to_string(col)};
        }
        return -1;
    }

    // One more level of nesting at the token here; false past the limit.
    bool enter() {
        if (++nesting_ <= kMaxNesting) return true;
        fail("más de " + std::to_string(kMaxNesting) + " niveles anidados");
        return false;
    }
    // The ")" that closes a level, or the message for what stands there.
    bool close() {
        if (at(')')) {
            --nesting_;
            advance();
            return !error_;
        }
        fail(begins_operand() ? kWantOperator : kWantClose);
        return false;
    }

    int add(Node n) {
        tree_.nodes.push_back(n);
        return static_cast<int>(tree_.nodes.size()) - 1;
    }

    // ---- The grammar, from the loosest binding to the tightest.

    // expression := term (("+" | "-") term)*
    int expression() {
        int a = term();
        while (a >= 0 && (at('+') || at('-'))) {
            const Kind k = at('+') ? Kind::add : Kind::sub;
            advance();
            const int b = term();
            if (b < 0) return -1;
            a = add({k, Fn::cos, a, b});
        }
        return a;
    }

    // term := unary (("*" | "/") unary)*
    int term() {
        int a = unary();
        while (a >= 0 && (at('*') || at('/'))) {
            const Kind k = at('*') ? Kind::mul : Kind::div;
            advance();
            const int b = unary();
            if (b < 0) return -1;
            a = add({k, Fn::cos, a, b});
        }
        return a;
    }

    // unary := "-" unary | power
    int unary() {
        if (!at('-')) return power();
        if (!enter()) return -1;
        advance();
        const int a = unary();
        --nesting_;
        return a < 0 ? -1 : add({Kind::neg, Fn::cos, a});
    }

    // power := primary ("^" exponent)?
    int power() {
        const int a = primary();
        if (a < 0 || !at('^')) return a;
        advance();
        const std::optional<double> n = exponent();
        if (!n) return -1;
        Node p{Kind::pow, Fn::cos, a};
        p.k = *n;
        return add(p);
    }

    // exponent := "-" exponent | (integer | "(" exponent ")") ("^" exponent)?
    // Its value, folded: the exponent is a constant.
    std::optional<double> exponent() {
        const std::size_t from = tok_.begin;
        std::optional<double> n;
        if (at('-') || at('(')) {
            const bool minus = at('-');
            if (!enter()) return std::nullopt;
            advance();
            n = exponent();
            if (!n) return std::nullopt;
            if (minus) {
                --nesting_;
                return -*n;
            }
            if (!close()) return std::nullopt;
        } else if (tok_.kind == Token::number) {
            n = tok_.value;
            if (*n != std::trunc(*n)) return fail(kBadExponent), std::nullopt;
            if (*n > kMaxExponent) return fail(kBigExponent), std::nullopt;
            advance();
        } else {
            fail(kBadExponent);
            return std::nullopt;
        }
        if (error_ || !at('^')) return error_ ? std::nullopt : n;
        advance();
        const std::optional<double> m = exponent();
        if (!m) return std::nullopt;
        return power_of(from, *n, *m);
    }

    // b^m for integers b and m, where it is an integer up to 2^53.
    std::optional<double> power_of(std::size_t from, double b, double m) {
        if (m == 0 || b == 1) return 1.0;
        if (b == -1) return std::fmod(m, 2) == 0 ? 1.0 : -1.0;
        if (m < 0) return fail_at(from, kBadExponent), std::nullopt;  // 0^-m has none; 1 / b^m is not one
        if (b == 0) return 0.0;
        double r = 1;
        for (double k = 0; k < m; ++k) {
            r *= b;
            if (std::fabs(r) > kMaxExponent) return fail_at(from, kBigExponent), std::nullopt;
        }
        return r;
    }

    // primary := number | x | pi | e | function "(" expression ")" | "(" expression ")"
    int primary() {
        if (error_) return -1;
        if (tok_.kind == Token::number) {
            Node n{Kind::constant};
            n.k = tok_.value;
            advance();
            return add(n);
        }
        if (tok_.kind == Token::name) return named();
        if (!at('(')) return fail(kWantOperand);
        if (!enter()) return -1;
        advance();
        const int a = expression();
        if (a < 0 || !close()) return -1;
        return a;
    }

    // A name: x, a constant, or a function and its argument.
    int named() {
        const std::string_view w = word();
        if (w == "x" || w == "pi" || w == "e") {
            Node n{w == "x" ? Kind::x : Kind::constant};
            n.k = w == "pi" ? kPi : kE;
            advance();
            return add(n);
        }
        const FunctionName* f = nullptr;
        for (const FunctionName& candidate : kFunctions)
            if (candidate.name == w) f = &candidate;
        if (!f) {
            std::size_t p = tok_.end_pos;
            while (p < text_.size() && is_blank(text_[p])) ++p;
            const bool called = p < text_.size() && text_[p] == '(';
            return fail((called ? "función desconocida \"" : "nombre desconocido \"") + std::string(w) + "\"");
        }
        advance();
        if (!at('(')) return fail("falta \"(\" después de " + std::string(w));
        if (!enter()) return -1;
        advance();
        const int a = expression();
        if (a < 0 || !close()) return -1;
        return add({Kind::call, f->fn, a});
    }

    std::string_view text_;
    Token tok_;
    Tree tree_;
    std::optional<ParseError> error_;
    int nesting_ = 0;
};

}  // namespace

std::variant<Tree, ParseError> parse(std::string_view text) { return Parser(text).run(); }

}  // namespace expr::tree
