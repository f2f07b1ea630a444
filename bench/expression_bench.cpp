// An f typed as text against the compiled one: the steps of
// "cos(x)^2 - 0.5*x + 10" and of "1/(x-2)" beside KORVEN1's and KORVEN's
// fun, per evaluation (bench/harness.h: time, count or check).
//
//   expression_bench time|count|check
//
// The sets: "new", 4,096 arguments in (19, 23) each taken once a pass, so
// every evaluation computes its cosine, as the long session's tabulation
// does; "again", the same arguments each taken four times in a row, so
// that three of four cosines are remembered, as a bisection step's are.
// The instructions per evaluation, from the count mode under callgrind:
//   valgrind --tool=callgrind --callgrind-out-file=cg bench/expression_bench count
// and each dump's total over the items its label names.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <variant>
#include <vector>

#include "bench/harness.h"
#include "functions/expression.h"

// The compiled functions, each built here under a name of its own.
double compiled_fun_KORVEN1(double x);
double compiled_fun_KORVEN(double x);

namespace {

std::uint64_t bits(double d) {
    std::uint64_t b;
    std::memcpy(&b, &d, sizeof b);
    return b;
}

std::vector<double> arguments(int repeat) {
    std::mt19937_64 gen(20270102);
    std::vector<double> xs;
    while (xs.size() < static_cast<std::size_t>(bench::kWarmItems)) {
        const double x = 19 + 4 * (static_cast<double>(gen() >> 11) * 0x1p-53);
        for (int k = 0; k < repeat && xs.size() < static_cast<std::size_t>(bench::kWarmItems); ++k) xs.push_back(x);
    }
    return xs;
}

expr::Expression compiled(const char* text) {
    auto r = expr::Expression::compile(text);
    if (auto* e = std::get_if<expr::ParseError>(&r)) {
        std::fprintf(stderr, "%s: %s\n", text, e->message.c_str());
        std::exit(2);
    }
    return std::get<expr::Expression>(std::move(r));
}

template <class F>
bench::Case a_case(const std::string& set, const std::string& who, const std::vector<double>& xs, F f) {
    return {set, who, false, static_cast<long>(xs.size()), [&xs, f](int passes) {
                std::uint64_t sum = 0;
                for (int p = 0; p < passes; ++p)
                    for (const double x : xs) sum += bits(f(x));
                return sum;
            }};
}

}  // namespace

int main(int argc, char** argv) {
    static const std::vector<double> fresh = arguments(1), again = arguments(4);
    static const expr::Expression korven1 = compiled("cos(x)^2 - 0.5*x + 10");
    static const expr::Expression korven = compiled("1/(x-2)");
    auto expr1 = [](double x) { return korven1(x); };
    auto expr0 = [](double x) { return korven(x); };
    // Both give the same bits, or the comparison is not of one work.
    for (const double x : fresh) {
        if (bits(expr1(x)) != bits(compiled_fun_KORVEN1(x)) || bits(expr0(x)) != bits(compiled_fun_KORVEN(x))) {
            std::fprintf(stderr, "the expression and the compiled f differ at %a\n", x);
            return 1;
        }
    }
    const std::vector<bench::Case> cases = {
        a_case("korven1-new", "fun", fresh, compiled_fun_KORVEN1),   a_case("korven1-new", "expr", fresh, expr1),
        a_case("korven1-again", "fun", again, compiled_fun_KORVEN1), a_case("korven1-again", "expr", again, expr1),
        a_case("korven-new", "fun", fresh, compiled_fun_KORVEN),     a_case("korven-new", "expr", fresh, expr0),
    };
    return bench::run_main(argc, argv, cases);
}
