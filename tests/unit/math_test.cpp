// The math routines and the matherr protocol.
#include <gtest/gtest.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "runtime/mathlib.h"

namespace {

const double kInf = std::numeric_limits<double>::infinity();

// The extended value as a long double, the x87 format on the targets these
// comparisons run on, whichever way the runtime computes.
long double as_long_double(rt::ext e) {
    const rt::X80 b = e.bits();
    long double x = 0;
    std::memcpy(&x, &b.mant, sizeof b.mant);
    std::memcpy(reinterpret_cast<char*>(&x) + sizeof b.mant, &b.sign_exp, sizeof b.sign_exp);
    return x;
}
const double kNan = std::numeric_limits<double>::quiet_NaN();

// Where the argument has no fractional bits left, cos gives up silently:
// a positive quiet NaN, nothing on standard error, errno untouched.
TEST(MathCos, SilentNanFromTwoToThe53) {
    for (double x : {0x1p53, -0x1p53, 1e16, -1e300, kInf, -kInf, kNan, -kNan}) {
        SCOPED_TRACE(x);
        errno = 0;
        testing::internal::CaptureStderr();
        long double r = as_long_double(rt::cos(x));
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
        EXPECT_TRUE(std::isnan(r));
        EXPECT_FALSE(std::signbit(r));
        EXPECT_EQ(errno, 0);
    }
}

// Below the limit, the cosine in extended precision, whatever came before:
// a value asked for again, or after others, is the same.
TEST(MathCos, ExtendedCosineIndependentOfHistory) {
    constexpr int n = 10;
    const double xs[n] = {20, 21, 20.5, -20, 0, -0.0, 1e-300, 3.141592653589793, 1e15, 0x1p53 - 1};
    // Each value first on its own, between fresh arguments.
    long double first[n];
    for (int k = 0; k < n; ++k) {
        for (int j = 1; j <= 8; ++j) (void)rt::cos(1000 + k * 10 + j);
        first[k] = as_long_double(rt::cos(xs[k]));
        SCOPED_TRACE(xs[k]);
        EXPECT_LE(std::fabs(first[k]), 1.0L);
        if (std::fabs(xs[k]) < 1e6) {
            EXPECT_NEAR(first[k], cosl(xs[k]), 1e-18L);
        }
    }
    // Then again, forwards, backwards and shuffled, repeated.
    for (int round = 0; round < 3; ++round) {
        for (int k = 0; k < n; ++k) {
            const int i = round == 0 ? k : round == 1 ? n - 1 - k : (k * 3) % n;
            for (int rep = 0; rep < 2; ++rep) EXPECT_EQ(as_long_double(rt::cos(xs[i])), first[i]) << xs[i];
        }
    }
    // Opposite arguments share their cosine.
    EXPECT_EQ(as_long_double(rt::cos(-20)), as_long_double(rt::cos(20)));
}

// pow of a NaN or an infinity: one "pow: OVERFLOW error" line, errno
// ERANGE, and the base itself as the result.
TEST(MathPow, NanOrInfiniteBaseReportsOverflow) {
    for (double x : {kNan, -kNan, kInf, -kInf}) {
        SCOPED_TRACE(x);
        errno = 0;
        testing::internal::CaptureStderr();
        long double r = as_long_double(rt::pow(x, 2.0f));
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "pow: OVERFLOW error\r\n");
        EXPECT_EQ(errno, ERANGE);
        EXPECT_EQ(std::isnan(r), std::isnan(x));
        EXPECT_EQ(std::signbit(r), std::signbit(x));
        if (!std::isnan(x)) {
            EXPECT_EQ(r, x);
        }
    }
}

// A finite base: the square from one extended multiplication, not rounded
// to a double, and no report.
TEST(MathPow, FiniteBaseIsTheExtendedSquare) {
    errno = 0;
    testing::internal::CaptureStderr();
    const double x = 1 + 0x1p-30;
    EXPECT_EQ(as_long_double(rt::pow(x, 2.0f)), 1 + 0x1p-29L + 0x1p-60L);
    EXPECT_EQ(as_long_double(rt::pow(-1.5, 2.0f)), 2.25L);
    EXPECT_EQ(as_long_double(rt::pow(1e300, 2.0f)), static_cast<long double>(1e300) * 1e300);  // beyond a double, no fault
    EXPECT_EQ(as_long_double(rt::pow(0.0, 2.0f)), 0.0L);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(errno, 0);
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
        {rt::DOMAIN, "f: DOMAIN error\r\n", EDOM, 7},
        {rt::SING, "f: SING error\r\n", EDOM, 7},
        {rt::OVERFLOW, "f: OVERFLOW error\r\n", ERANGE, 7},
        {rt::UNDERFLOW, "", 0, 0},
        {rt::TLOSS, "", 0, 7},
        {rt::PLOSS, "f: PLOSS error\r\n", EDOM, 7},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        const double a = 1, b = 2;
        errno = 0;
        testing::internal::CaptureStderr();
        const double r = rt::_matherr(c.type, "f", &a, &b, 7);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.line);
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
