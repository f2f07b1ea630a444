// The math routines beyond cos and the square: what each reports through
// _matherr and returns at the edges of its domain, pow for every integer
// exponent, and the same bits as the build checked against MPFR, on every
// platform (the samples' digests).
#include <gtest/gtest.h>

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <string>

#include "fault_expect.h"
#include "math_sample.h"
#include "runtime/services/mathlib.h"

namespace {

const double kInf = std::numeric_limits<double>::infinity();
const double kNan = std::numeric_limits<double>::quiet_NaN();

std::string show(rt::X80 v) {
    char buf[48];
    std::snprintf(buf, sizeof buf, "%016llx:%04x", static_cast<unsigned long long>(v.mant), v.sign_exp);
    return buf;
}

// The results in the C library's form: the line on standard error, errno
// (left at 0 where nothing is reported or the report is silent) and the
// value returned.
TEST(MathFunctions, ErrorsAsTheCLibraryReportsThem) {
    const struct {
        rt::ext (*f)(double);
        double x;
        const char* line;
        int err;
        const char* bits;
    } cases[] = {
        {rt::sqrt, -1.0, "sqrt: DOMAIN error\r\n", EDOM, "c000000000000000:7fff"},
        {rt::sqrt, -kInf, "sqrt: DOMAIN error\r\n", EDOM, "c000000000000000:7fff"},
        {rt::sqrt, -0x1p-1074, "sqrt: DOMAIN error\r\n", EDOM, "c000000000000000:7fff"},
        {rt::sqrt, -0.0, "", 0, "0000000000000000:8000"},
        {rt::sqrt, 0.0, "", 0, "0000000000000000:0000"},
        {rt::sqrt, kInf, "", 0, "8000000000000000:7fff"},
        {rt::sqrt, kNan, "", 0, "c000000000000000:7fff"},
        {rt::log, -1.0, "log: DOMAIN error\r\n", EDOM, "c000000000000000:7fff"},
        {rt::log, -kInf, "log: DOMAIN error\r\n", EDOM, "c000000000000000:7fff"},
        {rt::log, 0.0, "log: SING error\r\n", EDOM, "8000000000000000:ffff"},
        {rt::log, -0.0, "log: SING error\r\n", EDOM, "8000000000000000:ffff"},
        {rt::log, 1.0, "", 0, "0000000000000000:0000"},
        {rt::log, kInf, "", 0, "8000000000000000:7fff"},
        {rt::log, kNan, "", 0, "c000000000000000:7fff"},
        {rt::exp, 11357.0, "exp: OVERFLOW error\r\n", ERANGE, "8000000000000000:7fff"},
        {rt::exp, 11356.523406294145, "exp: OVERFLOW error\r\n", ERANGE, "8000000000000000:7fff"},
        {rt::exp, 1e308, "exp: OVERFLOW error\r\n", ERANGE, "8000000000000000:7fff"},
        {rt::exp, 11356.523406294144, "", 0, "ffffffffff950d87:7ffe"},
        {rt::exp, 710.0, "", 0, "9f10d232283fca50:43ff"},                // beyond a double: only the store overflows
        {rt::exp, -11355.137111933025, "", 0, "0000000000000000:0000"},  // UNDERFLOW, silent: 0
        {rt::exp, -1e308, "", 0, "0000000000000000:0000"},
        {rt::exp, kInf, "", 0, "8000000000000000:7fff"},
        {rt::exp, -kInf, "", 0, "0000000000000000:0000"},
        {rt::exp, 0.0, "", 0, "8000000000000000:3fff"},
        {rt::exp, kNan, "", 0, "c000000000000000:7fff"},
        {rt::atan, kInf, "", 0, "c90fdaa22168c235:3fff"},
        {rt::atan, -kInf, "", 0, "c90fdaa22168c235:bfff"},
        {rt::atan, -0.0, "", 0, "0000000000000000:8000"},
        {rt::atan, kNan, "", 0, "c000000000000000:7fff"},
        {rt::sin, 0x1p53, "", 0, "c000000000000000:7fff"},  // TLOSS, silent
        {rt::sin, -kInf, "", 0, "c000000000000000:7fff"},
        {rt::sin, kNan, "", 0, "c000000000000000:7fff"},
        {rt::sin, -0.0, "", 0, "0000000000000000:8000"},
        {rt::tan, 0x1p53, "", 0, "c000000000000000:7fff"},
        {rt::tan, kInf, "", 0, "c000000000000000:7fff"},
        {rt::tan, 0x1.921fb54442d18p0, "", 0, "e814b3e18e6da706:4034"},  // next to pi/2: no pole
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hexfloat << c.x << " " << c.line);
        errno = 0;
        testing::internal::CaptureStderr();
        const rt::ext r = c.f(c.x);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), as_captured(c.line));
        EXPECT_EQ(errno, c.err);
        EXPECT_EQ(show(r.bits()), c.bits);
    }
}

// Known values, as MPFR rounds them (math80_test.cpp checks millions more).
TEST(MathFunctions, KnownValues) {
    const struct {
        rt::ext (*f)(double);
        double x;
        const char* bits;
    } cases[] = {
        {rt::sqrt, 2.0, "b504f333f9de6484:3fff"}, {rt::sqrt, 4.0, "8000000000000000:4000"},
        {rt::exp, 1.0, "adf85458a2bb4a9b:4000"},  {rt::exp, -1.0, "bc5ab1b16779be35:3ffd"},
        {rt::log, 2.0, "b17217f7d1cf79ac:3ffe"},  {rt::log, 0.5, "b17217f7d1cf79ac:bffe"},
        {rt::atan, 1.0, "c90fdaa22168c235:3ffe"}, {rt::sin, 1.0, "d76aa47848677021:3ffe"},
        {rt::tan, 1.0, "c75922e5f71d2dc5:3fff"},  {rt::sin, 0x1p-40, "8000000000000000:3fd7"},
    };
    for (const auto& c : cases) EXPECT_EQ(show(c.f(c.x).bits()), c.bits) << std::hexfloat << c.x;
}

// The build for this machine checks each of these results against MPFR;
// here every platform gives the same bits.
TEST(MathFunctions, SamplesAsCheckedAgainstMpfr) {
    for (const math_sample::Sample& s : math_sample::kSamples) {
        const std::uint64_t d = math_sample::digest_of(s, math_sample::arguments(s.seed, s.lo, s.hi, s.sign));
        EXPECT_EQ(d, s.digest) << s.name;
    }
}

// pow(x, n): binary powering in extended, no report in range.
TEST(MathPowInteger, PowersInRange) {
    const struct {
        double x, n;
        const char* bits;
    } cases[] = {
        {2.0, 3.0, "8000000000000000:4002"},    // 8
        {-2.0, 3.0, "8000000000000000:c002"},   // -8
        {-2.0, 4.0, "8000000000000000:4003"},   // 16
        {2.0, -2.0, "8000000000000000:3ffd"},   // 1/4
        {-2.0, -1.0, "8000000000000000:bffe"},  // -1/2
        {3.0, 0.0, "8000000000000000:3fff"},    // 1
        {0.0, 0.0, "8000000000000000:3fff"},
        {0.0, 3.0, "0000000000000000:0000"},
        {-0.0, 3.0, "0000000000000000:8000"},
        {-0.0, 4.0, "0000000000000000:0000"},
        {1.0, 1e300, "8000000000000000:3fff"},
        {-1.0, 1e300, "8000000000000000:3fff"},  // an even power
        {-1.0, 9007199254740991.0, "8000000000000000:bfff"},
        {10.0, 4000.0, "d1ba8323fe558c93:73e6"},         // 1e4000, beyond a double: 50 units above the rounded power
        {1 + 0x1p-52, 0x1p64, "9b4c07e00b2a9229:5714"},  // about e^4096, through 64 squarings
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "^" << c.n);
        errno = 0;
        testing::internal::CaptureStderr();
        EXPECT_EQ(show(rt::pow(c.x, c.n).bits()), c.bits);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
        EXPECT_EQ(errno, 0);
    }
}

// The same bits as the plain products, left to right over the bits of n,
// where nothing leaves the range: the powering's own exponent changes no
// rounding.
TEST(MathPowInteger, AsThePlainProducts) {
    korven_test::SplitMix64 g(7);
    for (int i = 0; i < 2000; ++i) {
        const double x = 0.5 + static_cast<double>(g.next() >> 11) * 0x1p-52;  // [0.5, 2.5)
        const int n = 1 + static_cast<int>(g.next() % 200);
        rt::ext acc = x;
        for (int b = 30 - __builtin_clz(static_cast<unsigned>(n)); b >= 0; --b) {
            acc = acc * acc;
            if (n >> b & 1) acc = acc * x;
        }
        ASSERT_EQ(show(rt::pow(x, n).bits()), show(acc.bits())) << x << "^" << n;
        ASSERT_EQ(show(rt::pow(x, -n).bits()), show((rt::ext(1) / acc).bits())) << x << "^-" << n;
    }
}

// Beyond the range: OVERFLOW and HUGE_VAL with the power's sign; below it,
// UNDERFLOW, silently 0; a y that is not an integer, DOMAIN and a NaN.
TEST(MathPowInteger, ReportsBeyondTheRange) {
    const struct {
        double x, n;
        const char* line;
        int err;
        const char* bits;
    } cases[] = {
        {2.0, 16384.0, "pow: OVERFLOW error\r\n", ERANGE, "8000000000000000:7fff"},
        {-2.0, 16385.0, "pow: OVERFLOW error\r\n", ERANGE, "8000000000000000:ffff"},
        {0.5, -16384.0, "pow: OVERFLOW error\r\n", ERANGE, "8000000000000000:7fff"},
        {10.0, 1e300, "pow: OVERFLOW error\r\n", ERANGE, "8000000000000000:7fff"},
        {2.0, 16383.0, "", 0, "8000000000000000:7ffe"},
        {2.0, -16382.0, "", 0, "8000000000000000:0001"},
        {2.0, -16383.0, "", 0, "0000000000000000:0000"},
        {0.1, 1e300, "", 0, "0000000000000000:0000"},
        {2.0, 0.5, "pow: DOMAIN error\r\n", EDOM, "c000000000000000:7fff"},
        {2.0, kInf, "pow: DOMAIN error\r\n", EDOM, "c000000000000000:7fff"},
        {2.0, kNan, "pow: DOMAIN error\r\n", EDOM, "c000000000000000:7fff"},
        {kInf, 3.0, "pow: OVERFLOW error\r\n", ERANGE, "8000000000000000:7fff"},
        {kNan, 0.0, "pow: OVERFLOW error\r\n", ERANGE, "c000000000000000:7fff"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "^" << c.n);
        errno = 0;
        testing::internal::CaptureStderr();
        EXPECT_EQ(show(rt::pow(c.x, c.n).bits()), c.bits);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), as_captured(c.line));
        EXPECT_EQ(errno, c.err);
    }
}

// 0 to a negative power is 1 / 0 in the faulting arithmetic.
TEST(MathPowIntegerDeathTest, ZeroToANegativePowerDividesByZero) {
    EXPECT_FAULT(rt::pow(0.0, -1.0), "Divide by 0");
    EXPECT_FAULT(rt::pow(-0.0, -2.0), "Divide by 0");
}

}  // namespace
