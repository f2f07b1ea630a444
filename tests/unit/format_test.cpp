// The number formatter: the real form and the integer form.
#include "runtime/text/format.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>
#include <string>

namespace {

std::string real_text(double v, bool space, int decimals) {
    char buf[rt::kRealTextMax];
    std::size_t n = rt::format_real(buf, v, space, decimals);
    return std::string(buf, n);
}

const double kInf = std::numeric_limits<double>::infinity();
const double kNan = std::numeric_limits<double>::quiet_NaN();
double up(double x) { return std::nextafter(x, kInf); }
double down(double x) { return std::nextafter(x, -kInf); }

struct RealCase {
    double v;
    bool space;
    int decimals;
    const char* text;
};

// Every rule of the real form, one case a line.
const RealCase kRealCases[] = {
    // The value is rounded to 18 significant digits first, then to the
    // decimals, ties away from zero both times.
    {20.140625, false, 5, "20.14063"},  // exact tie at the 6th decimal
    {1.984375, false, 5, "1.98438"},
    {-20.140625, true, 5, "-20.14063"},  // away from zero, not up
    {20.146484375, false, 6, "20.146484"},
    {20.5, true, 5, " 20.50000"},
    {0.166531, true, 6, " 0.166531"},
    {-0.199993, true, 6, "-0.199993"},
    {-0.0333, true, 5, "-0.03330"},
    // 19 significant digits ending in 5: the first rounding goes up,
    // and only then the second one sees its digits.
    {1125899906842623.625, false, 6, "1125899906842623.630000"},
    // Digits after the 18th are written as zeros.
    {1e30, false, 6, "1000000000000000020000000000000.000000"},
    {123456789012345678901234567890.0, false, 6, "123456789012345678000000000000.000000"},
    {1e39, false, 6, "999999999999999940000000000000000000000.000000"},
    {1e20, false, 6, "100000000000000000000.000000"},
    // 18 digits shown (the double is 123456789012.3456726...), and 19,
    // the last a zero (1234567890123.456787... to 18 digits).
    {123456789012.345678, false, 6, "123456789012.345673"},
    {1234567890123.45678, false, 6, "1234567890123.456790"},
    // Carries through every place into a new one.
    {up(9.9999995), false, 6, "10.000000"},
    {up(999999.9999995), false, 6, "1000000.000000"},
    {9.999995, false, 5, "10.00000"},
    {up(0.0000005), false, 6, "0.000001"},
    {0.0000015, false, 6, "0.000002"},
    // The doubles nearest 9.9999995 and 5e-7 lie below the half: even
    // at 18 digits (9.99999949999999949, 4.99999999999999977e-7) they
    // round down.
    {9.9999995, false, 6, "9.999999"},
    {999999.9999995, false, 6, "999999.999999"},
    {0.0000005, false, 6, "0.000000"},
    {2.5e-7, false, 6, "0.000000"},
    // Zeros and values that round to zero keep their sign.
    {0.0, false, 6, "0.000000"},
    {0.0, true, 6, " 0.000000"},
    {-0.0, false, 6, "-0.000000"},
    {-0.0, true, 6, "-0.000000"},
    {1e-7, true, 6, " 0.000000"},
    {-1e-7, true, 6, "-0.000000"},
    {-1e-7, false, 5, "-0.00000"},
    {1e-300, false, 17, "0.00000000000000000"},
    // Subnormals and the smallest normal.
    {5e-324, false, 6, "0.000000"},
    {-5e-324, true, 6, "-0.000000"},
    {DBL_MIN, true, 5, " 0.00000"},
    {DBL_MIN / 3, false, 6, "0.000000"},
    // From magnitude 1e40 every format writes one digit, ".", 39 digits
    // and the exponent; just below it stays fixed point with 40 integer
    // digits.
    {1e40, false, 6, "1.000000000000000030000000000000000000000e+40"},
    {1e40, false, 5, "1.000000000000000030000000000000000000000e+40"},
    {1e40, true, 5, " 1.000000000000000030000000000000000000000e+40"},
    {-1e40, true, 6, "-1.000000000000000030000000000000000000000e+40"},
    {down(1e40), false, 6, "9999999999999999090000000000000000000000.000000"},
    {down(1e40), true, 5, " 9999999999999999090000000000000000000000.00000"},
    {-down(1e40), true, 5, "-9999999999999999090000000000000000000000.00000"},
    {1e300, false, 6, "1.000000000000000050000000000000000000000e+300"},
    {1e300, true, 5, " 1.000000000000000050000000000000000000000e+300"},
    {1e100, false, 6, "1.000000000000000020000000000000000000000e+100"},
    {DBL_MAX, false, 6, "1.797693134862315710000000000000000000000e+308"},
    {-DBL_MAX, true, 5, "-1.797693134862315710000000000000000000000e+308"},
    // Infinities and NaNs by their sign bit; the blank goes before every
    // text that does not begin with "-".
    {kInf, false, 6, "+INF"},
    {kInf, true, 6, " +INF"},
    {-kInf, false, 6, "-INF"},
    {-kInf, true, 5, "-INF"},
    {kNan, false, 6, "+NAN"},
    {kNan, true, 5, " +NAN"},
    {-kNan, false, 6, "-NAN"},
    {-kNan, true, 6, "-NAN"},
};

TEST(FormatReal, Rules) {
    for (const RealCase& c : kRealCases) {
        SCOPED_TRACE(testing::Message() << std::hexfloat << c.v << " space=" << c.space << " decimals=" << c.decimals);
        EXPECT_EQ(real_text(c.v, c.space, c.decimals), c.text);
    }
}

TEST(FormatInt, RightAlignedNeverCut) {
    const struct {
        long n;
        int width;
        const char* text;
    } cases[] = {{7, 2, " 7"},
                 {0, 2, " 0"},
                 {12, 2, "12"},
                 {123, 2, "123"},
                 {-5, 2, "-5"},
                 {-12, 2, "-12"},
                 {32767, 2, "32767"},
                 {-32768, 2, "-32768"},
                 {5, 0, "5"},
                 // Every length about the short copies' limits (2, 4, 8).
                 {0, 1, "0"},
                 {-7, 3, " -7"},
                 {1234, 3, "1234"},
                 {5, 8, "       5"},
                 {-1234567, 8, "-1234567"},
                 {5, 9, "        5"},
                 {123456789, 2, "123456789"},
                 {42, rt::kMaxIntWidth, "                                      42"}};
    for (const auto& c : cases) {
        char buf[rt::kMaxIntWidth + 8];
        std::size_t n = rt::format_int(buf, c.n, c.width);
        EXPECT_EQ(std::string(buf, n), c.text) << c.n << " width " << c.width;
    }
    // The most negative long, of 32 or 64 bits as the platform has it.
    for (long n : {std::numeric_limits<long>::min(), std::numeric_limits<long>::max()}) {
        char buf[rt::kMaxIntWidth + 8];
        EXPECT_EQ(std::string(buf, rt::format_int(buf, n, 2)), std::to_string(n));
    }
}

}  // namespace
