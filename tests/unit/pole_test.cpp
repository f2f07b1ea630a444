// KORVEN's function, f(x) = 1/(x - 2).
#include <gtest/gtest.h>

#include <cmath>

#include "fault_expect.h"
#include "functions/function.h"

namespace {

TEST(PoleFunction, ExactValues) {
    // Each x - 2 is a power of two, up to sign, so the quotients are exact: 2.03125 - 2 is 1/32,
    // giving 32.
    const struct {
        double x, y;
    } cases[] = {{1, -1}, {3, 1}, {4, 0.5}, {2.5, 2}, {1.75, -4}, {0, -0.5}, {2.03125, 32}, {1.9375, -16}};
    for (const auto& c : cases) EXPECT_EQ(fun(c.x), c.y) << c.x;
    // The next double above 2 is 2 + 2^-51.
    EXPECT_EQ(fun(std::nextafter(2.0, 3.0)), 0x1p51);
}

TEST(PoleFunction, LargeArgumentsTinyButNotZero) {
    const double y = fun(1e300);
    EXPECT_GT(y, 0);
    EXPECT_NEAR(y, 1e-300, 1e-315);
    // The result, about -1e-308, is subnormal: flushing it to zero would fail here.
    const double z = fun(-1e308);
    EXPECT_LT(z, 0);
}

TEST(PoleFunctionDeathTest, PoleIsDivideByZero) { EXPECT_FAULT((void)fun(2), "Divide by 0"); }

}  // namespace
