// The expression library: what it reads and what it refuses (the exact
// messages), the display of an error, and its values against the two
// compiled functions, bit for bit and fault for fault.
#include "functions/expression.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "fault_expect.h"
#include "rng.h"
#include "runtime/numeric/bits.h"
#include "runtime/services/mathlib.h"
#include "runtime/streams/input.h"
#include "runtime/text/scan.h"

// The two compiled functions, each built here under a name of its own.
double compiled_fun_KORVEN1(double x);
double compiled_fun_KORVEN(double x);

namespace {

using rt::ext;

expr::Expression compiled(const std::string& text) {
    auto r = expr::Expression::compile(text);
    if (const auto* e = std::get_if<expr::ParseError>(&r)) ADD_FAILURE() << text << ": " << e->message;
    return std::get<expr::Expression>(std::move(r));
}

std::optional<expr::ParseError> error_of(const std::string& text) {
    auto r = expr::Expression::compile(text);
    if (auto* e = std::get_if<expr::ParseError>(&r)) return *e;
    return std::nullopt;
}

// What the programs' reader stores for the text, as typed at a prompt.
double typed(const char* text) {
    rt::Input in{std::string_view(text)};
    double v = 0;
    EXPECT_EQ(rt::scan_real(in, &v), 1) << text;
    return v;
}

std::uint64_t bits(double d) { return rt::bits_of(d); }

// ---- What the reader takes, and what it means.

TEST(ExpressionReader, ValuesFollowPrecedenceAndTheProgramsArithmetic) {
    const double x = 3;
    const struct {
        const char* text;
        double want;
    } cases[] = {
        {"x", x},
        {" \tx  ", x},
        {"-x^2", -9},  // -(x^2), not (-x)^2
        {"(-x)^2", 9},
        {"2-3-4", -5},    // left to right
        {"2/4/2", 0.25},  // left to right
        {"2+3*4", 14},
        {"(2+3)*4", 20},
        {"--x", x},
        {"2*-x", -6},
        {"x^2^1", 9},  // right to left: x^(2^1); (x^2)^1 needs an exponent 1
        {"x^(2)", 9},
        {"x ^ 2.0", 9},
        {"x^-(-2)", 9},
        {".5*x", 1.5},
        {"5.-x", 2},
        {"abs(x-5)", 2},
        {"abs(-0.25)", 0.25},
        {"cos(pi)", -1},
        {"cos(0)", 1},
        {"1/(x-2)", 1},
        {"0.1", typed("0.1")},
        {"3.14159265358979323846264338", typed("3.14159265358979323846264338")},
        {"123456789012345678901234567890", typed("123456789012345678901234567890")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(bits(compiled(c.text)(x)), bits(c.want));
    }
}

TEST(ExpressionReader, ConstantsAreTheDoublesACProgramNames) {
    EXPECT_EQ(compiled("pi")(0), 0x1.921fb54442d18p+1);
    EXPECT_EQ(compiled("e")(0), 0x1.5bf0a8b145769p+1);
    EXPECT_EQ(compiled("pi")(0), std::acos(-1.0));
    EXPECT_EQ(compiled("e")(0), std::exp(1.0));
}

// The compiled functions hold their constants as floats, widened exactly;
// the expression holds the double the reader makes of the same text.  For
// the constants they use the two are one extended value.
TEST(ExpressionReader, FloatConstantsAndTypedOnesAreTheSameExtended) {
    EXPECT_EQ(ext(0.5f).bits(), ext(typed("0.5")).bits());
    EXPECT_EQ(ext(10.0f).bits(), ext(typed("10")).bits());
    EXPECT_EQ(ext(2.0f).bits(), ext(typed("2")).bits());
    EXPECT_EQ(ext(1).bits(), ext(typed("1")).bits());
    // Where a float cannot hold the decimal, the typed double is nearer.
    EXPECT_NE(ext(0.1f).bits(), ext(typed("0.1")).bits());
}

// ---- What it refuses, with the message and its column.

TEST(ExpressionReader, ErrorsNameTheColumnAndWhatWasExpected) {
    const std::string operand = "falta un número, x, pi, e, una función o \"(\" en la columna ";
    const std::string op = "falta un operador (+ - * / ^) en la columna ";
    const std::string exponent = "el exponente de \"^\" ha de ser un número entero en la columna ";
    const struct {
        std::string text;
        std::string message;
    } cases[] = {
        {"", operand + "1"},
        {"   ", operand + "4"},
        {"x+", operand + "3"},
        {"+x", operand + "1"},
        {"x**2", operand + "3"},
        {"()", operand + "2"},
        {"(x", "falta \")\" en la columna 3"},
        {"cos(x^2", "falta \")\" en la columna 8"},
        {"cos((x)^2 - 1", "falta \")\" en la columna 14"},
        {"x)", "sobra \")\" en la columna 2"},
        {"(x))", "sobra \")\" en la columna 4"},
        {"2x", op + "2"},
        {"2 x", op + "3"},
        {"2(x)", op + "2"},
        {"(x)(x)", op + "4"},
        {"x pi", op + "3"},
        {"2cos(x)", op + "2"},
        {"cos(2x)", op + "6"},
        {"1e-3", op + "2"},
        {"1,5", "los decimales van con punto (no con coma) en la columna 2"},
        {"x*0,5", "los decimales van con punto (no con coma) en la columna 4"},
        {"y", "nombre desconocido \"y\" en la columna 1"},
        {"X", "nombre desconocido \"X\" en la columna 1"},
        {"x2", "nombre desconocido \"x2\" en la columna 1"},
        {"2*foo(x)", "función desconocida \"foo\" en la columna 3"},
        {"pow (x, 2)", "función desconocida \"pow\" en la columna 1"},
        {"cos x", "falta \"(\" después de cos en la columna 5"},
        {"cos", "falta \"(\" después de cos en la columna 4"},
        {"x^y", exponent + "3"},
        {"x^2.5", exponent + "3"},
        {"x^pi", exponent + "3"},
        {"e^x", exponent + "3"},
        {"x^", exponent + "3"},
        {"x^(x)", exponent + "4"},
        {"x^2^-1", exponent + "3"},
        {"x^0^-1", exponent + "3"},
        {"x^99999999999999999", "el exponente de \"^\" es demasiado grande en la columna 3"},
        {"x^2^60", "el exponente de \"^\" es demasiado grande en la columna 3"},
        {"x # 2", "carácter no válido \"#\" en la columna 3"},
        {"x \xE2\x88\x92 1", "carácter no válido \"\xE2\x88\x92\" en la columna 3"},  // U+2212, the minus sign
        {"2\xC2\xB7x", "carácter no válido \"\xC2\xB7\" en la columna 2"},            // U+00B7, the middle dot
        {"\xC3\xA1 + x", "carácter no válido \"\xC3\xA1\" en la columna 1"},
        {"x\n", "carácter no válido (byte 0x0A) en la columna 2"},
        {"x+\xFF", "carácter no válido (byte 0xFF) en la columna 3"},
        {".", "carácter no válido \".\" en la columna 1"},
        {"x = 1", "carácter no válido \"=\" en la columna 3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const std::optional<expr::ParseError> e = error_of(c.text);
        ASSERT_TRUE(e.has_value());
        EXPECT_EQ(e->message, c.message);
        EXPECT_EQ(e->message, c.message.substr(0, c.message.rfind(' ') + 1) + std::to_string(e->column));
    }
}

// Each function: the math routine on its argument rounded to a real, its
// result extended; each power: rt::pow of the base rounded to a real.
TEST(ExpressionReader, FunctionsAndPowersAreTheMathRoutines) {
    testing::internal::CaptureStderr();  // the reports of exp and pow beyond the range, on both sides
    using Routine = ext (*)(double);
    const struct {
        const char* name;
        Routine routine;
    } functions[] = {{"sin", rt::sin},
                     {"sen", rt::sin},
                     {"cos", rt::cos},
                     {"tan", rt::tan},
                     {"exp", rt::exp},
                     {"log", rt::log},
                     {"ln", rt::log},
                     {"sqrt", rt::sqrt},
                     {"raiz", rt::sqrt},
                     {"atan", rt::atan},
                     {"abs", [](double v) { return ext(rt::fabs(v)); }}};
    for (const auto& f : functions) {
        const expr::Expression e = compiled(std::string(f.name) + "(x/3) + 1");
        for (const double x : {0.5, 3.0, 20.0, 1e5, 7e-3}) {
            const double want = rt::to_real(f.routine(rt::to_real(ext(x) / 3)) + 1);
            EXPECT_EQ(bits(e(x)), bits(want)) << f.name << " at " << x;
        }
    }
    const struct {
        const char* text;
        double n;
    } powers[] = {{"x^3", 3},       {"x^-1", -1},   {"x^0", 0},         {"x^1", 1},   {"x^2^2", 4},
                  {"x^(-2)^3", -8}, {"x^-2^2", -4}, {"x^(3)", 3},       {"x^10", 10}, {"x^0^0", 1},
                  {"x^(-1)^3", -1}, {"x^1^-5", 1},  {"x^1000000", 1e6}, {"x^-0", 0},  {"x^2^3^1", 8}};
    for (const auto& p : powers) {
        const expr::Expression e = compiled(p.text);
        for (const double x : {0.75, 1.5, -3.0, 1.0000001}) {
            EXPECT_EQ(bits(e(x)), bits(rt::to_real(rt::pow(x, p.n)))) << p.text << " at " << x;
        }
    }
    EXPECT_EQ(compiled("2^3^2")(0), 512);  // 2^(3^2), not (2^3)^2
    EXPECT_EQ(compiled("sqrt(x)^2")(9), 9);
    testing::internal::GetCapturedStderr();
}

// Outside a function's domain, its report and the C library's value.
TEST(ExpressionReports, MathErrorsAreReportedAsTheRoutinesDo) {
    const struct {
        const char* text;
        double x;
        const char* line;
    } cases[] = {
        {"log(x)", 0, "log: SING error\r\n"},
        {"ln(x)", -1, "log: DOMAIN error\r\n"},
        {"sqrt(x)", -1, "sqrt: DOMAIN error\r\n"},
        {"raiz(x - 1)", 0, "sqrt: DOMAIN error\r\n"},
        {"exp(x)", 12000, "exp: OVERFLOW error\r\n"},
        {"x^3", std::numeric_limits<double>::quiet_NaN(), "pow: OVERFLOW error\r\n"},
        {"exp(x)", -12000, ""},
        {"sin(x)", 1e17, ""},
    };
    for (const auto& c : cases) {
        testing::internal::CaptureStderr();
        const double y = compiled(c.text)(c.x);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), as_captured(c.line)) << c.text;
        (void)y;
    }
    EXPECT_EQ(compiled("log(x)")(0), -std::numeric_limits<double>::infinity());
    EXPECT_TRUE(std::isnan(compiled("sqrt(x)")(-1)));
}

// Nesting is bounded (no stack overflow, however deep the text), and so is
// the length: both at the column where the bound is passed.
TEST(ExpressionReader, NestingAndLengthAreBounded) {
    const int n = expr::kMaxNesting;
    const std::string deep = "más de " + std::to_string(n) + " niveles anidados en la columna ";
    auto nest = [](int levels, const std::string& open, const std::string& inner, const std::string& close) {
        std::string s;
        for (int k = 0; k < levels; ++k) s += open;
        s += inner;
        for (int k = 0; k < levels; ++k) s += close;
        return s;
    };
    EXPECT_EQ(compiled(nest(n, "(", "x", ")"))(4), 4);
    EXPECT_EQ(compiled(nest(n, "-", "x", ""))(4), 4);
    EXPECT_EQ(compiled(nest(n - 1, "abs(", "cos(x)", ")"))(0), 1);
    // Two values held at once for each level (the text's length bounds it).
    EXPECT_EQ(compiled(nest(n / 2, "x*x+x*x*(", "x*x+x*x*x", ")"))(1), n / 2 + 2);
    EXPECT_EQ(error_of(nest(n + 1, "(", "x", ")"))->message, deep + std::to_string(n + 1));
    EXPECT_EQ(error_of(nest(n + 1, "-", "x", ""))->message, deep + std::to_string(n + 1));
    EXPECT_EQ(error_of(nest(n + 1, "cos(", "x", ")"))->message, deep + std::to_string(4 * (n + 1)));
    EXPECT_EQ(error_of("x^" + nest(n + 1, "(", "2", ")"))->message, deep + std::to_string(n + 3));
    EXPECT_EQ(error_of(nest(100000, "(", "x", ")"))->message,
              "la expresión pasa de 1000 caracteres en la columna 1001");

    std::string longest = "x";
    while (longest.size() + 2 <= expr::kMaxLength) longest += "+x";
    EXPECT_EQ(compiled(longest)(1), static_cast<double>((expr::kMaxLength + 1) / 2));
    std::string too_long = std::string(10000 - 1, ' ') + "x";
    EXPECT_EQ(error_of(too_long)->message, "la expresión pasa de 1000 caracteres en la columna 1001");
}

TEST(ExpressionReader, ExcerptPutsTheCaretUnderTheColumn) {
    auto excerpt = [](const std::string& text) { return expr::error_excerpt(text, *error_of(text)); };
    EXPECT_EQ(excerpt("cos(x^2"), "cos(x^2\n       ^\n");
    EXPECT_EQ(excerpt("2x"), "2x\n ^\n");
    EXPECT_EQ(excerpt(""), "\n^\n");
    EXPECT_EQ(excerpt("\tx)"), "\tx)\n\t ^\n");
    EXPECT_EQ(excerpt("x \xE2\x88\x92 1"), "x \xE2\x88\x92 1\n  ^\n");  // one column for the three bytes
    EXPECT_EQ(excerpt("x\n"), "x?\n ^\n");
    EXPECT_EQ(excerpt("x+\xFF"), "x+?\n  ^\n");  // a byte that is no UTF-8 character
    EXPECT_EQ(excerpt("x+\xE2\x88"), "x+?\n  ^\n");
    // A long text is shown around the column.
    const std::string shown = excerpt(std::string(100, ' ') + "x" + std::string(100, ' ') + "#");
    EXPECT_EQ(shown, "..." + std::string(30, ' ') + "#\n" + std::string(33, ' ') + "^\n");
    EXPECT_LT(excerpt(std::string(9000, ' ') + "y").size(), 200u);
}

// ---- The values: the compiled functions, bit for bit, fault for fault.

struct FaultRaised {
    rt::Fault kind;
};
[[noreturn]] void throw_fault(rt::Fault f) { throw FaultRaised{f}; }

// What f does at x: the bits of its value, or the fault that ends the run.
struct Outcome {
    std::uint64_t bits = 0;
    int fault = 0;
    friend bool operator==(const Outcome&, const Outcome&) = default;
};
template <class F>
Outcome outcome(F f, double x) {
    try {
        return {bits(f(x)), 0};
    } catch (const FaultRaised& e) {
        return {0, static_cast<int>(e.kind)};
    }
}

// The arguments: the edges, the neighbours of the pole, the values that
// end the programs' runs, and random bits and values.
std::vector<double> arguments() {
    const double inf = std::numeric_limits<double>::infinity();
    std::vector<double> xs = {0,
                              -0.0,
                              1,
                              2,
                              -2,
                              20,
                              21,
                              22,
                              20.5,
                              -10,
                              1.75,
                              2.5,
                              1e16,
                              -1e16,
                              0x1p53,
                              -0x1p53,
                              inf,
                              -inf,
                              1e300,
                              -1e308,
                              1e308,
                              DBL_MAX,
                              -DBL_MAX,
                              DBL_MIN,
                              -DBL_MIN,
                              0x1p-1074,
                              -0x1p-1074,
                              20.146484375,
                              21.42552,
                              21.99985,
                              std::numeric_limits<double>::quiet_NaN(),
                              -std::numeric_limits<double>::quiet_NaN()};
    double up = 2, down = 2;
    for (int k = 0; k < 64; ++k) xs.push_back(up = std::nextafter(up, 3)), xs.push_back(down = std::nextafter(down, 1));
    korven_test::Rng rng(29);
    for (int k = 0; k < 20000; ++k) {
        xs.push_back(rt::double_of(rng.next()));
        xs.push_back(rng.uniform(-100, 100));
        xs.push_back(rng.uniform(19, 23));
        xs.push_back(2 + rng.uniform(-1, 1) * 0x1p-40);
    }
    return xs;
}

class ExpressionIdentity : public testing::Test {
protected:
    void SetUp() override { old_ = rt::set_fault_handler(throw_fault); }
    void TearDown() override { rt::set_fault_handler(old_); }

    // Every argument through both, with what each writes on standard
    // error (the math routines' reports), compared.
    template <class F>
    void expect_same(const std::string& text, F fun, bool faults_somewhere) {
        const expr::Expression f = compiled(text);
        const std::vector<double> xs = arguments();
        std::vector<Outcome> want, got;
        testing::internal::CaptureStderr();
        for (double x : xs) want.push_back(outcome(fun, x));
        const std::string want_err = testing::internal::GetCapturedStderr();
        testing::internal::CaptureStderr();
        for (double x : xs) got.push_back(outcome(f, x));
        const std::string got_err = testing::internal::GetCapturedStderr();
        int faults = 0, mismatches = 0;
        for (std::size_t k = 0; k < xs.size(); ++k) {
            faults += want[k].fault != 0;
            if (got[k] == want[k] || ++mismatches > 10) continue;
            ADD_FAILURE() << text << " at " << std::hexfloat << xs[k] << ": got " << got[k].bits << "/" << got[k].fault
                          << ", want " << want[k].bits << "/" << want[k].fault;
        }
        EXPECT_EQ(mismatches, 0);
        EXPECT_EQ(got_err, want_err);
        EXPECT_EQ(faults > 0, faults_somewhere);
    }

private:
    rt::FaultHandler old_ = nullptr;
};

TEST_F(ExpressionIdentity, CosineSquaredIsKorven1sFunction) {
    // It never faults: a NaN passes quietly, and an extended value of at
    // most 0.5 * DBL_MAX + 11 is stored.
    expect_same("cos(x)^2 - 0.5*x + 10", compiled_fun_KORVEN1, false);
    expect_same("cos( x ) ^ 2-.5*x+10.0", compiled_fun_KORVEN1, false);
}

TEST_F(ExpressionIdentity, PoleIsKorvensFunction) {
    expect_same("1/(x-2)", compiled_fun_KORVEN, true);
    expect_same("1 / (x - 2.0)", compiled_fun_KORVEN, true);
}

// The pole ends the run as the compiled function does, with its lines.
TEST(ExpressionFaultDeathTest, PoleIsDivideByZero) {
    const expr::Expression f = compiled("1/(x-2)");
    EXPECT_FAULT((void)f(2), "Divide by 0");
    EXPECT_FAULT((void)compiled("x/0")(1), "Divide by 0");
    EXPECT_FAULT((void)compiled("0/x")(0), "Domain");
    EXPECT_FAULT((void)compiled("x*x")(1e300), "Overflow");       // stored as a real
    EXPECT_FAULT((void)compiled("abs(x*x)")(1e300), "Overflow");  // passed as a real
}

// A NaN or an infinity through a math routine: its report, as in KORVEN1.
TEST(ExpressionReports, PowOfANanWritesItsLine) {
    testing::internal::CaptureStderr();
    const double y = compiled("cos(x)^2")(1e16);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), as_captured("pow: OVERFLOW error\r\n"));
    EXPECT_TRUE(std::isnan(y));
}

}  // namespace
