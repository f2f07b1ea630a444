// Extended arithmetic: each fault at the one operation that raises it, and
// no fault anywhere else.
#include "runtime/numeric/faulting_ext.h"

#include <gtest/gtest.h>

#include <cfenv>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>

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

// A fault goes to the handler installed in its place; the default report
// is only the handler the console (or fault_expect.h) installs.
TEST(FaultHook, HandsEachFaultToTheInstalledHandler) {
    struct Raised {
        rt::Fault kind;
    };
    const rt::FaultHandler old = rt::set_fault_handler([](rt::Fault f) { throw Raised{f}; });
    const struct {
        ext (*op)();
        rt::Fault kind;
    } cases[] = {
        {[] { return opaque(0.0) * kInf; }, rt::Fault::domain},
        {[] { return opaque(1.0) / 0.0; }, rt::Fault::divide_by_zero},
        {[] { return opaque(kLdblMax) * 2.0; }, rt::Fault::overflow},
        {[] { return ext(rt::to_real(opaque(kLdblMax))); }, rt::Fault::overflow},
    };
    for (const auto& c : cases) {
        try {
            (void)c.op();
            ADD_FAILURE() << "no fault for case " << static_cast<int>(c.kind);
        } catch (const Raised& r) {
            EXPECT_EQ(r.kind, c.kind);
        }
    }
    EXPECT_NE(rt::set_fault_handler(old), nullptr);
}

#if KORVEN_LDBL_IS_X87 && defined(__x86_64__)
// The fault decisions against the exceptions the x87 itself flags for the
// same operation (masked, so it only records them): the decisions on the
// x87's long double and on the software's bits must both name the fault
// the x87 signals, and no fault where it signals none.
TEST(ExtFaults, AgreeWithTheX87Flags) {
    using rt::detail::Op;
    const long double inf = std::numeric_limits<long double>::infinity();
    const long double nan = std::numeric_limits<long double>::quiet_NaN();
    const long double big = std::numeric_limits<long double>::max();
    const struct {
        Op op;
        long double x, y;
        int flag;  // what the x87 signals
    } cases[] = {
        {Op::mul, 0.0L, inf, FE_INVALID},
        {Op::mul, -inf, 0.0L, FE_INVALID},
        {Op::add, inf, -inf, FE_INVALID},
        {Op::sub, inf, inf, FE_INVALID},
        {Op::div, 0.0L, -0.0L, FE_INVALID},
        {Op::div, inf, -inf, FE_INVALID},
        {Op::div, 1.0L, 0.0L, FE_DIVBYZERO},
        {Op::div, -3.0L, -0.0L, FE_DIVBYZERO},
        {Op::mul, big, 2.0L, FE_OVERFLOW},
        {Op::add, big, big, FE_OVERFLOW},
        {Op::div, big, 0.5L, FE_OVERFLOW},
        {Op::sub, -big, big, FE_OVERFLOW},
        {Op::div, inf, 0.0L, 0},
        {Op::div, nan, 0.0L, 0},
        {Op::mul, nan, inf, 0},
        {Op::add, inf, inf, 0},
        {Op::mul, big, 0.5L, 0},
        {Op::div, 1.0L, inf, 0},
        {Op::sub, nan, nan, 0},
    };
    const auto fault_of = [](Op op, auto x, auto y, auto r) -> int {
        using rt::detail::operand_fault;
        const std::optional<rt::Fault> f = op == Op::add   ? operand_fault<Op::add>(x, y)
                                           : op == Op::sub ? operand_fault<Op::sub>(x, y)
                                           : op == Op::mul ? operand_fault<Op::mul>(x, y)
                                                           : operand_fault<Op::div>(x, y);
        if (f) return *f == rt::Fault::domain ? FE_INVALID : FE_DIVBYZERO;
        return rt::detail::overflows(r, x, y) ? FE_OVERFLOW : 0;
    };
    for (const auto& c : cases) {
        const volatile long double x = c.x, y = c.y;
        std::feclearexcept(FE_ALL_EXCEPT);
        const long double r = c.op == Op::add ? x + y : c.op == Op::sub ? x - y : c.op == Op::mul ? x * y : x / y;
        const int flagged = std::fetestexcept(FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW);
        SCOPED_TRACE(testing::Message() << static_cast<int>(c.op) << ": " << c.x << ", " << c.y);
        EXPECT_EQ(flagged, c.flag);
        EXPECT_EQ(fault_of(c.op, c.x, c.y, r), c.flag);
        EXPECT_EQ(fault_of(c.op, rt::x80_of(c.x), rt::x80_of(c.y), rt::x80_of(r)), c.flag);
    }
}

// The ordered comparison: the x87's own (fcomi, as the x87 path's "x > y"
// compiles under GCC; Clang's quiet fucomi would flag nothing) flags an
// invalid operation exactly where an operand is a NaN, and the decision
// agrees on both forms.
TEST(ExtFaults, OrderedComparisonAgreesWithTheX87Flag) {
    const long double inf = std::numeric_limits<long double>::infinity();
    const long double nan = std::numeric_limits<long double>::quiet_NaN();
    const struct {
        long double x, y;
        int flag;
    } cases[] = {
        {nan, 1.0L, FE_INVALID}, {1.0L, -nan, FE_INVALID}, {nan, nan, FE_INVALID}, {-inf, nan, FE_INVALID},
        {inf, 1.0L, 0},          {-0.0L, 0.0L, 0},         {1.0L, 2.0L, 0},
    };
    for (const auto& c : cases) {
        const volatile long double vx = c.x, vy = c.y;
        const long double x = vx, y = vy;
        std::feclearexcept(FE_ALL_EXCEPT);
        asm volatile("fcomi %%st(1), %%st" : : "t"(x), "u"(y) : "cc");
        const int flagged = std::fetestexcept(FE_INVALID);
        SCOPED_TRACE(testing::Message() << c.x << " > " << c.y);
        EXPECT_EQ(flagged, c.flag);
        EXPECT_EQ(rt::detail::unordered(c.x, c.y) ? FE_INVALID : 0, c.flag);
        EXPECT_EQ(rt::detail::unordered(rt::x80_of(c.x), rt::x80_of(c.y)) ? FE_INVALID : 0, c.flag);
    }
}

// The store to a double: the x87 flags an overflow exactly where a finite
// value rounds beyond DBL_MAX, and the decision agrees on both forms.
TEST(ExtFaults, StoreOverflowAgreesWithTheX87Flag) {
    const long double half_unit_above = static_cast<long double>(DBL_MAX) + std::ldexp(1.0L, 970);  // a tie: up
    const struct {
        long double x;
        bool overflow;
    } cases[] = {
        {static_cast<long double>(DBL_MAX), false},
        {std::nextafter(half_unit_above, 0.0L), false},
        {half_unit_above, true},
        {-half_unit_above, true},
        {std::numeric_limits<long double>::max(), true},
        {std::numeric_limits<long double>::infinity(), false},
        {std::numeric_limits<long double>::quiet_NaN(), false},
        {1e-320L, false},
    };
    for (const auto& c : cases) {
        const volatile long double x = c.x;
        std::feclearexcept(FE_ALL_EXCEPT);
        const volatile double r = static_cast<double>(x);
        const bool flagged = std::fetestexcept(FE_OVERFLOW) != 0;
        SCOPED_TRACE(testing::Message() << c.x);
        EXPECT_EQ(flagged, c.overflow);
        EXPECT_EQ(rt::detail::store_overflows(static_cast<double>(r), c.x), c.overflow);
        EXPECT_EQ(rt::detail::store_overflows(rt::soft::to_double(rt::x80_of(c.x)), rt::x80_of(c.x)), c.overflow);
    }
}
#endif

}  // namespace
