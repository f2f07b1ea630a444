// Fuzz target: any bytes as the text of an expression.  Reading never
// fails but by its message (one line, the column within the text, the
// excerpt with its caret), never nests deeper than its bound, and a text
// it takes evaluates at a few x to the same value, or the same fault, as
// the text in parentheses and with blanks around it.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <variant>

#include "functions/expression.h"
#include "runtime/numeric/bits.h"
#include "runtime/numeric/fault.h"

namespace {

struct FaultRaised {
    rt::Fault kind;
};

// Here a fault does not end the process: it is what the evaluation gives.
[[noreturn]] void throw_fault(rt::Fault f) { throw FaultRaised{f}; }
[[maybe_unused]] const bool kFaultThrows = (rt::set_fault_handler(throw_fault), true);

[[noreturn]] void finding(const std::string& text, const char* what) {
    std::fprintf(stderr, "expression %s: %s\n", what, text.c_str());
    std::abort();
}

std::size_t characters(const std::string& s) {
    std::size_t n = 0;
    for (const char c : s) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return n;
}

void check_error(const std::string& text, const expr::ParseError& e) {
    const std::string tail = " en la columna " + std::to_string(e.column);
    if (e.column < 1 || e.column > characters(text) + 1) finding(text, "column outside the text");
    if (e.message.size() <= tail.size() || e.message.compare(e.message.size() - tail.size(), tail.size(), tail) != 0)
        finding(text, "message does not end with its column");
    if (e.message.find('\n') != std::string::npos) finding(text, "message of more than one line");
    const std::string shown = expr::error_excerpt(text, e);
    const std::size_t first = shown.find('\n');
    if (first == std::string::npos || shown.back() != '\n' || shown.find('\n', first + 1) != shown.size() - 1 ||
        shown[shown.size() - 2] != '^')
        finding(text, "excerpt is not the text and a caret");
}

// The bits of f(x), or the fault's code.
std::uint64_t outcome(const expr::Expression& f, double x) {
    try {
        return rt::bits_of(f(x));
    } catch (const FaultRaised& e) {
        return static_cast<std::uint64_t>(e.kind);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    auto r = expr::Expression::compile(text);
    if (const auto* e = std::get_if<expr::ParseError>(&r)) {
        check_error(text, *e);
        return 0;
    }
    const expr::Expression& f = std::get<expr::Expression>(r);
    auto wrapped = expr::Expression::compile(" (" + text + ")\t");
    const auto* g = std::get_if<expr::Expression>(&wrapped);
    // In parentheses it is one level deeper and two characters longer.
    if (!g) {
        const auto& e = std::get<expr::ParseError>(wrapped);
        if (e.message.find("niveles anidados") == std::string::npos &&
            e.message.find("caracteres") == std::string::npos)
            finding(text, "taken alone but not in parentheses");
        return 0;
    }
    for (const double x : {0.0, 2.0, -1.5, 21.0, 1e300, 0x1p-1074}) {
        if (outcome(f, x) != outcome(*g, x)) finding(text, "value differs in parentheses");
    }
    return 0;
}
