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

namespace detail {

// The bits of the 192-bit product below the significand's 64.
inline constexpr int kNearRestBits = 128;

// m * 10^k for |k| <= kPow10Near as the 192-bit product of m (normalised) and the
// 128-bit power: (w + d) * 2^exp2, w's top bit set, 0 <= d < 2^65.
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

// Every case but the quick one below.
X80 decimal_to_x80_general(bool negative, std::uint64_t m, long k);

// The same with every rounding decided the exact way, by the big-integer
// comparison with the midpoint: what the quick way falls back on, so the
// tests can check it on every exponent.
X80 decimal_to_x80_exact(bool negative, std::uint64_t m, long k);

}  // namespace detail

// The usual numbers, those of the double range (m != 0, |k| <= kPow10Near),
// rounded to extended: the value rounds to (c + up) * 2^(top - 63), c's top
// bit set, up 0 or 1 (c + up may be 2^64).  One product, and no branch on
// the rounding bits unless they lie within the product's error of the
// half; returns false there, and the general way then decides.  (These
// values are all normal extended ones, far from its limits: the reader
// takes c and up straight on to a double.)
inline bool decimal_to_x80_near(std::uint64_t m, long k, std::uint64_t& c, std::uint64_t& up, int& top) {
    const detail::NearApprox a = detail::approximate_near(m, k);
    constexpr std::uint64_t kHalf = 1ULL << 63;
    const std::uint64_t r = a.w[1];
    if (a.exact) {
        // Above the half, or on it with more below or an odd c: up.
        up = static_cast<std::uint64_t>(r > kHalf) |
             (static_cast<std::uint64_t>(r == kHalf) & (static_cast<std::uint64_t>(a.w[0] != 0) | a.w[2]));
    } else {
        // At or above the half the value is above it (it is above w); below
        // it by more than 2^65 > d, below.
        if (r - (kHalf - 2) < 2) return false;
        up = r >> 63;
    }
    c = a.w[2];
    top = a.exp2 + detail::kNearRestBits + 63;
    return true;
}

// m * 10^k correctly rounded to extended, with the sign bit set when
// negative (a zero keeps it too).  A value that rounds beyond the largest
// finite extended comes back as an infinity; what that means is the
// caller's to decide.  Any m and any k.  The usual numbers are done
// inline (decimal_to_x80_near).
inline X80 decimal_to_x80(bool negative, std::uint64_t m, long k) {
    std::uint64_t c, up;
    int top;
    if (m == 0 || k < -detail::kPow10Near || k > detail::kPow10Near || !decimal_to_x80_near(m, k, c, up, top))
        return detail::decimal_to_x80_general(negative, m, k);
    const std::uint64_t sig = c + up;
    const int carry = sig < c ? 1 : 0;  // all ones, rounded up
    return {sig | (static_cast<std::uint64_t>(carry) << 63), sign_exp_of(negative, top + carry + kX80Bias)};
}

}  // namespace rt
