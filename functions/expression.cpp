// An expression compiled into steps for one accumulator and a stack, and
// the steps run at each x in extended arithmetic.
#include "functions/expression.h"

#include <algorithm>

#include "functions/expression_tree.h"
#include "runtime/services/mathlib.h"

namespace expr {

namespace {

using rt::ext;
using tree::Fn;
using tree::Kind;
using tree::Node;

// The steps.  acc is the value at hand; a binary operation takes its
// operands from acc, x, the step's constant k or the stack: add_xa is
// x + acc, add_ax acc + x, add_pa the value popped + acc, add_xk x + k (two
// leaves, one step).  cos_x is cos(x), one step where the argument is x.
enum Op : std::uint8_t {
    load_x,
    load_k,
    push,
    negate,
    power,  // rt::pow(acc rounded, k)
    // The functions, in the order of tree::Fn; and cos(x) in one step.
    call_sin,
    call_cos,
    call_tan,
    call_exp,
    call_log,
    call_sqrt,
    call_abs,
    call_atan,
    cos_x,
    // One group for each of + - * /, in this order, of the modes in theirs.
    add_ax,
    add_ak,
    add_xa,
    add_ka,
    add_pa,
    add_xk,
    add_kx,
    add_xx,
    sub_ax,
    sub_ak,
    sub_xa,
    sub_ka,
    sub_pa,
    sub_xk,
    sub_kx,
    sub_xx,
    mul_ax,
    mul_ak,
    mul_xa,
    mul_ka,
    mul_pa,
    mul_xk,
    mul_kx,
    mul_xx,
    div_ax,
    div_ak,
    div_xa,
    div_ka,
    div_pa,
    div_xk,
    div_kx,
    div_xx,
};
enum Mode : std::uint8_t { ax, ak, xa, ka, pa, xk, kx, xx, kModes };

// The most values the stack can hold: each level of nesting adds at most
// two (a + b * (...)), the expression itself two more.
constexpr int kMaxHeld = 2 * (kMaxNesting + 1);

Op binary(Kind k, Mode m) {
    const int group = k == Kind::add ? 0 : k == Kind::sub ? 1 : k == Kind::mul ? 2 : 3;
    return static_cast<Op>(add_ax + kModes * group + m);
}

// The steps of a tree, depth first, the left operand before the right.
class Compiler {
public:
    explicit Compiler(const tree::Tree& t) : t_(t) {}

    std::vector<Step> run(int& depth) {
        emit(t_.root);
        depth = max_held_;
        return std::move(steps_);
    }

private:
    const Node& node(int n) const { return t_.nodes[static_cast<std::size_t>(n)]; }
    bool leaf(int n) const { return node(n).kind == Kind::x || node(n).kind == Kind::constant; }
    void step(Op op, double k = 0) { steps_.push_back({op, k}); }

    void emit(int index) {
        const Node& n = node(index);
        switch (n.kind) {
        case Kind::x: step(load_x); return;
        case Kind::constant: step(load_k, n.k); return;
        case Kind::neg: emit(n.a), step(negate); return;
        case Kind::pow: emit(n.a), step(power, n.k); return;
        case Kind::call:
            if (n.fn == Fn::cos && node(n.a).kind == Kind::x) return step(cos_x);
            emit(n.a), step(static_cast<Op>(call_sin + static_cast<int>(n.fn)));
            return;
        default: emit_binary(n); return;
        }
    }

    // A leaf operand goes into the step, two if one of them is x; the left
    // one alone only where the right is not a leaf (a leaf has no effect,
    // so computing the right first changes nothing).  Two that are not
    // leaves: the left one is held.
    void emit_binary(const Node& n) {
        const Node& a = node(n.a);
        const Node& b = node(n.b);
        if (leaf(n.a) && leaf(n.b) && (a.kind == Kind::x || b.kind == Kind::x)) {
            const Mode m = a.kind != Kind::x ? kx : b.kind != Kind::x ? xk : xx;
            step(binary(n.kind, m), m == kx ? a.k : b.k);
        } else if (leaf(n.b)) {
            emit(n.a);
            step(binary(n.kind, b.kind == Kind::x ? ax : ak), b.k);
        } else if (leaf(n.a)) {
            emit(n.b);
            step(binary(n.kind, a.kind == Kind::x ? xa : ka), a.k);
        } else {
            emit(n.a);
            step(push);
            max_held_ = std::max(max_held_, ++held_);
            emit(n.b);
            --held_;
            step(binary(n.kind, pa));
        }
    }

    const tree::Tree& t_;
    std::vector<Step> steps_;
    int held_ = 0, max_held_ = 0;
};

// -v, exactly: the sign flipped, as the x87's FCHS does (a NaN's too).
[[gnu::always_inline]] inline ext negated(ext v) {
#if KORVEN_EXT_IN_SOFTWARE
    rt::X80 b = v.bits();
    b.sign_exp ^= rt::kX80SignBit;
    return ext::from_bits(b);
#else
    return ext(-v.v);
#endif
}

// A slot of the stack, not initialised until a value is pushed into it.
union Slot {
    Slot() {}
    ext v;
};

}  // namespace

std::variant<Expression, ParseError> Expression::compile(std::string_view text) {
    std::variant<tree::Tree, ParseError> t = tree::parse(text);
    if (ParseError* e = std::get_if<ParseError>(&t)) return std::move(*e);
    int depth = 0;
    std::vector<Step> steps = Compiler(std::get<tree::Tree>(t)).run(depth);
    if (depth > kMaxHeld)  // the nesting bound keeps it within; should it not, no overrun
        return ParseError{1, "la expresión es demasiado compleja en la columna 1"};
    return Expression(std::move(steps));
}

ext Expression::value(double x) const {
    Slot held[kMaxHeld];
    int n = 0;
    ext acc = 0.0;
    for (const Step& s : steps_) {
        switch (static_cast<Op>(s.op)) {
        case load_x: acc = x; break;
        case load_k: acc = s.k; break;
        case push: held[n++].v = acc; break;
        case negate: acc = negated(acc); break;
        case power: acc = rt::pow(rt::to_real(acc), s.k); break;
        case call_sin: acc = rt::sin(rt::to_real(acc)); break;
        case call_cos: acc = rt::cos(rt::to_real(acc)); break;
        case call_tan: acc = rt::tan(rt::to_real(acc)); break;
        case call_exp: acc = rt::exp(rt::to_real(acc)); break;
        case call_log: acc = rt::log(rt::to_real(acc)); break;
        case call_sqrt: acc = rt::sqrt(rt::to_real(acc)); break;
        case call_abs: acc = rt::fabs(rt::to_real(acc)); break;
        case call_atan: acc = rt::atan(rt::to_real(acc)); break;
        case cos_x: acc = rt::cos(x); break;
        case add_ax: acc = acc + x; break;
        case add_ak: acc = acc + s.k; break;
        case add_xa: acc = ext(x) + acc; break;
        case add_ka: acc = ext(s.k) + acc; break;
        case add_pa: acc = held[--n].v + acc; break;
        case add_xk: acc = ext(x) + s.k; break;
        case add_kx: acc = ext(s.k) + x; break;
        case add_xx: acc = ext(x) + x; break;
        case sub_ax: acc = acc - x; break;
        case sub_ak: acc = acc - s.k; break;
        case sub_xa: acc = ext(x) - acc; break;
        case sub_ka: acc = ext(s.k) - acc; break;
        case sub_pa: acc = held[--n].v - acc; break;
        case sub_xk: acc = ext(x) - s.k; break;
        case sub_kx: acc = ext(s.k) - x; break;
        case sub_xx: acc = ext(x) - x; break;
        case mul_ax: acc = acc * x; break;
        case mul_ak: acc = acc * s.k; break;
        case mul_xa: acc = ext(x) * acc; break;
        case mul_ka: acc = ext(s.k) * acc; break;
        case mul_pa: acc = held[--n].v * acc; break;
        case mul_xk: acc = ext(x) * s.k; break;
        case mul_kx: acc = ext(s.k) * x; break;
        case mul_xx: acc = ext(x) * x; break;
        case div_ax: acc = acc / x; break;
        case div_ak: acc = acc / s.k; break;
        case div_xa: acc = ext(x) / acc; break;
        case div_ka: acc = ext(s.k) / acc; break;
        case div_pa: acc = held[--n].v / acc; break;
        case div_xk: acc = ext(x) / s.k; break;
        case div_kx: acc = ext(s.k) / x; break;
        case div_xx: acc = ext(x) / x; break;
        default: __builtin_unreachable();
        }
    }
    return acc;
}

namespace {

// Where each character of text begins, and the end.
std::vector<std::size_t> character_starts(std::string_view text) {
    std::vector<std::size_t> starts;
    for (std::size_t k = 0; k < text.size(); ++k)
        if ((static_cast<unsigned char>(text[k]) & 0xC0) != 0x80) starts.push_back(k);
    starts.push_back(text.size());
    return starts;
}

// Whether one character's bytes show as themselves: a printable ASCII
// byte, or a whole UTF-8 sequence (others show as "?").
bool shows_as_itself(std::string_view ch) {
    const auto lead = static_cast<unsigned char>(ch[0]);
    if (lead < 0x80) return lead >= 0x20 && lead != 0x7F;
    const std::size_t n = lead >= 0xC2 && lead < 0xE0   ? 2
                          : lead >= 0xE0 && lead < 0xF0 ? 3
                          : lead >= 0xF0 && lead < 0xF5 ? 4
                                                        : 0;
    return ch.size() == n;
}

// The widest text shown whole, and how much of a longer one is shown on
// each side of the column.
constexpr std::size_t kShownWhole = 72;
constexpr std::size_t kShownAround = 30;

}  // namespace

std::string error_excerpt(std::string_view text, const ParseError& e) {
    const std::vector<std::size_t> starts = character_starts(text);
    const std::size_t chars = starts.size() - 1;
    const std::size_t at = std::min(e.column, chars + 1) - 1;  // characters before the caret
    std::size_t first = 0, last = chars;
    if (chars > kShownWhole) {
        first = at > kShownAround ? at - kShownAround : 0;
        last = std::min(chars, at + kShownAround);
    }
    std::string line = first > 0 ? "..." : "", caret = first > 0 ? "   " : "";
    for (std::size_t c = first; c < last; ++c) {
        std::string_view ch = text.substr(starts[c], starts[c + 1] - starts[c]);
        const auto lead = static_cast<unsigned char>(ch[0]);
        line += lead == '\t' || shows_as_itself(ch) ? ch : std::string_view("?");
        if (c < at) caret += lead == '\t' ? '\t' : ' ';
    }
    if (last < chars) line += "...";
    return line + "\n" + caret + "^\n";
}

}  // namespace expr
