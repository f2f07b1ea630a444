// The low-level facts the numeric and text code share, each written once:
// the bit layout of a double (IEEE binary64) and of the x87 80-bit extended
// value as it lies in memory, the 128-bit unsigned integer and its leading
// zeros and its division by a 64-bit integer, and the powers of five and
// ten that fit in 64 bits.
//
//   double 1.0   -> 0x3FF0000000000000: sign 0, biased exponent 0x3FF, fraction 0
//   X80 1.0      -> mant 0x8000000000000000, sign_exp 0x3FFF
//   X80 -2.0     -> mant 0x8000000000000000, sign_exp 0xC000
//   X80 +inf     -> mant 0x8000000000000000, sign_exp 0x7FFF
//   the quiet NaN the x87 makes on its own ("real indefinite")
//                -> mant 0xC000000000000000, sign_exp 0xFFFF
#pragma once

#include <array>
#include <bit>
#include <cfloat>
#include <cstdint>
#include <cstring>

// Whether long double is the x87 80-bit format on this target.
#if LDBL_MANT_DIG == 64 && LDBL_MAX_EXP == 16384
#define KORVEN_LDBL_IS_X87 1
#else
#define KORVEN_LDBL_IS_X87 0
#endif

namespace rt {

// ---- 128-bit integers.

using u128 = unsigned __int128;

[[gnu::always_inline]] constexpr std::uint64_t hi64(u128 v) { return static_cast<std::uint64_t>(v >> 64); }
[[gnu::always_inline]] constexpr std::uint64_t lo64(u128 v) { return static_cast<std::uint64_t>(v); }
[[gnu::always_inline]] constexpr u128 join64(std::uint64_t hi, std::uint64_t lo) {
    return static_cast<u128>(hi) << 64 | lo;
}

// The leading zero bits of v; 128 for 0.
constexpr int clz128(u128 v) { return hi64(v) != 0 ? std::countl_zero(hi64(v)) : 64 + std::countl_zero(lo64(v)); }

// hi:lo / d with hi < d (so the quotient fits in 64 bits): the quotient,
// and the remainder in `rem`.  One instruction on x86-64.
inline std::uint64_t div128(std::uint64_t hi, std::uint64_t lo, std::uint64_t d, std::uint64_t& rem) {
#if defined(__x86_64__)
    std::uint64_t q, r;
    asm("divq %4" : "=a"(q), "=d"(r) : "a"(lo), "d"(hi), "rm"(d) : "cc");
    rem = r;
    return q;
#else
    const u128 n = (u128{hi} << 64) | lo;
    const auto q = static_cast<std::uint64_t>(n / d);
    rem = static_cast<std::uint64_t>(n - u128{q} * d);
    return q;
#endif
}

// ---- The double: 1 sign bit, 11 exponent bits biased by 1023, 52 fraction
// bits below a hidden integer bit.

inline constexpr int kDoubleFractionBits = 52;
inline constexpr int kDoubleBias = 1023;
inline constexpr int kDoubleExpMax = 0x7FF;     // the biased exponent of infinities and NaNs
inline constexpr int kDoubleMaxExp = 1023;      // the exponent of the largest finite double
inline constexpr int kDoubleMinUlpExp = -1074;  // the smallest subnormal, 2^-1074
inline constexpr std::uint64_t kDoubleSignBit = 1ULL << 63;
inline constexpr std::uint64_t kDoubleHiddenBit = 1ULL << kDoubleFractionBits;
inline constexpr std::uint64_t kDoubleFractionMask = kDoubleHiddenBit - 1;
inline constexpr std::uint64_t kDoubleInfinityBits = static_cast<std::uint64_t>(kDoubleExpMax) << kDoubleFractionBits;
// The quiet NaN the x87's indefinite becomes when stored as a double, sign
// bit clear; with the sign bit it is the stored indefinite itself.
inline constexpr std::uint64_t kDoubleQuietNanBits = kDoubleInfinityBits | (1ULL << 51);

[[gnu::always_inline]] constexpr std::uint64_t bits_of(double d) { return std::bit_cast<std::uint64_t>(d); }
[[gnu::always_inline]] constexpr double double_of(std::uint64_t bits) { return std::bit_cast<double>(bits); }
[[gnu::always_inline]] constexpr int biased_exp_of(std::uint64_t double_bits) {
    return static_cast<int>((double_bits >> kDoubleFractionBits) & kDoubleExpMax);
}

// A finite, non-zero double's magnitude as m 2^e, m an integer with its
// bit 52 set (a subnormal's significand shifted up to it).
struct DoubleParts {
    std::uint64_t m;
    int e;
};
constexpr DoubleParts parts_of(std::uint64_t double_bits) {
    std::uint64_t m = double_bits & kDoubleFractionMask;
    int e = biased_exp_of(double_bits);
    if (e == 0) {  // subnormal: normalise
        const int shift = std::countl_zero(m) - 11;
        m <<= shift;
        e = 1 - shift;
    } else {
        m |= kDoubleHiddenBit;
    }
    return {m, e - kDoubleBias - kDoubleFractionBits};
}

// ---- The x87 80-bit extended value: a 64-bit significand with an explicit
// integer bit, then 16 bits of sign and exponent biased by 16383.  The
// software arithmetic, the cosine and the decimal reader all speak this
// form, so none of them depends on what long double is.

inline constexpr int kX80Bias = 16383;
inline constexpr std::uint16_t kX80ExpMax = 0x7FFF;  // infinities and NaNs
inline constexpr std::uint16_t kX80SignBit = 0x8000;
inline constexpr std::uint64_t kX80IntegerBit = 1ULL << 63;
inline constexpr std::uint64_t kX80QuietBit = 1ULL << 62;

struct X80 {
    std::uint64_t mant;
    std::uint16_t sign_exp;

    constexpr bool negative() const { return (sign_exp & kX80SignBit) != 0; }
    constexpr int biased_exp() const { return sign_exp & kX80ExpMax; }
    friend constexpr bool operator==(X80, X80) = default;
};

inline constexpr X80 kX80Infinity{kX80IntegerBit, kX80ExpMax};
inline constexpr X80 kX80Indefinite{kX80IntegerBit | kX80QuietBit, 0xFFFF};

// The sign_exp field of a value with this sign and biased exponent.
constexpr std::uint16_t sign_exp_of(bool negative, int biased) {
    return static_cast<std::uint16_t>((negative ? kX80SignBit : 0) | biased);
}

#if KORVEN_LDBL_IS_X87
// A long double in the x87 format and its bits (the bytes past the ten
// that hold the value are padding on both sides).
inline X80 x80_of(long double v) {
    if constexpr (sizeof(long double) == sizeof(X80)) {
        return std::bit_cast<X80>(v);
    } else {
        X80 b{};
        std::memcpy(&b.mant, &v, sizeof b.mant);
        std::memcpy(&b.sign_exp, reinterpret_cast<const char*>(&v) + sizeof b.mant, sizeof b.sign_exp);
        return b;
    }
}
inline long double long_double_of(X80 b) {
    if constexpr (sizeof(long double) == sizeof(X80)) {
        return std::bit_cast<long double>(b);
    } else {
        long double v = 0;
        std::memcpy(&v, &b.mant, sizeof b.mant);
        std::memcpy(reinterpret_cast<char*>(&v) + sizeof b.mant, &b.sign_exp, sizeof b.sign_exp);
        return v;
    }
}
#endif

// ---- Powers of five and ten below 2^64.

template <std::uint64_t Base, std::size_t N>
constexpr std::array<std::uint64_t, N> powers_of() {
    std::array<std::uint64_t, N> t{};
    t[0] = 1;
    for (std::size_t k = 1; k < N; ++k) t[k] = t[k - 1] * Base;
    return t;
}

// 10^0 .. 10^19: every power of ten below 2^64.
inline constexpr int kMaxPow10 = 19;
inline constexpr auto kPow10 = powers_of<10, kMaxPow10 + 1>();
// 5^0 .. 5^27: 5^27 is the largest power of five below 2^63.
inline constexpr int kMaxPow5 = 27;
inline constexpr auto kPow5 = powers_of<5, kMaxPow5 + 1>();

}  // namespace rt
