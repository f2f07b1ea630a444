// The x87 80-bit extended format in software, on the bits of rt::X80: the
// four arithmetic operations, the ordered comparison, the conversions from
// doubles, floats and integers and the rounding to a double, each giving
// bit for bit what the x87 gives with round to nearest, 64-bit precision and
// every exception masked (the program's own faults are decided before and
// after each operation, in faulting_ext.h).  Only integer arithmetic is used.
//
// Rules the x87 follows and this code reproduces (each checked against the
// x87 itself by the differential test):
//   - results round to nearest, ties to even, at 64 bits; results below the
//     normal range become extended denormals rounded once at their own
//     position (gradual underflow), and 1p-16445 / 2 -> +0;
//   - an exact zero sum is +0 unless both addends are -0:
//     x - x -> +0, (-0) + (-0) -> -0, (-0) - (+0) -> -0;
//   - a NaN operand comes out quieted (bit 62 set), with its sign and
//     payload; of two NaNs the quiet one wins over a signaling one, else the
//     larger significand, and with equal significands the positive one:
//       (-qnan 0xC...01) + (+qnan 0xC...02) -> +qnan 0xC...02
//       (+snan 0x8...02) + (-qnan 0xC...01) -> -qnan 0xC...01
//       (-qnan 0xC...01) * (+qnan 0xC...01) -> +qnan 0xC...01
//   - an invalid operation (0 * inf, inf - inf, 0 / 0, inf / inf) and any
//     operation on an encoding the x87 rejects (an unnormal, a pseudo-NaN or
//     pseudo-infinity, whose integer bit is clear) gives the real
//     indefinite, sign 1, mantissa 0xC000000000000000;
//   - x / 0 for a finite non-zero x is an infinity of the sign of the
//     quotient; a pseudo-denormal (biased exponent 0, integer bit set) is
//     read as the normal number it equals.
#pragma once

#include <bit>
#include <cstdint>
#include <utility>

#include "runtime/numeric/bits.h"

namespace rt::soft {

// ---- Classification.  An encoding the x87 rejects counts as a NaN, as the
// x87's own comparison sees it (unordered).

// A biased exponent of 1..0x7FFE with the integer bit clear: an unnormal.
constexpr bool is_unnormal(X80 x) {
    return static_cast<unsigned>(x.biased_exp() - 1) < kX80ExpMax - 1 && (x.mant & kX80IntegerBit) == 0;
}
// An unnormal, a pseudo-NaN or a pseudo-infinity.
constexpr bool is_unsupported(X80 x) {
    return is_unnormal(x) || (x.biased_exp() == kX80ExpMax && (x.mant & kX80IntegerBit) == 0);
}
constexpr bool is_inf(X80 x) { return x.biased_exp() == kX80ExpMax && x.mant == kX80IntegerBit; }
constexpr bool is_nan(X80 x) { return is_unsupported(x) || (x.biased_exp() == kX80ExpMax && x.mant != kX80IntegerBit); }
constexpr bool is_finite(X80 x) { return x.biased_exp() != kX80ExpMax && !is_unnormal(x); }
constexpr bool is_zero(X80 x) { return x.biased_exp() == 0 && x.mant == 0; }
constexpr bool sign(X80 x) { return x.negative(); }

// ---- Arithmetic, rounded as described above.
X80 add(X80 x, X80 y);
X80 sub(X80 x, X80 y);
X80 mul(X80 x, X80 y);
X80 div(X80 x, X80 y);

// ---- The common case inline: normal operands and a normal result, where
// no fault can arise.  Each try_ function computes the exact result into
// `r` and returns true, or returns false and leaves the case (zeros,
// denormals, infinities, NaNs, a result out of the normal range, addends
// 64 or more binades apart) to the functions above.  Measured with
// callgrind on the long KORVEN1 session (10,000 tabulations): the whole run
// took 375 million instructions with the out-of-line functions only, 325
// million with these, and 296 million with the x87 doing the arithmetic.

namespace detail {

// A biased exponent of 1..0x7FFE with the integer bit set, for both.
constexpr bool are_normal(X80 x, X80 y) {
    const auto in_range = [](X80 v) { return static_cast<unsigned>(v.biased_exp() - 1) < kX80ExpMax - 1; };
    return ((x.mant & y.mant) & kX80IntegerBit) != 0 && in_range(x) && in_range(y);
}

// Rounds sig, with `rest` the bits below its last place (2^63 is one
// half), to nearest even; a carry out of sig moves to the next binade.
constexpr void round_nearest_even(std::uint64_t& sig, std::uint64_t rest, int& biased) {
    if (rest > kX80IntegerBit || (rest == kX80IntegerBit && (sig & 1) != 0)) {
        if (++sig == 0) {
            sig = kX80IntegerBit;
            ++biased;
        }
    }
}

constexpr bool pack_normal(bool negative, std::uint64_t sig, int biased, X80& r) {
    if (static_cast<unsigned>(biased - 1) >= kX80ExpMax - 1) return false;  // denormal or overflow
    r = {sig, static_cast<std::uint16_t>((negative ? kX80SignBit : 0) | biased)};
    return true;
}

}  // namespace detail

// x + y, or x - y with `subtract`.  The addends are at most 63 binades
// apart, so the exact sum fits in 128 bits: x's significand over y's
// shifted one, y's shifted-out bits in a second word.
inline bool try_add(X80 x, X80 y, bool subtract, X80& r) {
    if (!detail::are_normal(x, y)) return false;
    int ex = x.biased_exp(), ey = y.biased_exp();
    bool nx = x.negative(), ny = y.negative() != subtract;
    std::uint64_t mx = x.mant, my = y.mant;
    if (ex < ey) {
        std::swap(ex, ey);
        std::swap(nx, ny);
        std::swap(mx, my);
    }
    const int d = ex - ey;
    if (d >= 64) return false;
    const std::uint64_t shifted = my >> d;
    const std::uint64_t out = (my << 1) << (63 - d);  // the bits shifted out, at the top
    std::uint64_t sig, rest;
    int biased = ex;
    bool negative = nx;
    if (nx == ny) {
        // A sum of two significands of [2^63, 2^64): a carry at most.
        sig = mx + shifted;
        rest = out;
        if (sig < mx) {
            // rest >> 1 drops nothing: bit 0 of `out` is always clear.
            rest = (sig << 63) | (rest >> 1);
            sig = (sig >> 1) | kX80IntegerBit;
            ++biased;
        }
    } else if (d >= 2) {
        // A difference above 2^62: one bit of normalisation at most.
        sig = mx - shifted - (out != 0 ? 1 : 0);
        rest = 0 - out;
        if ((sig & kX80IntegerBit) == 0) {
            sig = (sig << 1) | (rest >> 63);
            rest <<= 1;
            --biased;
        }
    } else {
        // One binade apart or none: cancellation of any depth, exactly.
        u128 s = (u128{mx} << 64) - ((u128{shifted} << 64) | out);
        if (mx < shifted) {
            s = 0 - s;
            negative = ny;
        }
        if (s == 0) {  // exact cancellation: +0 in round to nearest
            r = {0, 0};
            return true;
        }
        const int lz = clz128(s);
        s <<= lz;
        sig = static_cast<std::uint64_t>(s >> 64);
        rest = static_cast<std::uint64_t>(s);
        biased -= lz;
    }
    detail::round_nearest_even(sig, rest, biased);
    return detail::pack_normal(negative, sig, biased, r);
}

inline bool try_mul(X80 x, X80 y, X80& r) {
    if (!detail::are_normal(x, y)) return false;
    const u128 p = u128{x.mant} * y.mant;  // 2^126 <= p < 2^128
    auto sig = static_cast<std::uint64_t>(p >> 64);
    auto rest = static_cast<std::uint64_t>(p);
    int biased = x.biased_exp() + y.biased_exp() - kX80Bias + 1;
    if ((sig & kX80IntegerBit) == 0) {
        sig = (sig << 1) | (rest >> 63);
        rest <<= 1;
        --biased;
    }
    detail::round_nearest_even(sig, rest, biased);
    return detail::pack_normal(x.negative() != y.negative(), sig, biased, r);
}

inline bool try_div(X80 x, X80 y, X80& r) {
    if (!detail::are_normal(x, y)) return false;
    const std::uint64_t mx = x.mant, my = y.mant;
    int biased = x.biased_exp() - y.biased_exp() + kX80Bias;
    // A quotient is never exactly halfway between two 64-bit significands
    // (that would take a divisor with a factor 2^64), so a remainder only
    // tells whether the quotient is above or below the half it lies near.
    std::uint64_t sig, rest, rem;
    if (mx >= my) {
        // The quotient is in [1, 2): 2^64 + q, whose last bit is the
        // rounding bit; the remainder puts it above or below.
        const std::uint64_t q = div128(mx - my, 0, my, rem);
        sig = kX80IntegerBit | (q >> 1);
        rest = ((q & 1) << 63) | (rem != 0 ? 1 : 0);
    } else {
        // In (1/2, 1): 64 bits of quotient, then the remainder against one
        // half of the divisor (rem > my - rem: above one half).
        sig = div128(mx, 0, my, rem);
        rest = rem > my - rem ? kX80IntegerBit | 1 : rem != 0 ? 1 : 0;
        --biased;
    }
    detail::round_nearest_even(sig, rest, biased);
    return detail::pack_normal(x.negative() != y.negative(), sig, biased, r);
}

// ---- Comparison: -0 equals +0, a NaN is unordered with everything.
enum class Order { less, equal, greater, unordered };
Order compare(X80 x, X80 y);
inline bool greater(X80 x, X80 y) { return compare(x, y) == Order::greater; }
inline bool less(X80 x, X80 y) { return compare(x, y) == Order::less; }
inline bool equal(X80 x, X80 y) { return compare(x, y) == Order::equal; }

// ---- Conversions to extended, all exact.

// An integer: 3 -> mant 0xC000000000000000, sign_exp 0x4000.
constexpr X80 from_uint64(std::uint64_t m, bool negative = false) {
    const std::uint16_t s = negative ? kX80SignBit : 0;
    if (m == 0) return {0, s};
    const int lz = std::countl_zero(m);
    return {m << lz, static_cast<std::uint16_t>(s | (kX80Bias + 63 - lz))};
}
constexpr X80 from_int64(std::int64_t i) {
    const std::uint64_t u = static_cast<std::uint64_t>(i);
    return from_uint64(i < 0 ? 0 - u : u, i < 0);
}
constexpr X80 from_int32(std::int32_t i) { return from_int64(i); }
constexpr X80 from_int16(std::int16_t i) { return from_int64(i); }

// A binary floating-point value with `frac_bits` fraction bits and
// exponent bias `bias`, from its sign, biased exponent and fraction.  A
// signaling NaN is quieted, as the x87 does when it loads one.
constexpr X80 from_binary(bool negative, int exp, std::uint64_t frac, int frac_bits, int exp_max, int bias) {
    const std::uint16_t s = negative ? kX80SignBit : 0;
    if (static_cast<unsigned>(exp - 1) < static_cast<unsigned>(exp_max - 1))  // a normal number
        return {kX80IntegerBit | (frac << (63 - frac_bits)), static_cast<std::uint16_t>(s | (exp - bias + kX80Bias))};
    if (exp == exp_max) {
        if (frac == 0) return {kX80IntegerBit, static_cast<std::uint16_t>(s | kX80ExpMax)};
        return {kX80IntegerBit | kX80QuietBit | (frac << (63 - frac_bits)), static_cast<std::uint16_t>(s | kX80ExpMax)};
    }
    if (frac != 0) {
        // A subnormal: frac * 2^(1 - bias - frac_bits), normalised.
        const int lz = std::countl_zero(frac);
        return {frac << lz, static_cast<std::uint16_t>(s | (kX80Bias + 64 - bias - frac_bits - lz))};
    }
    return {0, s};  // a zero
}

// A double: 1.5 -> mant 0xC000000000000000, sign_exp 0x3FFF.
constexpr X80 from_double(double d) {
    const std::uint64_t b = bits_of(d);
    return from_binary((b & kDoubleSignBit) != 0, biased_exp_of(b), b & kDoubleFractionMask, kDoubleFractionBits,
                       kDoubleExpMax, kDoubleBias);
}

// A float: 0.5f -> mant 0x8000000000000000, sign_exp 0x3FFE.
constexpr X80 from_float(float f) {
    const std::uint32_t b = std::bit_cast<std::uint32_t>(f);
    return from_binary((b >> 31) != 0, static_cast<int>((b >> 23) & 0xFF), b & ((1U << 23) - 1), 23, 0xFF, 127);
}

// ---- Rounding to a double, to nearest with ties to even; below the normal
// range to a subnormal or zero, beyond DBL_MAX to an infinity.  A NaN keeps
// its sign and the top 52 bits of its fraction, quieted; an unsupported
// encoding gives the double's indefinite, 0xFFF8000000000000.
double to_double(X80 x);

namespace detail {

// The double's bits below the sign from a significand already rounded to
// 53 bits (2^52 .. 2^53) and a biased exponent of 1 or more: added to the
// exponent field less one, sig places the integer bit, and a carry to 2^53
// moves on to the next binade.  At or above kDoubleInfinityBits when the
// rounding went beyond DBL_MAX.
constexpr std::uint64_t double_bits(std::uint64_t sig, int biased) {
    return (static_cast<std::uint64_t>(biased - 1) << kDoubleFractionBits) + sig;
}

// The bits kept of a significand, rounded to nearest even by the bits cut
// off below them (`rest`, in which `half` is one half of the last kept).
// No branch on the bits: on random values they are unpredictable.
constexpr std::uint64_t round_cut(std::uint64_t kept, std::uint64_t rest, std::uint64_t half) {
    return kept + (static_cast<std::uint64_t>(rest > half) | (static_cast<std::uint64_t>(rest == half) & kept & 1));
}

}  // namespace detail

// The same where the double is normal: x normal within the double's
// exponent range, not rounding up beyond DBL_MAX (no store fault).
inline bool try_to_double(X80 x, double& d) {
    constexpr int kDrop = 63 - kDoubleFractionBits;
    const int biased = x.biased_exp() - kX80Bias + kDoubleBias;
    if (static_cast<unsigned>(biased - 1) >= kDoubleExpMax - 1 || (x.mant & kX80IntegerBit) == 0) return false;
    const std::uint64_t sig = detail::round_cut(x.mant >> kDrop, x.mant & ((1ULL << kDrop) - 1), 1ULL << (kDrop - 1));
    const std::uint64_t bits = detail::double_bits(sig, biased);
    if (bits >= kDoubleInfinityBits) return false;  // rounded up beyond DBL_MAX
    d = double_of(bits | (x.negative() ? kDoubleSignBit : 0));
    return true;
}

}  // namespace rt::soft
