// Extended arithmetic: each fault at the one operation that raises it, and
// no fault anywhere else.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>

#include "fault_expect.h"
#include "runtime/ext.h"

namespace {

using rt::ext;

// Operands the compiler cannot see through, so each operation runs.
long double opaque(long double x) {
    volatile long double v = x;
    return v;
}
const long double kInf = std::numeric_limits<long double>::infinity();
const long double kNan = std::numeric_limits<long double>::quiet_NaN();

TEST(ExtDeathTest, InvalidOperationIsDomain) {
    EXPECT_FAULT((void)(ext(opaque(0)) * ext(opaque(kInf))), "Domain");
    EXPECT_FAULT((void)(ext(opaque(-kInf)) * ext(opaque(-0.0L))), "Domain");
    EXPECT_FAULT((void)(ext(opaque(kInf)) - ext(opaque(kInf))), "Domain");
    EXPECT_FAULT((void)(ext(opaque(-kInf)) + ext(opaque(kInf))), "Domain");
    EXPECT_FAULT((void)(ext(opaque(0)) / ext(opaque(-0.0L))), "Domain");
    EXPECT_FAULT((void)(ext(opaque(-kInf)) / ext(opaque(kInf))), "Domain");
}

TEST(ExtDeathTest, OrderedComparisonWithNanIsDomain) {
    EXPECT_FAULT((void)(ext(opaque(kNan)) > ext(opaque(1))), "Domain");
    EXPECT_FAULT((void)(ext(opaque(1)) > ext(opaque(-kNan))), "Domain");
    EXPECT_FAULT((void)(ext(opaque(kNan)) > ext(opaque(kNan))), "Domain");
}

TEST(ExtDeathTest, FiniteOverZeroIsDivideByZero) {
    EXPECT_FAULT((void)(ext(opaque(1)) / ext(opaque(0))), "Divide by 0");
    EXPECT_FAULT((void)(ext(opaque(-1e-4940L)) / ext(opaque(-0.0L))), "Divide by 0");  // a denormal too
}

TEST(ExtDeathTest, BeyondExtendedOrBeyondDoubleIsOverflow) {
    const long double big = opaque(LDBL_MAX);
    EXPECT_FAULT((void)(ext(big) * ext(opaque(2))), "Overflow");
    EXPECT_FAULT((void)(ext(big) + ext(big)), "Overflow");
    EXPECT_FAULT((void)(ext(-big) - ext(big)), "Overflow");
    EXPECT_FAULT((void)(ext(opaque(1)) / ext(opaque(1e-4940L))), "Overflow");
    // Finite in extended, too large for the double it is stored in.
    EXPECT_FAULT(rt::to_real(ext(opaque(1e300)) * ext(opaque(1e300))), "Overflow");
    EXPECT_FAULT(rt::to_real(ext(opaque(-DBL_MAX)) - ext(opaque(DBL_MAX))), "Overflow");
    // DBL_MAX plus half its last place is a tie; to even is upwards, to 2^1024.
    EXPECT_FAULT(rt::to_real(ext(opaque(DBL_MAX)) + ext(opaque(0x1p970L))), "Overflow");
}

// None of these may fault.
TEST(Ext, NoFaultWhereTheCoprocessorIsQuiet) {
    using std::isinf, std::isnan, std::signbit;
    // An infinity divided by zero is an exact infinity, not a division by zero.
    long double r = (ext(opaque(kInf)) / ext(opaque(0))).v;
    EXPECT_TRUE(isinf(r) && !signbit(r));
    r = (ext(opaque(-kInf)) / ext(opaque(0))).v;
    EXPECT_TRUE(isinf(r) && signbit(r));
    // Infinities where the result is defined.
    EXPECT_TRUE(isinf((ext(opaque(kInf)) + ext(opaque(kInf))).v));
    EXPECT_TRUE(isinf((ext(opaque(kInf)) - ext(opaque(-kInf))).v));
    EXPECT_TRUE(isinf((ext(opaque(kInf)) * ext(opaque(-3))).v));
    EXPECT_EQ((ext(opaque(5)) / ext(opaque(kInf))).v, 0);
    EXPECT_TRUE(ext(opaque(kInf)) > ext(opaque(DBL_MAX)));
    // Quiet NaNs pass through everything but an ordered comparison.
    EXPECT_TRUE(isnan((ext(opaque(kNan)) * ext(opaque(0))).v));
    EXPECT_TRUE(isnan((ext(opaque(kInf)) * ext(opaque(kNan))).v));
    EXPECT_TRUE(isnan((ext(opaque(kNan)) - ext(opaque(kNan))).v));
    EXPECT_TRUE(isnan((ext(opaque(kNan)) / ext(opaque(0))).v));
    EXPECT_TRUE(isnan((ext(opaque(0)) / ext(opaque(kNan))).v));
    EXPECT_TRUE(isnan((ext(opaque(kInf)) / ext(opaque(kNan))).v));
    EXPECT_TRUE(isnan(rt::to_real(ext(opaque(kNan)) + ext(opaque(1)))));
    // Stores: infinities as they are, DBL_MAX plus less than half a place
    // rounds to DBL_MAX, tiny values to subnormals or zero (underflow is
    // masked).
    EXPECT_TRUE(isinf(rt::to_real(ext(opaque(-kInf)))));
    EXPECT_EQ(rt::to_real(ext(opaque(DBL_MAX)) + ext(opaque(0x1p969L))), DBL_MAX);
    EXPECT_EQ(rt::to_real(ext(opaque(DBL_MAX)) + ext(opaque(1))), DBL_MAX);
    EXPECT_EQ(rt::to_real(ext(opaque(-DBL_MAX)) * ext(opaque(1 + 0x1p-60L))), -DBL_MAX);
    EXPECT_EQ(rt::to_real(ext(opaque(DBL_MIN)) / ext(opaque(4))), DBL_MIN / 4);
    double z = rt::to_real(ext(opaque(-1e-300)) * ext(opaque(1e-300)));
    EXPECT_TRUE(z == 0 && signbit(z));
    EXPECT_EQ((ext(opaque(LDBL_MIN)) * ext(opaque(LDBL_MIN))).v, 0);
    // Extended range beyond the double's, with no store in between.
    EXPECT_EQ(rt::to_real((ext(opaque(1e300)) * ext(opaque(1e300))) / ext(opaque(1e300))), 1e300);
}

// A NaN operand comes out as it went in, sign included, whichever side it
// is on and whatever the other operand is.
TEST(Ext, NanKeepsItsSign) {
    const long double others[] = {1.5L, 0.0L, -0.0L, kInf, -kInf, -2.0L};
    for (long double nan : {kNan, -kNan}) {
        for (long double o : others) {
            const ext n(opaque(nan)), x(opaque(o));
            const long double results[] = {(n + x).v, (x + n).v, (n - x).v, (x - n).v,
                                           (n * x).v, (x * n).v, (n / x).v, (x / n).v};
            for (long double r : results) {
                SCOPED_TRACE(testing::Message() << "nan sign " << std::signbit(nan) << " other " << o);
                EXPECT_TRUE(std::isnan(r));
                EXPECT_EQ(std::signbit(r), std::signbit(nan));
            }
            double stored = rt::to_real(n + x);
            EXPECT_EQ(std::signbit(stored), std::signbit(nan));
        }
    }
}

}  // namespace
