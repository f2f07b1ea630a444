// KORVEN1's function, f(x) = cos²(x) - 0.5·x + 10.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "fault_expect.h"
#include "functions/function.h"
#include "runtime/text/format.h"

namespace {

std::string five_decimals(double v) {
    char buf[rt::kRealTextMax];
    return std::string(buf, rt::format_real(buf, v, false, 5));
}

TEST(CosineFunction, ValuesAroundTheRoots) {
    const struct {
        double x;
        const char* shown;
    } cases[] = {{20, "0.16653"},   {21, "-0.19999"},   {22, "-0.00008"},
                 {-10, "15.70404"}, {20.5, "-0.24367"}, {20.146484375, "-0.00010"}};
    testing::internal::CaptureStderr();
    for (const auto& c : cases) EXPECT_EQ(five_decimals(fun(c.x)), c.shown) << c.x;
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    // The three roots lie between 20 and 22: sign changes on [20, 21] and
    // [21.5, 22], none on [21, 22].
    EXPECT_LT(fun(20) * fun(21), 0);
    EXPECT_LT(fun(21.5) * fun(22), 0);
    EXPECT_GT(fun(21) * fun(22), 0);
}

// Beyond 2^53 the cosine is a silent NaN and pow reports it: one line per
// evaluation, and f is NaN.
TEST(CosineFunction, HugeArgumentGivesNanAndOnePowLine) {
    const double inf = std::numeric_limits<double>::infinity();
    for (double x : {1e16, -0x1p53, inf, std::numeric_limits<double>::quiet_NaN()}) {
        SCOPED_TRACE(x);
        testing::internal::CaptureStderr();
        const double y = fun(x);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), as_captured("pow: OVERFLOW error\r\n"));
        EXPECT_TRUE(std::isnan(y));
    }
}

}  // namespace
