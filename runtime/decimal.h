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

#include <cstdint>

#include "x80.h"

namespace rt {

inline constexpr X80 kX80Infinity = {0x8000000000000000ULL, kX80ExpMax};

// m * 10^k correctly rounded to extended, with the sign bit set when
// negative (a zero keeps it too).  A value that rounds beyond the largest
// finite extended comes back as an infinity; what that means is the
// caller's to decide.  Any m and any k.
X80 decimal_to_x80(bool negative, std::uint64_t m, long k);

namespace detail {
// The same with every rounding decided the exact way, by the big-integer
// comparison with the midpoint: what the quick way falls back on, so the
// tests can check it on every exponent.
X80 decimal_to_x80_exact(bool negative, std::uint64_t m, long k);
}  // namespace detail

}  // namespace rt
