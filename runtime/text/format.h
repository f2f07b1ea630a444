// Number formatting: the fixed-point and exponent forms of a double, and
// the decimal integer form, exactly as the program's tables show them.
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "runtime/numeric/bits.h"

namespace rt {

// Room for the longest text format_real() writes: a sign blank or "-", 40
// integer digits, ".", 6 decimals (below 1e40), or the 46-character
// exponent form above it.
inline constexpr std::size_t kRealTextMax = 64;

// Significant digits that are exact; later digits print as "0".
inline constexpr int kExactDigits = 18;

// Magnitude from which every real is written in exponent form, with one
// digit before the point and this many after it.
inline constexpr double kExponentFormFrom = 1e40;
inline constexpr int kExponentFormDecimals = 39;

// The most decimals and the widest integer field the buffer above holds.
inline constexpr int kMaxDecimals = 17;
inline constexpr int kMaxIntWidth = 40;

// Writes v into buf (not terminated) and returns the length; decimals is at
// most kMaxDecimals.  buf must have room for kRealTextMax bytes: the bytes
// after the text may be overwritten too (copies of fixed size are faster).
//
// The value is first rounded to 18 significant digits, then that decimal to
// `decimals` places, ties away from zero in both steps:
//   20.140625, 5 decimals         -> "20.14063"
//   1125899906842623.625, 6       -> "1125899906842623.630000"
//   1e30, 6                       -> "1000000000000000020000000000000.000000"
//   1e300, any                    -> "1.000000000000000050000000000000000000000e+300"
//   -0.0, 6                       -> "-0.000000"
//   +inf, NaN                     -> "+INF", "+NAN" / "-NAN" by the sign bit
// With `space`, a text that does not begin with "-" gets a blank before it
// (" 0.166531", " +INF").  No padding is ever added.
std::size_t format_real(char* buf, double v, bool space, int decimals);

namespace format_detail {

// The quick road of format_real, inline: for printf, where the decimals
// and the blank are constants of the format.  The other roads are in
// format.cpp.

// Zeros: |v| < kZeroBelow[d] writes "0." and d zeros.  The bound is 0.49 of
// the last decimal, below the half a unit where even the 18-digit rounding
// could carry into it (v >= 0.5 * 10^-d * (1 - 10^-17)).
inline constexpr auto kZeroBelow = [] {
    std::array<double, kMaxDecimals + 1> t{};
    double b = 0.49;
    for (auto& x : t) {
        x = b;
        b /= 10;
    }
    return t;
}();

// x < 10^8 as eight digit bytes, the first in the lowest byte: the two
// halves of four digits side by side in one word, then in each half the
// pairs, then in each pair the digits, all by multiplications by
// reciprocals that are exact in these ranges (y * 10486 >> 20 is y / 100
// for y < 10^4, z * 103 >> 10 is z / 10 for z < 100).
inline std::uint64_t eight_digits(std::uint32_t x) {
    const std::uint64_t halves = x / 10000 | static_cast<std::uint64_t>(x % 10000) << 32;
    const std::uint64_t hundreds = ((halves * 10486) >> 20) & (0x7FULL << 32 | 0x7FULL);
    const std::uint64_t pairs = (halves - 100 * hundreds) << 16 | hundreds;
    const std::uint64_t tens = ((pairs * 103) >> 10) & 0x000F000F000F000FULL;
    return (tens | (pairs - 10 * tens) << 8) + 0x3030303030303030ULL;
}

// n as `total` digits (at most 24) with the point before the last
// `decimals`; the bytes after the text are overwritten.
char* point_text(char* p, std::uint64_t n, int total, int decimals);

// The quick road: at most kQuickDigits digits shown, v normal.
inline constexpr int kQuickDigits = 15;
// |v| < kQuickBelow[d] keeps the digits shown at d decimals within
// kQuickDigits (10^(15 - d); none from d = 16).
inline constexpr auto kQuickBelow = [] {
    std::array<double, kMaxDecimals + 1> t{};
    double b = 1;
    for (int i = 0; i < kQuickDigits; ++i) b *= 10;
    for (std::size_t d = 0; d < t.size() && d <= kQuickDigits; ++d) {
        t[d] = b;
        b /= 10;  // exact: every power of ten up to 10^15 is a double
    }
    return t;
}();
// The fraction f in 64-bit fixed point, F = floor(f * 2^64): the quick
// road gives way for 1/2 - 2^-10 <= f < 1/2, F - kNearHalf < kNearHalfSpan.
inline constexpr std::uint64_t kHalf64 = 1ULL << 63;
inline constexpr std::uint64_t kNearHalfSpan = 1ULL << 54;
inline constexpr std::uint64_t kNearHalf = kHalf64 - kNearHalfSpan;
static_assert(kQuickDigits <= kExactDigits - 3, "the margin, 2^-10, must exceed half the grid, 10^-3 / 2");

// Digits of n (0 for 0): the bit length gives the count or one less.
inline int digits_of(std::uint64_t n) {
    const int t = (64 - std::countl_zero(n | 1)) * 1233 >> 12;  // floor(bits * log10 2)
    return t + static_cast<int>(n >= kPow10[static_cast<std::size_t>(t)]);
}

// v * 10^d = I + f for v = m * 2^-s (3 <= s <= 127), d <= 15: I, and the
// top 64 bits of the fraction f, F = floor(f * 2^64).  v's own fraction,
// m mod 2^s, is exact in 128-bit fixed point; times 10^d (below 2^50) its
// integer part is I's last digits and the word below it F.
struct Scaled {
    std::uint64_t i;
    std::uint64_t f;
};
inline Scaled scale_by_pow10(std::uint64_t m, int s, int d) {
    const std::uint64_t p10 = kPow10[static_cast<std::size_t>(d)];
    if (s < 64) {  // the fraction fits one word: m << (64 - s), its top
        const u128 x = static_cast<u128>(m << (64 - s)) * p10;
        return {(m >> s) * p10 + hi64(x), lo64(x)};
    }
    // v < 2^-11, no integer part: the fraction's words, m * 2^(128 - s).
    const std::uint64_t hi = m >> (s - 64);
    const std::uint64_t lo = (m << 1) << (127 - s);  // 0 for s = 64
    const u128 low = static_cast<u128>(lo) * p10;
    const u128 high = static_cast<u128>(hi) * p10 + hi64(low);
    return {hi64(high), lo64(high)};
}

// N < 10^8 with more digits than decimals, or decimals + 1 with leading
// zeros, the point before the last `decimals` (1 to 7): one word of
// eight digits, stored twice.  The bytes after the text are overwritten.
inline char* point_word(char* p, std::uint64_t n, int total, int decimals) {
    const std::uint64_t w = eight_digits(static_cast<std::uint32_t>(n)) >> (8 * (8 - total));
    const int int_len = total - decimals;
    std::memcpy(p, &w, 8);
    const std::uint64_t tail = w >> (8 * int_len);
    p[int_len] = '.';
    std::memcpy(p + int_len + 1, &tail, 8);
    return p + total + 1;
}

// The quick road, for 0.49 * 10^-d <= v < 10^(15-d): v is normal,
// v = m * 2^-s with 3 <= s <= 103, and v * 10^d = I + f as above.  The two
// roundings (18 significant digits, then d decimals, both half away from
// zero) give N = I + (f >= 1/2) whenever f is not just below 1/2:
//   The 18 digits are a grid of spacing g in units of the last decimal.
//   v has at most 15 - d integer digits, so g <= 10^-3; I + 1/2 lies on the
//   grid.  Rounding to the grid keeps the order and keeps grid points:
//   f >= 1/2 gives R in [I + 1/2, I + 1], shown as I + 1; f < 1/2 - g/2
//   gives R <= I + 1/2 - g, shown as I.
// The margin asked here, 1/2 - f > 2^-10 > 10^-3 / 2 >= g / 2, is larger;
// inside it the short road decides (about one value in a thousand).  F
// decides as f would: the bounds are multiples of 2^-64.
//   20.146484375, 6 decimals: v * 10^6 = 20146484.375, N = 20146484 -> "20.146484"
[[gnu::always_inline]] inline bool fixed_quick(char*& p, double v, int decimals) {
    const std::uint64_t bits = bits_of(v);
    const std::uint64_t m = (bits & kDoubleFractionMask) | kDoubleHiddenBit;
    const int s = kDoubleBias + kDoubleFractionBits - biased_exp_of(bits);
    const Scaled x = scale_by_pow10(m, s, decimals);
    if (x.f - kNearHalf < kNearHalfSpan) return false;
    const std::uint64_t n = x.i + static_cast<std::uint64_t>(x.f >= kHalf64);
    const int nd = digits_of(n);
    const int total = nd > decimals ? nd : decimals + 1;
    if (std::endian::native == std::endian::little && total <= 8 && decimals > 0)
        p = point_word(p, n, total, decimals);
    else
        p = point_text(p, n, total, decimals);
    return true;
}

// The other roads: zeros, the short and long ones, infinities and NaNs.
std::size_t format_other(char* buf, double v, bool space, int decimals);

}  // namespace format_detail

// format_real, inline where it is called: the quick road there (in
// printf's rows, with the decimals and the blank known), the rest in a
// call.  Measured with callgrind, the typical session's 87 values: 2,350
// instructions fewer than through the call (27 a value), for 15 KB more
// code in a program.
[[gnu::always_inline]] inline std::size_t format_real_inline(char* buf, double v, bool space, int decimals) {
    using namespace format_detail;
    const double a = __builtin_fabs(v);  // NaN: neither comparison holds
    if (a >= kZeroBelow[static_cast<std::size_t>(decimals)] && a < kQuickBelow[static_cast<std::size_t>(decimals)]) {
        char* p = buf;
        if (__builtin_signbit(v))
            *p++ = '-';
        else if (space)
            *p++ = ' ';
        if (fixed_quick(p, a, decimals)) return static_cast<std::size_t>(p - buf);
    }
    return format_other(buf, v, space, decimals);
}

// Writes n in decimal, right-aligned in `width` columns (at most
// kMaxIntWidth): (7, 2) -> " 7".
std::size_t format_int(char* buf, long n, int width);

}  // namespace rt
