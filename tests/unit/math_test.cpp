// The math routines and the matherr protocol.  The cosine is checked
// against MPFR in cos80_test.cpp; here through rt::cos, by known values.
#include <gtest/gtest.h>

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <limits>
#include <string>

#include "fault_expect.h"
#include "runtime/numeric/cos80.h"
#include "runtime/services/mathlib.h"

namespace {

const double kInf = std::numeric_limits<double>::infinity();
const double kNan = std::numeric_limits<double>::quiet_NaN();

std::string show(rt::X80 v) {
    char buf[48];
    std::snprintf(buf, sizeof buf, "%016llx:%04x", static_cast<unsigned long long>(v.mant), v.sign_exp);
    return buf;
}

// Where the argument has no fractional bits left, cos gives up silently:
// the positive quiet NaN, which a double holds as 0x7FF8000000000000,
// nothing on standard error, errno untouched.
TEST(MathCos, SilentNanFromTwoToThe53) {
    for (double x : {0x1p53, -0x1p53, 0x1p53 + 2, 1e16, -1e300, kInf, -kInf, kNan, -kNan}) {
        SCOPED_TRACE(x);
        errno = 0;
        testing::internal::CaptureStderr();
        const rt::ext r = rt::cos(x);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
        EXPECT_EQ(show(r.bits()), "c000000000000000:7fff");
        const double d = rt::to_real(r);
        std::uint64_t bits;
        std::memcpy(&bits, &d, sizeof bits);
        EXPECT_EQ(bits, 0x7FF8000000000000u);
        EXPECT_EQ(errno, 0);
    }
}

// Below the limit, the correctly rounded extended cosine (values from
// MPFR), the same whatever was asked before: each value first between
// fresh arguments, then again forwards, backwards and shuffled.
TEST(MathCos, CorrectlyRoundedWhateverCameBefore) {
    const struct {
        double x;
        const char* bits;
    } cases[] = {
        {20, "d0f021cb2541fba3:3ffd"},
        {21, "8c37fc1bb9bacb2f:bffe"},
        {-20.5, "a2f2393b50be34d7:bffb"},
        {1, "8a51407da8345c92:3ffe"},
        {2, "d51132ba9b902522:bffd"},
        {0, "8000000000000000:3fff"},
        {-0.0, "8000000000000000:3fff"},
        {1e-300, "8000000000000000:3fff"},
        {3.141592653589793, "8000000000000000:bfff"},
        {1.5707963267948966, "8d313198a2e03707:3fc9"},
        {1e15, "8360aa304e99f42b:bffe"},
        {0x1p53 - 1, "fff99fa2733e0d92:bffe"},
    };
    const int n = static_cast<int>(std::size(cases));
    for (int k = 0; k < n; ++k) {
        for (int j = 1; j <= 8; ++j) (void)rt::cos(1000 + k * 10 + j);
        EXPECT_EQ(show(rt::cos(cases[k].x).bits()), cases[k].bits) << cases[k].x;
    }
    for (int round = 0; round < 3; ++round) {
        for (int k = 0; k < n; ++k) {
            const int i = round == 0 ? k : round == 1 ? n - 1 - k : (k * 5) % n;
            for (int rep = 0; rep < 2; ++rep) EXPECT_EQ(show(rt::cos(cases[i].x).bits()), cases[i].bits) << cases[i].x;
        }
    }
    // Opposite arguments share their cosine.
    EXPECT_EQ(show(rt::cos(-21).bits()), "8c37fc1bb9bacb2f:bffe");
}

// A bisection asks for its ends and midpoint again and again, in every
// order, and moves on by one new point a step; here the end dropped is
// asked for once more too.  Each answer is the cosine of the argument
// asked, never that of one asked before it.
TEST(MathCos, BisectionPatternsOfUse) {
    double a = 20, b = 21, dropped = 19;
    for (int step = 0; step < 12; ++step) {
        const double c = (a + b) / 2;
        const double order[] = {b, c, a, a, b, c, a, b, a, c, b, c, c, dropped, a, dropped, b};
        for (double x : order)
            EXPECT_EQ(show(rt::cos(x).bits()), show(rt::cos_x80(x))) << "step " << step << " x " << x;
        double& end = step % 3 == 0 ? a : b;
        dropped = end;
        end = c;
    }
}

// pow of a NaN or an infinity: one "pow: OVERFLOW error" line, errno
// ERANGE, and the base itself as the result.
TEST(MathPow, NanOrInfiniteBaseReportsOverflow) {
    const struct {
        double x;
        const char* bits;
    } cases[] = {
        {kNan, "c000000000000000:7fff"},
        {-kNan, "c000000000000000:ffff"},
        {kInf, "8000000000000000:7fff"},
        {-kInf, "8000000000000000:ffff"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.x);
        errno = 0;
        testing::internal::CaptureStderr();
        const rt::ext r = rt::pow(c.x, 2.0f);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), as_captured("pow: OVERFLOW error\r\n"));
        EXPECT_EQ(errno, ERANGE);
        EXPECT_EQ(show(r.bits()), c.bits);
    }
}

// A finite base: the square from one extended multiplication, not rounded
// to a double, and no report.
TEST(MathPow, FiniteBaseIsTheExtendedSquare) {
    errno = 0;
    testing::internal::CaptureStderr();
    EXPECT_EQ(show(rt::pow(1 + 0x1p-30, 2.0f).bits()), "8000000400000008:3fff");  // 1 + 2^-29 + 2^-60
    EXPECT_EQ(show(rt::pow(-1.5, 2.0f).bits()), "9000000000000000:4000");         // 2.25
    EXPECT_EQ(show(rt::pow(0x1p1000, 2.0f).bits()), "8000000000000000:47cf");     // 2^2000, beyond a double, no fault
    EXPECT_EQ(show(rt::pow(0.0, 2.0f).bits()), "0000000000000000:0000");
    EXPECT_EQ(show(rt::pow(-0.0, 2.0f).bits()), "0000000000000000:0000");
    // The ends of the doubles: their squares lie far inside the extended
    // range, rounded to 64 bits, with no fault.
    EXPECT_EQ(show(rt::pow(-0x1.fffffffffffffp1023, 2.0f).bits()), "fffffffffffff000:47fe");  // DBL_MAX^2
    EXPECT_EQ(show(rt::pow(0x1p-1022, 2.0f).bits()), "8000000000000000:3803");                // DBL_MIN^2
    EXPECT_EQ(show(rt::pow(0x1p-1074, 2.0f).bits()), "8000000000000000:379b");                // 2^-2148
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(errno, 0);
}

// An exponent that is not an integer is a domain error (the integer ones:
// math_functions_test.cpp).
TEST(MathPow, NonIntegerExponentIsADomainError) {
    errno = 0;
    testing::internal::CaptureStderr();
    EXPECT_EQ(show(rt::pow(2.0, 2.5).bits()), "c000000000000000:7fff");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), as_captured("pow: DOMAIN error\r\n"));
    EXPECT_EQ(errno, EDOM);
}

// _matherr with the default matherr: the line and errno by type; TLOSS is
// silent and UNDERFLOW silent with a result of 0.
TEST(MathErr, DefaultHandlerByType) {
    const struct {
        int type;
        const char* line;
        int err;
        double result;
    } cases[] = {
        {rt::kDomain, "f: DOMAIN error\r\n", EDOM, 7},
        {rt::kSing, "f: SING error\r\n", EDOM, 7},
        {rt::kOverflow, "f: OVERFLOW error\r\n", ERANGE, 7},
        {rt::kUnderflow, "", 0, 0},
        {rt::kTloss, "", 0, 7},
        {rt::kPloss, "f: PLOSS error\r\n", EDOM, 7},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        const double a = 1, b = 2;
        errno = 0;
        testing::internal::CaptureStderr();
        const double r = rt::_matherr(c.type, "f", &a, &b, 7);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), as_captured(c.line));
        EXPECT_EQ(errno, c.err);
        EXPECT_EQ(r, c.result);
    }
}

TEST(MathFabs, ClearsTheSignBitOnly) {
    EXPECT_FALSE(std::signbit(rt::fabs(-0.0)));
    EXPECT_EQ(rt::fabs(-kInf), kInf);
    EXPECT_EQ(rt::fabs(-2.5), 2.5);
    const double n = rt::fabs(-kNan);
    EXPECT_TRUE(std::isnan(n) && !std::signbit(n));
}

}  // namespace
