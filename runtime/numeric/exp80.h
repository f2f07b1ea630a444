// The exponential of a double, correctly rounded to the extended format,
// in integer arithmetic only: the same bits on every machine.
//
//   exp_x80(0.0) -> mant 0x8000000000000000, sign_exp 0x3FFF (1 exactly)
//   exp_x80(1.0) -> mant 0xADF85458A2BB4A9B, sign_exp 0x4000 (2.71828182845904523536...)
#pragma once

#include "runtime/numeric/bits.h"
#include "runtime/numeric/wide.h"

namespace rt {

// Where exp(x) lies against the extended range.
enum class ExpRange { normal, overflow, underflow };

// exp(x) for a finite x: rounded to nearest (ties to even) to 64
// significant bits into *out when it is a normal extended value; overflow
// when it rounds beyond the largest one, underflow when it lies below the
// smallest normal one, 2^-16382 (*out is then left alone).
ExpRange exp_x80(double x, X80* out);

namespace exp80 {
// The two approximations, for 2^-66 <= |x| <= 11400: the fast one fails
// (false) where it cannot round with certainty; the slow one rounds
// always.  Both give the rounded significand and its exponent.
bool fast(double x, wide::Rounded* out);
wide::Rounded slow(double x);
}  // namespace exp80

}  // namespace rt
