// Decimal to extended: m * 10^k rounded once (to nearest, ties to even)
// into the x87 80-bit format, with integer arithmetic only, so the result
// does not depend on the platform's long double or its strtold.
//
//   (1, 0)       -> 1.0 (mant 0x8000000000000000, sign_exp 0x3FFF)
//   (5, -1)      -> 0.5 (mant 0x8000000000000000, sign_exp 0x3FFE)
//   (4, -4951)   -> 2^-16445, the smallest denormal (3.6e-4951)
//   (1, -4951)   -> 0: below half the smallest denormal
//   (2, 4932)    -> infinity: beyond the largest finite extended,
//                   1.18973149535723176502e4932
#pragma once

#include <bit>
#include <cstdint>

#include "runtime/numeric/bits.h"
#include "runtime/numeric/decimal_pow10.h"

namespace rt {

// The conversion is one ladder, each step taken only where the one before
// cannot decide:
//   1. the product of m and a 128-bit power of ten, 192 bits, for the
//      usual numbers (|k| <= kPow10Near, the double range): inline, here;
//   2. the 256-bit product of m * 5^r and a 128-bit power 10^(28q), for
//      any k (decimal_to_x80.cpp);
//   3. the exact way: the value compared with the half-way point between
//      two candidates, both as big integers (decimal_to_x80.cpp).
// A product is short of the value by less than two units of the 64 bits
// below its significand, so those bits decide the rounding unless they lie
// just below the half (about one value in 2^62); round_bit is that
// decision, for both products.  (decimal_to_double.h puts two steps in
// front for a reader that stores a double: an integer below 2^53 is a
// double as it is, and one 64x64-bit product, decimal_to_x80_for_double,
// decides the double of nearly every usual number without deciding its
// extended value.)

// A value rounded to extended and not yet packed: (c + up) * 2^(top - 63),
// c's top bit set, up 0 or 1 (c + up may be 2^64: the caller carries).
struct Unpacked {
    std::uint64_t c, up;
    int top;
};

namespace detail {

// The bits of the 192-bit product below the significand's 64.
inline constexpr int kNearRestBits = 128;

// The rounding of a product's significand c by the 64 bits below it, r,
// and whether any bit below r is set: up is 1 where the value rounds to
// c + 1 (above the half, or on it with more below or an odd c).  An exact
// product decides every case; one short of the value by less than two
// units of r decides all but r just below the half (r = 2^63 - 2 or
// 2^63 - 1: the value may lie on either side), where it returns false.
// No branch on the bits themselves: on random digits they are
// unpredictable.
inline bool round_bit(std::uint64_t c, std::uint64_t r, bool more, bool exact, std::uint64_t& up) {
    constexpr std::uint64_t kHalf = 1ULL << 63;
    if (exact) {
        up = static_cast<std::uint64_t>(r > kHalf) |
             (static_cast<std::uint64_t>(r == kHalf) & (static_cast<std::uint64_t>(more) | c));
        return true;
    }
    // At or above the half the value is above it (it is above the
    // product); below it by more than two units, below.
    if (r - (kHalf - 2) < 2) return false;
    up = r >> 63;
    return true;
}

// m * 10^k for |k| <= kPow10Near as the 192-bit product of m (normalised)
// and the 128-bit power: (w + d) * 2^exp2, w's top bit set, 0 <= d < 2^65.
struct NearApprox {
    std::uint64_t w[3];  // least significant first
    int exp2;
    bool exact;
};

inline NearApprox approximate_near(std::uint64_t m, long k) {
    const Pow10Row& row = kPow10NearRows[k + kPow10Near];
    const int z = std::countl_zero(m);
    const std::uint64_t n = m << z;
    const u128 lo = static_cast<u128>(n) * row.lo, hi = static_cast<u128>(n) * row.hi;
    const u128 mid = (lo >> 64) + static_cast<std::uint64_t>(hi);
    NearApprox a{{static_cast<std::uint64_t>(lo), static_cast<std::uint64_t>(mid),
                  static_cast<std::uint64_t>((hi >> 64) + (mid >> 64))},
                 row.exp2 - z,
                 row.exact};
    // Normalised without a branch: on random digits the top bit is set about
    // half the time, and a mispredicted jump costs more than the shifts.
    const unsigned shift = static_cast<unsigned>(1 - (a.w[2] >> 63));
    const std::uint64_t carry = shift;
    a.w[2] = (a.w[2] << shift) | ((a.w[1] >> 63) & carry);
    a.w[1] = (a.w[1] << shift) | ((a.w[0] >> 63) & carry);
    a.w[0] <<= shift;
    a.exp2 -= static_cast<int>(shift);
    return a;
}

// Steps 2 and 3 of the ladder, for any m and k (zero, and the results
// beyond the extended range, included).
X80 decimal_to_x80_wide(bool negative, std::uint64_t m, long k);

// The same with every rounding decided the exact way (step 3 alone), so
// the tests can check the steps before it on every exponent.
X80 decimal_to_x80_exact(bool negative, std::uint64_t m, long k);

}  // namespace detail

// Step 1: the usual numbers, m != 0 and |k| <= kPow10Near, rounded to
// extended; they are all normal extended values, far from its limits.
// False where the product cannot decide.  (The reader takes the result
// straight on to a double.)
inline bool decimal_to_x80_near(std::uint64_t m, long k, Unpacked& out) {
    const detail::NearApprox a = detail::approximate_near(m, k);
    out.c = a.w[2];
    out.top = a.exp2 + detail::kNearRestBits + 63;
    return detail::round_bit(a.w[2], a.w[1], a.w[0] != 0, a.exact, out.up);
}

// In front of step 1, for a reader that stores a double: the top 64 bits
// of the value from one 64x64-bit product, enough where they alone decide
// the double that the extended result rounds to.  Returns (c, 0, top) such
// that c * 2^(top - 63) rounds to that double, or false where it cannot
// tell (about one value in 500).
//
// Why it is enough: with n = m normalised and hi the power's top 64 bits,
// n * hi falls short of the 128 bits of the full product above its last 64
// by less than n < 2^64, so after normalising, the value's own top 64 bits
// are c, c + 1 or c + 2.  Rounding the extended result to a double gives
// (v + 0x3FF) >> 11 for those bits v (the round up of the extended step
// only matters where v's low 11 bits are 0x3FF or 0x400, the half of the
// double's last unit or just below it).  The three candidates round alike
// wherever c's low 11 bits lie outside 0x3FD to 0x400: below, v + 0x3FF
// stays under the next multiple of 2^11 for all three, above, all three
// cross it (a carry out of 64 bits included).  So the double is that of c,
// rounded to nearest with no tie left to break.
inline bool decimal_to_x80_for_double(std::uint64_t m, long k, Unpacked& out) {
    const detail::Pow10Row& row = detail::kPow10NearRows[k + detail::kPow10Near];
    const int z = std::countl_zero(m);
    const u128 p = static_cast<u128>(m << z) * row.hi;
    const std::uint64_t h = hi64(p), l = lo64(p);
    const unsigned shift = static_cast<unsigned>(1 - (h >> 63));  // h >= 2^62, as n and hi are >= 2^63
    out.c = (h << shift) | ((l >> 63) & shift);
    out.up = 0;
    out.top = row.exp2 - z - static_cast<int>(shift) + detail::kNearRestBits + 63;
    constexpr std::uint64_t kHalfUnit = 0x400, kUnitMask = 0x7FF;
    return ((out.c - (kHalfUnit - 3)) & kUnitMask) > 3;
}

// m * 10^k correctly rounded to extended, with the sign bit set when
// negative (a zero keeps it too).  A value that rounds beyond the largest
// finite extended comes back as an infinity; what that means is the
// caller's to decide.  Any m and any k.
inline X80 decimal_to_x80(bool negative, std::uint64_t m, long k) {
    Unpacked u;
    if (m == 0 || k < -detail::kPow10Near || k > detail::kPow10Near || !decimal_to_x80_near(m, k, u))
        return detail::decimal_to_x80_wide(negative, m, k);
    const std::uint64_t sig = u.c + u.up;
    const int carry = sig < u.c ? 1 : 0;  // all ones, rounded up
    return {sig | (static_cast<std::uint64_t>(carry) << 63), sign_exp_of(negative, u.top + carry + kX80Bias)};
}

}  // namespace rt
