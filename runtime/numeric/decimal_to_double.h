// A decimal as a reader found it, m * 10^(exp + texp), to the double a read
// stores: the decimal rounded once to extended (decimal_to_x80.h), and that
// rounded to a double (soft_ext.h's store), in integer arithmetic only.
// The lexer gives the decimal; this is the ladder of ways to its value,
// each taken only where the one before cannot decide:
//   0. an integer below 2^53, times a power of ten that keeps it so: a
//      double as it is, nothing rounded;
//   1. one 64x64-bit product (decimal_to_x80_for_double): the double of
//      nearly every value in the double's range, in line;
//   2. the steps of decimal_to_x80, then the store (out of line).
#pragma once

#include <array>
#include <cfloat>
#include <cstddef>
#include <cstdint>

#include "runtime/numeric/bits.h"
#include "runtime/numeric/decimal_to_x80.h"
#include "runtime/numeric/soft_ext.h"

namespace rt {

// A typed exponent beyond this gives the largest double, or a zero if
// negative, whatever the digits (the extended range ends near 10^4932).
inline constexpr long kMaxTypedExponent = 4932;

// A number as read, without its sign: m * 10^(exp + texp), m its digits (18
// significant at most) and exp their scale; the typed exponent texp is kept
// apart, as limits of its own apply to it.
struct ReadDecimal {
    std::uint64_t m = 0;
    long exp = 0;
    long texp = 0;
};

namespace detail {

// An integer below 2^53 is a double as it is, and so is m * 10^k when that
// is one (10^15 < 2^53).
inline constexpr std::uint64_t kExactBelow = 1ULL << 53;
inline constexpr int kExactPow10 = 16;
// The mantissas below kExactBelow / 10^k, without a division.
inline constexpr auto kExactLimit = [] {
    std::array<std::uint64_t, kExactPow10> t{};
    for (std::size_t k = 0; k < t.size(); ++k) t[k] = kExactBelow / kPow10[k];
    return t;
}();

// The ranges as one unsigned comparison each: -bound <= x <= bound.
[[gnu::always_inline]] inline bool within(long x, long bound) {
    return static_cast<unsigned long>(x + bound) <= static_cast<unsigned long>(2 * bound);
}

// Whether a value with its top bit at 2^top is within the normal doubles.
[[gnu::always_inline]] inline bool in_normal_range(int top) { return top >= 1 - kDoubleBias && top <= kDoubleMaxExp; }

// (c + up) * 2^(top - 63), c's top bit set, up 0 or 1, top in the normal
// range, as the double the store gives (soft_ext.h's rounding), or DBL_MAX
// where that rounds beyond it.  With up = 1 this is the extended result of
// decimal_to_x80_near and its store in one: the low 11 bits of c + up are
// (c & 0x7FF) + up where that is below 0x800; where it is 0x800, c + up is
// (q + 1) * 2^11 exactly, and a rest above the half rounds q up to it, as
// it must.  No branch on the bits: random digits make them unpredictable.
[[gnu::always_inline]] inline double normal_double_of(std::uint64_t c, std::uint64_t up, int top) {
    constexpr int kDrop = 63 - kDoubleFractionBits;
    const std::uint64_t q = soft::detail::round_cut(c >> kDrop, (c & ((1ULL << kDrop) - 1)) + up, 1ULL << (kDrop - 1));
    const std::uint64_t bits = soft::detail::double_bits(q, top + kDoubleBias);
    return bits < kDoubleInfinityBits ? double_of(bits) : DBL_MAX;
}

// The same for up = 0 where c's low 11 bits are never the half
// (decimal_to_x80_for_double): round_cut without the tie, c rounded half
// up at bit 10: on the reader's usual way 5 to 9 instructions fewer a
// number (callgrind, bench/scan_bench).
[[gnu::always_inline]] inline double untied_double_of(std::uint64_t c, int top) {
    constexpr int kDrop = 63 - kDoubleFractionBits;
    const std::uint64_t q = ((c >> (kDrop - 1)) + 1) >> 1;
    const std::uint64_t bits = soft::detail::double_bits(q, top + kDoubleBias);
    return bits < kDoubleInfinityBits ? double_of(bits) : DBL_MAX;
}

// Steps 2 on: zeros, typed exponents beyond the range, and where step 1
// cannot decide or its result is not a normal double.  (Its arguments in
// registers: a ReadDecimal passed by address would have to be stored first,
// by every read.)
[[gnu::noinline]] double rare_decimal_to_double(std::uint64_t m, long exp, long texp);

}  // namespace detail

// Steps 0 and 1, in line, for a typed exponent within kMaxTypedExponent
// either way: true with the value in v, or false where step 2 must decide.
[[gnu::always_inline]] inline bool usual_decimal_to_double(const ReadDecimal& n, double& v) {
    using namespace detail;
    const long k = n.texp + n.exp;
    if (static_cast<unsigned long>(k) < kExactPow10 && n.m < kExactLimit[static_cast<std::size_t>(k)]) {
        // 0 <= m * 10^k < 2^53: exact, so the same on every IEEE machine,
        // whatever its rounding (one instruction where placing bits took eight).
        v = static_cast<double>(static_cast<std::int64_t>(n.m * kPow10[static_cast<std::size_t>(k)]));
        return true;
    }
    if (n.m == 0 || !within(k, kPow10Near)) return false;
    Unpacked u;
    if (!decimal_to_x80_for_double(n.m, k, u) || !in_normal_range(u.top)) return false;
    v = untied_double_of(u.c, u.top);
    return true;
}

// The double a read stores for n, without its sign: the decimal rounded
// once to extended, that stored as a double, except that a value below the
// smallest subnormal reads as zero and one beyond DBL_MAX as DBL_MAX.  A
// value beyond the extended range raises the Overflow fault.
//   (25, 0, 0) -> 25;  (5, -1, 0) -> 0.5;  (1, 0, 999) -> DBL_MAX;
//   (3, 0, -324) -> 0;  (2, 0, 4932) -> the Overflow fault
inline double decimal_to_double(const ReadDecimal& n) {
    double v;
    return detail::within(n.texp, kMaxTypedExponent) && usual_decimal_to_double(n, v)
               ? v
               : detail::rare_decimal_to_double(n.m, n.exp, n.texp);
}

}  // namespace rt
