// Extended arithmetic: each fault at the one operation that raises it, and
// no fault anywhere else.
#include "runtime/numeric/ext.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <limits>

#include "fault_expect.h"

namespace {

using rt::ext;
using rt::X80;

// An operand the compiler cannot see through, so each operation runs.
ext opaque(ext x) {
    const X80 b = x.bits();
    volatile std::uint64_t mant = b.mant;
    volatile std::uint16_t sign_exp = b.sign_exp;
    return ext::from_bits({mant, sign_exp});
}
ext bits(std::uint16_t sign_exp, std::uint64_t mant) { return opaque(ext::from_bits({mant, sign_exp})); }

const ext kInf = std::numeric_limits<double>::infinity();
const ext kNan = std::numeric_limits<double>::quiet_NaN();
const ext kMinusNan = -std::numeric_limits<double>::quiet_NaN();
const ext kLdblMax = ext::from_bits({~0ULL, 0x7FFE});
const ext kLdblMin = ext::from_bits({1ULL << 63, 0x0001});
const ext kDenormal = ext::from_bits({0x1234, 0x0000});  // about 2.3e-4947
const ext kMinusDenormal = ext::from_bits({0x1234, 0x8000});

bool is_inf(ext x) { return rt::soft::is_inf(x.bits()); }
bool is_nan(ext x) { return rt::soft::is_nan(x.bits()); }
bool is_zero(ext x) { return rt::soft::is_zero(x.bits()); }
bool negative(ext x) { return x.bits().negative(); }

TEST(ExtDeathTest, InvalidOperationIsDomain) {
    const ext inf = opaque(kInf), minus_inf = opaque(-HUGE_VAL);
    EXPECT_FAULT((void)(opaque(0) * inf), "Domain");
    EXPECT_FAULT((void)(minus_inf * opaque(-0.0)), "Domain");
    EXPECT_FAULT((void)(inf - inf), "Domain");
    EXPECT_FAULT((void)(minus_inf + inf), "Domain");
    EXPECT_FAULT((void)(opaque(0) / opaque(-0.0)), "Domain");
    EXPECT_FAULT((void)(minus_inf / inf), "Domain");
}

TEST(ExtDeathTest, OrderedComparisonWithNanIsDomain) {
    EXPECT_FAULT((void)(opaque(kNan) > opaque(1)), "Domain");
    EXPECT_FAULT((void)(opaque(1) > opaque(kMinusNan)), "Domain");
    EXPECT_FAULT((void)(opaque(kNan) > opaque(kNan)), "Domain");
    // An encoding the x87 rejects (an unnormal) compares as a NaN does.
    EXPECT_FAULT((void)(bits(0x3FFF, 1) > opaque(0)), "Domain");
}

TEST(ExtDeathTest, FiniteOverZeroIsDivideByZero) {
    EXPECT_FAULT((void)(opaque(1) / opaque(0)), "Divide by 0");
    EXPECT_FAULT((void)(opaque(kMinusDenormal) / opaque(-0.0)), "Divide by 0");  // a denormal too
}

TEST(ExtDeathTest, BeyondExtendedOrBeyondDoubleIsOverflow) {
    const ext big = opaque(kLdblMax), minus_big = bits(0xFFFE, ~0ULL);
    EXPECT_FAULT((void)(big * opaque(2)), "Overflow");
    EXPECT_FAULT((void)(big + big), "Overflow");
    EXPECT_FAULT((void)(minus_big - big), "Overflow");
    EXPECT_FAULT((void)(opaque(1) / opaque(kDenormal)), "Overflow");
    // The largest finite plus half its last place is a tie, to even upwards.
    EXPECT_FAULT((void)(big + bits(0x7FBE, 1ULL << 63)), "Overflow");
    // Finite in extended, too large for the double it is stored in.
    EXPECT_FAULT(rt::to_real(opaque(1e300) * opaque(1e300)), "Overflow");
    EXPECT_FAULT(rt::to_real(opaque(-DBL_MAX) - opaque(DBL_MAX)), "Overflow");
    // DBL_MAX plus half its last place is a tie; to even is upwards, to 2^1024.
    EXPECT_FAULT(rt::to_real(opaque(DBL_MAX) + opaque(0x1p970)), "Overflow");
}

// None of these may fault.
TEST(Ext, NoFaultWhereTheCoprocessorIsQuiet) {
    const ext inf = opaque(kInf), minus_inf = opaque(-HUGE_VAL);
    // An infinity divided by zero is an exact infinity, not a division by zero.
    ext r = inf / opaque(0);
    EXPECT_TRUE(is_inf(r) && !negative(r));
    r = minus_inf / opaque(0);
    EXPECT_TRUE(is_inf(r) && negative(r));
    // Infinities where the result is defined.
    EXPECT_TRUE(is_inf(inf + inf));
    EXPECT_TRUE(is_inf(inf - minus_inf));
    EXPECT_TRUE(is_inf(inf * opaque(-3)));
    EXPECT_TRUE(is_zero(opaque(5) / inf));
    EXPECT_TRUE(inf > opaque(DBL_MAX));
    // The largest finite plus less than half its last place stays finite.
    EXPECT_EQ((opaque(kLdblMax) + bits(0x7FBD, ~0ULL)).bits(), kLdblMax.bits());
    // Quiet NaNs pass through everything but an ordered comparison.
    EXPECT_TRUE(is_nan(opaque(kNan) * opaque(0)));
    EXPECT_TRUE(is_nan(inf * opaque(kNan)));
    EXPECT_TRUE(is_nan(opaque(kNan) - opaque(kNan)));
    EXPECT_TRUE(is_nan(opaque(kNan) / opaque(0)));
    EXPECT_TRUE(is_nan(opaque(0) / opaque(kNan)));
    EXPECT_TRUE(is_nan(inf / opaque(kNan)));
    EXPECT_TRUE(std::isnan(rt::to_real(opaque(kNan) + opaque(1))));
    // Stores: infinities as they are, DBL_MAX plus less than half a place
    // rounds to DBL_MAX, tiny values to subnormals or zero (underflow is
    // masked).
    EXPECT_TRUE(std::isinf(rt::to_real(minus_inf)));
    EXPECT_EQ(rt::to_real(opaque(DBL_MAX) + opaque(0x1p969)), DBL_MAX);
    EXPECT_EQ(rt::to_real(opaque(DBL_MAX) + opaque(1)), DBL_MAX);
    EXPECT_EQ(rt::to_real(opaque(-DBL_MAX) * (opaque(1) + opaque(0x1p-60))), -DBL_MAX);
    EXPECT_EQ(rt::to_real(opaque(DBL_MIN) / opaque(4)), DBL_MIN / 4);
    const double z = rt::to_real(opaque(-1e-300) * opaque(1e-300));
    EXPECT_TRUE(z == 0 && std::signbit(z));
    EXPECT_TRUE(is_zero(opaque(kLdblMin) * opaque(kLdblMin)));
    // Extended range beyond the double's, with no store in between.
    EXPECT_EQ(rt::to_real((opaque(1e300) * opaque(1e300)) / opaque(1e300)), 1e300);
}

// A NaN operand comes out as it went in, sign included, whichever side it
// is on and whatever the other operand is.
TEST(Ext, NanKeepsItsSign) {
    const ext others[] = {1.5, 0.0, -0.0, kInf, -HUGE_VAL, -2.0, kDenormal};
    for (const ext nan : {kNan, kMinusNan}) {
        for (const ext other : others) {
            const ext n = opaque(nan), x = opaque(other);
            const ext results[] = {n + x, x + n, n - x, x - n, n * x, x * n, n / x, x / n};
            for (const ext r : results) {
                SCOPED_TRACE(testing::Message() << "nan sign " << negative(nan) << " other " << std::hex
                                                << other.bits().sign_exp << " " << other.bits().mant);
                EXPECT_EQ(r.bits(), nan.bits());
            }
            const double stored = rt::to_real(n + x);
            EXPECT_TRUE(std::isnan(stored));
            EXPECT_EQ(std::signbit(stored), negative(nan));
        }
    }
}

// Each widening constructor is exact: the bits of the value it stands for.
TEST(Ext, WideningIsExact) {
    const struct {
        ext value;
        X80 bits;
    } cases[] = {
        {ext(1), {1ULL << 63, 0x3FFF}},
        {ext(std::int16_t{-3}), {3ULL << 62, 0xC000}},
        {ext(0.5f), {1ULL << 63, 0x3FFE}},
        {ext(-2.0f), {1ULL << 63, 0xC000}},
        {ext(0x1p-1074), {1ULL << 63, 0x3FFF - 1074}},  // the smallest subnormal double, normal here
        {ext(DBL_MAX), {~0ULL << 11, 0x43FE}},
        {ext(-0.0), {0, 0x8000}},
        {ext(0.0f), {0, 0x0000}},
        {ext(-HUGE_VALF), {1ULL << 63, 0xFFFF}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.value.bits(), c.bits) << std::hex << c.bits.sign_exp << " " << c.bits.mant;
    }
}

}  // namespace
