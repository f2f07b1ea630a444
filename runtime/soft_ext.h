// The x87 80-bit extended format in software, on the bits of rt::X80: the
// four arithmetic operations, the ordered comparison, the conversions from
// doubles, floats and integers and the rounding to a double, each giving
// bit for bit what the x87 gives with round to nearest, 64-bit precision and
// every exception masked (the program's own faults are decided before and
// after each operation, in ext.h).  Only integer arithmetic is used.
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

#include "x80.h"

namespace rt::soft {

inline constexpr std::uint64_t kIntegerBit = 1ULL << 63;
inline constexpr std::uint64_t kQuietBit = 1ULL << 62;
inline constexpr std::uint16_t kSignBit = 0x8000;
inline constexpr X80 kIndefinite{kIntegerBit | kQuietBit, 0xFFFF};

// ---- Classification.  An encoding the x87 rejects counts as a NaN, as the
// x87's own comparison sees it (unordered).

// A biased exponent of 1..0x7FFE with the integer bit clear: an unnormal.
constexpr bool is_unnormal(X80 x) {
    return static_cast<unsigned>(x.biased_exp() - 1) < kX80ExpMax - 1 && (x.mant & kIntegerBit) == 0;
}
// An unnormal, a pseudo-NaN or a pseudo-infinity.
constexpr bool is_unsupported(X80 x) {
    return is_unnormal(x) || (x.biased_exp() == kX80ExpMax && (x.mant & kIntegerBit) == 0);
}
constexpr bool is_inf(X80 x) { return x.biased_exp() == kX80ExpMax && x.mant == kIntegerBit; }
constexpr bool is_nan(X80 x) { return is_unsupported(x) || (x.biased_exp() == kX80ExpMax && x.mant != kIntegerBit); }
constexpr bool is_finite(X80 x) { return x.biased_exp() != kX80ExpMax && !is_unnormal(x); }
constexpr bool is_zero(X80 x) { return x.biased_exp() == 0 && x.mant == 0; }
constexpr bool sign(X80 x) { return x.negative(); }

// ---- Arithmetic, rounded as described above.
X80 add(X80 x, X80 y);
X80 sub(X80 x, X80 y);
X80 mul(X80 x, X80 y);
X80 div(X80 x, X80 y);

// ---- Comparison: -0 equals +0, a NaN is unordered with everything.
enum class Order { less, equal, greater, unordered };
Order compare(X80 x, X80 y);
inline bool greater(X80 x, X80 y) { return compare(x, y) == Order::greater; }
inline bool less(X80 x, X80 y) { return compare(x, y) == Order::less; }
inline bool equal(X80 x, X80 y) { return compare(x, y) == Order::equal; }

// ---- Conversions to extended, all exact.

// An integer: 3 -> mant 0xC000000000000000, sign_exp 0x4000.
constexpr X80 from_uint64(std::uint64_t m, bool negative = false) {
    const std::uint16_t s = negative ? kSignBit : 0;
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
    const std::uint16_t s = negative ? kSignBit : 0;
    if (exp == exp_max) {
        if (frac == 0) return {kIntegerBit, static_cast<std::uint16_t>(s | kX80ExpMax)};
        return {kIntegerBit | kQuietBit | (frac << (63 - frac_bits)), static_cast<std::uint16_t>(s | kX80ExpMax)};
    }
    if (exp == 0) {
        if (frac == 0) return {0, s};
        // A subnormal: frac * 2^(1 - bias - frac_bits), normalised.
        const int lz = std::countl_zero(frac);
        return {frac << lz, static_cast<std::uint16_t>(s | (kX80Bias + 64 - bias - frac_bits - lz))};
    }
    return {kIntegerBit | (frac << (63 - frac_bits)), static_cast<std::uint16_t>(s | (exp - bias + kX80Bias))};
}

// A double: 1.5 -> mant 0xC000000000000000, sign_exp 0x3FFF.
constexpr X80 from_double(double d) {
    const std::uint64_t b = std::bit_cast<std::uint64_t>(d);
    return from_binary((b >> 63) != 0, static_cast<int>((b >> 52) & 0x7FF), b & ((1ULL << 52) - 1), 52, 0x7FF, 1023);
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

}  // namespace rt::soft
