// The software extended arithmetic against the x87 itself: every operation
// and conversion on seeded operands drawn to reach each class of value
// (binade edges, denormals, the largest finite, infinities, NaNs of both
// kinds and signs, exact ties, zeros of both signs, encodings the x87
// rejects), compared bit for bit, together with the fault each operation
// would raise in faulting_ext.h, held against the exceptions the x87 itself signals
// (its status flags).  The x87 runs under the control
// word a Linux process
// starts with, 0x037F: 64-bit precision, round to nearest, every exception
// masked, so its results are those of the program's 0x1332 wherever the
// program does not fault, and the real indefinite or an infinity where it
// does.
//
//   KORVEN_SOFT_EXT_PAIRS  operand pairs (or values) per test, default 10^7
//   KORVEN_SEED            the seed (see seed.h)
#include "runtime/numeric/soft_ext.h"

#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <optional>
#include <string>
#include <utility>

#include "env_count.h"
#include "first_failures.h"
#include "rng.h"
#include "runtime/numeric/faulting_ext.h"
#include "seed.h"

namespace {

using rt::X80;
namespace soft = rt::soft;

#if KORVEN_LDBL_IS_X87 && (defined(__x86_64__) || defined(__i386__))
constexpr bool kHaveX87 = true;
#else
constexpr bool kHaveX87 = false;
#endif

// Operand pairs per test; the sanitizer builds take fewer.
constexpr std::uint64_t kDefaultPairs = 10'000'000;
std::uint64_t pair_count() { return korven_test::env_count("KORVEN_SOFT_EXT_PAIRS", kDefaultPairs); }

#if KORVEN_LDBL_IS_X87
long double to_ld(X80 b) { return rt::long_double_of(b); }
X80 from_ld(long double x) { return rt::x80_of(x); }
#else
// Not called: the tests that take the x87 as the reference skip here.
long double to_ld(X80) { return 0; }
X80 from_ld(long double) { return {}; }
#endif

std::string hex(X80 b) {
    char s[40];
    std::snprintf(s, sizeof s, "%04x:%016llx", b.sign_exp, static_cast<unsigned long long>(b.mant));
    return s;
}
std::string hex(std::uint64_t u) {
    char s[24];
    std::snprintf(s, sizeof s, "%016llx", static_cast<unsigned long long>(u));
    return s;
}

std::uint16_t x87_control_word() {
#if defined(__x86_64__) || defined(__i386__)
    std::uint16_t cw = 0;
    asm volatile("fnstcw %0" : "=m"(cw));
    return cw;
#else
    return 0;
#endif
}

// Operands: a SplitMix64 stream shaped into the classes above.
class Gen : public korven_test::Rng {
public:
    using Rng::Rng;

    // One operand of any class.
    X80 operand() {
        const std::uint16_t sign = coin() ? 0x8000 : 0;
        switch (below(32)) {
        case 0:
        case 1:
        case 2:
        case 3: {  // any exponent, a normal significand
            const auto e = static_cast<std::uint16_t>(1 + below(0x7FFE));
            return {next() | rt::kX80IntegerBit, static_cast<std::uint16_t>(sign | e)};
        }
        case 4:
        case 5:
        case 6:
        case 7:
        case 8: {  // near 1, where the program computes
            const auto e = static_cast<std::uint16_t>(0x3FFF - 80 + below(160));
            return {next() | rt::kX80IntegerBit, static_cast<std::uint16_t>(sign | e)};
        }
        case 9:
        case 10: {  // the edges of a binade and of the exponent range
            static constexpr std::uint16_t kEdgeExp[] = {1,      2,      3,      64,     65,    0x3FFE,
                                                         0x3FFF, 0x4000, 0x7FFC, 0x7FFD, 0x7FFE};
            return {edge_mant(), static_cast<std::uint16_t>(sign | kEdgeExp[below(std::size(kEdgeExp))])};
        }
        case 11:
        case 12: {  // denormals, with any number of leading zeros
            const std::uint64_t m = (next() >> 1) >> below(63);
            return {m != 0 ? m : 1, sign};
        }
        case 13: {  // the extreme finite values
            static constexpr X80 kExtremes[] = {
                {1, 0}, {~0ULL >> 1, 0}, {rt::kX80IntegerBit, 1}, {~0ULL, 0x7FFE}, {rt::kX80IntegerBit, 0x7FFE}};
            X80 x = kExtremes[below(std::size(kExtremes))];
            x.sign_exp = static_cast<std::uint16_t>(x.sign_exp | sign);
            return x;
        }
        case 14:
        case 15:  // infinities
            return {rt::kX80IntegerBit, static_cast<std::uint16_t>(sign | 0x7FFF)};
        case 16:
        case 17:
        case 18:  // NaNs, quiet or signaling, with various payloads
            return nan(sign);
        case 19:
        case 20:
        case 21:  // zeros
            return {0, sign};
        case 22:
        case 23:
        case 24: {  // doubles, floats and integers, as the program makes them
            switch (below(3)) {
            case 0: return soft::from_double(std::bit_cast<double>(next()));
            case 1: return soft::from_float(std::bit_cast<float>(static_cast<std::uint32_t>(next())));
            default: return soft::from_int64(static_cast<std::int64_t>(next()) >> below(64));
            }
        }
        case 25:
        case 26: {  // few significant bits: exact products and quotients
            const std::uint64_t m = (next() | 1) << below(64);
            const auto e = static_cast<std::uint16_t>(0x3FFF - 40 + below(80));
            return {m | rt::kX80IntegerBit, static_cast<std::uint16_t>(sign | e)};
        }
        case 27: {  // encodings the x87 rejects, and pseudo-denormals it reads
            switch (below(4)) {
            case 0: return {next() & ~rt::kX80IntegerBit, static_cast<std::uint16_t>(sign | (1 + below(0x7FFE)))};
            case 1: return {next() & ~rt::kX80IntegerBit, static_cast<std::uint16_t>(sign | 0x7FFF)};
            default: return {next() | rt::kX80IntegerBit, sign};
            }
        }
        default: {  // any bits at all
            const std::uint64_t m = next();
            return {m, static_cast<std::uint16_t>(next())};
        }
        }
    }

    // A pair: independent, or the second made from the first to reach the
    // hard cases (cancellation, ties, alignment across the whole width,
    // equal values, NaNs with equal payloads).
    std::pair<X80, X80> pair() {
        const X80 x = operand();
        X80 y = operand();
        const int e = x.biased_exp();
        const bool finite = e != 0x7FFF;
        switch (below(12)) {
        case 0:  // within a few places of x, either sign: cancellation
            if (finite) y = {x.mant + static_cast<std::uint64_t>(below(7) - 3), x.sign_exp};
            break;
        case 1:  // x itself or its negation
            y = x;
            break;
        case 2: y = {x.mant, static_cast<std::uint16_t>(x.sign_exp ^ 0x8000)}; break;
        case 3:
        case 4: {  // an addend whose shifted-out bits are exactly one half
            const int d = 1 + below(66);
            if (!finite || e - d < 1) break;
            std::uint64_t m = next() | rt::kX80IntegerBit;
            if (d <= 64) {
                const std::uint64_t low = d == 64 ? ~0ULL : (1ULL << d) - 1;
                m = (m & ~low) | (1ULL << (d - 1)) | (d == 64 ? rt::kX80IntegerBit : 0);
            }
            y = {m, static_cast<std::uint16_t>((y.sign_exp & 0x8000) | (e - d))};
            break;
        }
        case 5: {  // any exponent difference, up to beyond the width
            const int d = below(140);
            if (finite && e - d >= 1)
                y = {next() | rt::kX80IntegerBit, static_cast<std::uint16_t>((y.sign_exp & 0x8000) | (e - d))};
            break;
        }
        case 6: {  // 3 * 2^k times an odd significand below 2^65 / 3: a product that is a tie
            const std::uint64_t m = rt::kX80IntegerBit | (next() % 0x2AAAAAAAAAAAAAAAULL) | 1;
            y = {m, y.sign_exp};
            break;
        }
        case 7:  // a NaN against a NaN with the same or a near payload
            if (finite) break;
            y = {x.mant ^ (below(4) == 0 ? rt::kX80QuietBit : static_cast<std::uint64_t>(below(2))),
                 static_cast<std::uint16_t>(x.sign_exp ^ (coin() ? 0x8000 : 0))};
            break;
        default: break;
        }
        if (coin()) return {y, x};
        return {x, y};
    }

    // A value at the edges of rounding to a double: ties and near ties at
    // the double's last place, for normal and subnormal doubles and at the
    // overflow threshold.
    X80 double_edge() {
        const std::uint16_t sign = coin() ? 0x8000 : 0;
        const int de = below(8) == 0 ? 2040 + below(10) : -70 + below(2130);  // the double's biased exponent
        const int shift = de >= 1 ? 11 : 12 - de;                             // bits dropped
        std::uint64_t m = next() | rt::kX80IntegerBit;
        if (shift < 64) {
            const std::uint64_t half = 1ULL << (shift - 1), low = (half << 1) - 1;
            static constexpr int kDelta[] = {0, 0, 1, -1, 2};
            m = (m & ~low) | (half + static_cast<std::uint64_t>(kDelta[below(std::size(kDelta))]));
            if (below(4) == 0) m |= ~low;  // all ones above: rounding up carries into the next binade
            if (below(4) == 0) m |= low;   // just below the next double
        }
        return {m, static_cast<std::uint16_t>(sign | (de - 1023 + rt::kX80Bias))};
    }

private:
    std::uint64_t edge_mant() {
        switch (below(6)) {
        case 0: return rt::kX80IntegerBit;
        case 1: return ~0ULL;
        case 2: return rt::kX80IntegerBit | 1;
        case 3: return ~0ULL - 1;
        case 4: return rt::kX80IntegerBit | (1ULL << below(63));
        default: return next() | rt::kX80IntegerBit;
        }
    }
    X80 nan(std::uint16_t sign) {
        std::uint64_t payload;
        switch (below(4)) {
        case 0: payload = next() & (rt::kX80QuietBit - 1); break;
        case 1: payload = static_cast<std::uint64_t>(below(3)); break;
        case 2: payload = (rt::kX80QuietBit - 1) ^ static_cast<std::uint64_t>(below(2)); break;
        default: payload = 1ULL << below(62); break;
        }
        const std::uint64_t quiet = coin() ? rt::kX80QuietBit : 0;
        if (quiet == 0 && payload == 0) payload = 1;  // a signaling NaN needs a payload
        return {rt::kX80IntegerBit | quiet | payload, static_cast<std::uint16_t>(sign | 0x7FFF)};
    }
};

// The fault faulting_ext.h raises before an operation, 0 for none, on either
// representation.
template <class V>
int fault_before(char op, V x, V y) {
    using rt::detail::Op;
    using rt::detail::operand_fault;
    const std::optional<rt::Fault> f = op == '+'   ? operand_fault<Op::add>(x, y)
                                       : op == '-' ? operand_fault<Op::sub>(x, y)
                                       : op == '*' ? operand_fault<Op::mul>(x, y)
                                                   : operand_fault<Op::div>(x, y);
    return f ? static_cast<int>(*f) : 0;
}

// What the x87 signals while it runs `op`: the exceptions it flags (all
// masked, so it only records them), as the codes of faulting_ext.h's faults.  The
// flags are read from the x87's status word itself (fnclex, fnstsw): with
// feclearexcept and fetestexcept around each of the ten million pairs the
// tests took more than twice as long, beyond their time limit under wine.
// The table tests of ext_test.cpp read the same flags through <cfenv>.
struct Signalled {
    int before = 0;         // invalid operation: Domain; zero divide: Divide by 0
    bool overflow = false;  // overflow
};
template <class F>
Signalled x87_signals(F op) {
    Signalled s;
#if defined(__x86_64__) || defined(__i386__)
    constexpr std::uint16_t kInvalid = 1u << 0, kZeroDivide = 1u << 2, kOverflow = 1u << 3;
    asm volatile("fnclex" ::: "memory");
    op();
    std::uint16_t status = 0;
    asm volatile("fnstsw %0" : "=m"(status)::"memory");
    if (status & kInvalid) s.before = static_cast<int>(rt::Fault::domain);
    if (status & kZeroDivide) s.before = static_cast<int>(rt::Fault::divide_by_zero);
    s.overflow = (status & kOverflow) != 0;
#else
    op();
#endif
    return s;
}

// Whether the x87's flags speak for the program on these operands.  It
// also flags an invalid operation for a signaling NaN and for an encoding
// it rejects; the program never holds either (its values come from
// doubles, integers and operations, which make neither), so there its
// flags say nothing about faulting_ext.h.
bool flags_apply(X80 x) { return !soft::is_unsupported(x) && !(soft::is_nan(x) && (x.mant & rt::kX80QuietBit) == 0); }

// The x87's operations, each on operands it cannot see at compile time.
using X87Op = long double (*)(long double, long double);
using SoftOp = X80 (*)(X80, X80);

struct Operation {
    char name;
    X87Op x87;
    SoftOp soft;
};

const Operation kOperations[] = {
    {'+', [](long double a, long double b) { return a + b; }, soft::add},
    {'-', [](long double a, long double b) { return a - b; }, soft::sub},
    {'*', [](long double a, long double b) { return a * b; }, soft::mul},
    {'/', [](long double a, long double b) { return a / b; }, soft::div},
};

class SoftExtDiff : public testing::Test {
protected:
    void SetUp() override {
        if (!kHaveX87) GTEST_SKIP() << "long double is not the x87 format here";
        ASSERT_EQ(x87_control_word(), 0x037F) << "the x87 must start masked, at 64 bits, to nearest";
    }
};

// One operation on one pair, both ways; a difference in the result, or
// between the faults the x87 signals and those faulting_ext.h would raise on either
// representation, is reported.
void check_operation(const Operation& op, X80 x, X80 y, korven_test::FirstFailures& bad) {
    const long double lx = to_ld(x), ly = to_ld(y);
    long double result = 0;
    const Signalled flagged = x87_signals([&] { result = op.x87(lx, ly); });
    const X80 want = from_ld(result);
    const X80 got = op.soft(x, y);
    const std::string what = hex(x) + " " + op.name + " " + hex(y);
    const int before_x87 = fault_before(op.name, lx, ly), before_got = fault_before(op.name, x, y);
    // The result is checked only where the operands raised nothing.
    const bool after_x87 = before_x87 == 0 && rt::detail::overflows(result, lx, ly);
    const bool after_got = before_got == 0 && rt::detail::overflows(got, x, y);
    const bool flags_speak = flags_apply(x) && flags_apply(y);
    const int before_want = flags_speak ? flagged.before : before_x87;
    const bool after_want = flags_speak ? flagged.overflow : after_x87;
    if (before_x87 != before_want || after_x87 != after_want)
        bad.add(what + ": the x87 flags fault " + std::to_string(before_want) + "/" + std::to_string(after_want) +
                ", the decisions on long double " + std::to_string(before_x87) + "/" + std::to_string(after_x87));
    // Where the inline case decides, faulting_ext.h checks nothing: no fault may be due.
    X80 fast;
    const bool decided = op.name == '+'   ? soft::try_add(x, y, false, fast)
                         : op.name == '-' ? soft::try_add(x, y, true, fast)
                         : op.name == '*' ? soft::try_mul(x, y, fast)
                                          : soft::try_div(x, y, fast);
    if (decided && (fast != want || before_want != 0 || after_want))
        bad.add(what + ": decided inline as " + hex(fast) + " where x87 gives " + hex(want) + " or a fault is due");
    if (want != got || before_want != before_got || after_want != after_got)
        bad.add(what + ": x87 " + hex(want) + " fault " + std::to_string(before_want) + "/" +
                std::to_string(after_want) + ", soft " + hex(got) + " fault " + std::to_string(before_got) + "/" +
                std::to_string(after_got));
}

void run_operation(const Operation& op, std::uint64_t salt) {
    const std::uint64_t seed = korven_test::test_seed() ^ salt;
    KORVEN_SEED_TRACE(korven_test::test_seed());
    Gen gen(seed);
    korven_test::FirstFailures bad;
    const std::uint64_t n = pair_count();
    for (std::uint64_t k = 0; k < n && !bad.full(); ++k) {
        const auto [x, y] = gen.pair();
        check_operation(op, x, y, bad);
    }
}

TEST_F(SoftExtDiff, Add) { run_operation(kOperations[0], 1); }
TEST_F(SoftExtDiff, Sub) { run_operation(kOperations[1], 2); }
TEST_F(SoftExtDiff, Mul) { run_operation(kOperations[2], 3); }
TEST_F(SoftExtDiff, Div) { run_operation(kOperations[3], 4); }

// The ordered comparisons, and the Domain fault of faulting_ext.h's ">" with a NaN.
TEST_F(SoftExtDiff, Compare) {
    KORVEN_SEED_TRACE(korven_test::test_seed());
    Gen gen(korven_test::test_seed() ^ 5);
    korven_test::FirstFailures bad;
    const std::uint64_t n = pair_count();
    for (std::uint64_t k = 0; k < n && !bad.full(); ++k) {
        const auto [x, y] = gen.pair();
        const long double lx = to_ld(x), ly = to_ld(y);
        const volatile long double vx = lx, vy = ly;
        bool greater = false;
        const bool invalid = x87_signals([&] { greater = vx > vy; }).before == static_cast<int>(rt::Fault::domain);
        const bool want[] = {greater, lx < ly, lx == ly};
        const bool got[] = {soft::greater(x, y), soft::less(x, y), soft::equal(x, y)};
        const bool fault_same = rt::detail::unordered(lx, ly) == invalid && rt::detail::unordered(x, y) == invalid;
        if (want[0] != got[0] || want[1] != got[1] || want[2] != got[2] || !fault_same)
            bad.add(hex(x) + " vs " + hex(y) + ": x87 >" + std::to_string(want[0]) + " <" + std::to_string(want[1]) +
                    " ==" + std::to_string(want[2]) + ", soft >" + std::to_string(got[0]) + " <" +
                    std::to_string(got[1]) + " ==" + std::to_string(got[2]) + (fault_same ? "" : ", fault differs"));
    }
}

// Rounding to a double: any operand, and values built at the double's
// rounding edges; also the Overflow fault of a store.
TEST_F(SoftExtDiff, ToDouble) {
    KORVEN_SEED_TRACE(korven_test::test_seed());
    Gen gen(korven_test::test_seed() ^ 6);
    korven_test::FirstFailures bad;
    const std::uint64_t n = pair_count();
    for (std::uint64_t k = 0; k < n && !bad.full(); ++k) {
        const X80 x = gen.coin() ? gen.operand() : gen.double_edge();
        const long double lx = to_ld(x);
        const volatile long double vx = lx;
        volatile double want = 0;
        const bool fault_due = x87_signals([&] { want = static_cast<double>(vx); }).overflow;
        const double got = soft::to_double(x);
        const auto want_bits = std::bit_cast<std::uint64_t>(static_cast<double>(want));
        const auto got_bits = std::bit_cast<std::uint64_t>(got);
        const bool fault_same =
            fault_due == rt::detail::store_overflows(want, lx) && fault_due == rt::detail::store_overflows(got, x);
        // Where the inline case decides, to_real() checks nothing.
        double fast;
        if (soft::try_to_double(x, fast) && (std::bit_cast<std::uint64_t>(fast) != want_bits || fault_due))
            bad.add("to double " + hex(x) + ": decided inline as " + hex(std::bit_cast<std::uint64_t>(fast)) +
                    " where x87 gives " + hex(want_bits) + " or a fault is due");
        if (want_bits != got_bits || !fault_same)
            bad.add("to double " + hex(x) + ": x87 " + hex(want_bits) + ", soft " + hex(got_bits) +
                    (fault_same ? "" : ", fault differs"));
    }
}

// Widening doubles, floats and integers of every width.
TEST_F(SoftExtDiff, Widening) {
    KORVEN_SEED_TRACE(korven_test::test_seed());
    Gen gen(korven_test::test_seed() ^ 7);
    korven_test::FirstFailures bad;
    const auto check = [&](const char* what, std::uint64_t bits, X80 want, X80 got) {
        if (want != got) bad.add(std::string(what) + " " + hex(bits) + ": x87 " + hex(want) + ", soft " + hex(got));
    };
    static constexpr std::int64_t kEdges[] = {0,         1,         -1,        INT16_MIN, INT16_MAX,
                                              INT32_MIN, INT32_MAX, INT64_MIN, INT64_MAX};
    for (std::int64_t i : kEdges)
        check("int64", static_cast<std::uint64_t>(i), from_ld(static_cast<long double>(i)), soft::from_int64(i));
    const std::uint64_t n = pair_count();
    for (std::uint64_t k = 0; k < n && !bad.full(); ++k) {
        const std::uint64_t r = gen.next();
        const int kind = static_cast<int>(k % 6);
        // Doubles of every class, subnormals, NaNs (signaling ones are
        // quieted by the load) and infinities included.
        std::uint64_t dbits = r;
        if (kind == 1) dbits &= 0x800FFFFFFFFFFFFFULL;                     // subnormal or zero
        if (kind == 2) dbits |= 0x7FF0000000000000ULL;                     // NaN or infinity
        if (kind == 3) dbits &= 0x8000000000000000ULL | (0xFFFULL << 40);  // short significands
        if (kind <= 3) {
            const volatile double d = std::bit_cast<double>(dbits);
            check("double", dbits, from_ld(static_cast<long double>(d)), soft::from_double(d));
        } else if (kind == 4) {
            auto fbits = static_cast<std::uint32_t>(r);
            if ((r >> 32) % 3 == 0) fbits |= 0x7F800000U;
            if ((r >> 32) % 3 == 1) fbits &= 0x807FFFFFU;
            const volatile float f = std::bit_cast<float>(fbits);
            check("float", fbits, from_ld(static_cast<long double>(f)), soft::from_float(f));
        } else {
            const std::int64_t i64 = static_cast<std::int64_t>(r) >> (r >> 58);
            const auto i32 = static_cast<std::int32_t>(r);
            const auto i16 = static_cast<std::int16_t>(r);
            const volatile std::uint64_t u = r >> (r % 64);
            check("int64", r, from_ld(static_cast<long double>(i64)), soft::from_int64(i64));
            check("int32", r, from_ld(static_cast<long double>(i32)), soft::from_int32(i32));
            check("int16", r, from_ld(static_cast<long double>(i16)), soft::from_int16(i16));
            check("uint64", u, from_ld(static_cast<long double>(u)), soft::from_uint64(u));
        }
    }
}

// The rules of the header comment, each on the example it gives.
TEST(SoftExt, DocumentedExamples) {
    const X80 one = soft::from_int64(1), minus_zero{0, 0x8000}, plus_zero{0, 0};
    const struct {
        X80 got, want;
    } cases[] = {
        {soft::sub(one, one), plus_zero},
        {soft::add(minus_zero, minus_zero), minus_zero},
        {soft::sub(minus_zero, plus_zero), minus_zero},
        {soft::add(minus_zero, plus_zero), plus_zero},
        {soft::div({1ULL << 63, 1}, soft::from_int64(1LL << 62)), {1ULL << 1, 0}},  // a denormal
        {soft::div({1, 0}, soft::from_int64(2)), plus_zero},                        // a tie to even: zero
        {soft::div({3, 0}, soft::from_int64(2)), {2, 0}},                           // 1.5 -> 2, even
        {soft::add({0xC000000000000001ULL, 0xFFFF}, {0xC000000000000002ULL, 0x7FFF}), {0xC000000000000002ULL, 0x7FFF}},
        {soft::add({0x8000000000000002ULL, 0x7FFF}, {0xC000000000000001ULL, 0xFFFF}), {0xC000000000000001ULL, 0xFFFF}},
        {soft::mul({0xC000000000000001ULL, 0xFFFF}, {0xC000000000000001ULL, 0x7FFF}), {0xC000000000000001ULL, 0x7FFF}},
        {soft::mul(soft::from_int64(0), {1ULL << 63, 0x7FFF}), rt::kX80Indefinite},
        {soft::add({0, 0x3FFF}, one), rt::kX80Indefinite},   // an unnormal
        {soft::mul({1ULL << 63, 0}, one), {1ULL << 63, 1}},  // a pseudo-denormal
        {soft::div(one, plus_zero), {1ULL << 63, 0x7FFF}},
    };
    for (const auto& c : cases) EXPECT_EQ(hex(c.got), hex(c.want));
}

}  // namespace
