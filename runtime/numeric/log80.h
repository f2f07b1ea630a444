// The natural logarithm of a double, correctly rounded to the extended
// format, in integer arithmetic only: the same bits on every machine.
//
//   log_x80(1.0) -> mant 0, sign_exp 0 (+0 exactly)
//   log_x80(2.0) -> mant 0xB17217F7D1CF79AC, sign_exp 0x3FFE (0.693147180559945309417...)
#pragma once

#include "runtime/numeric/bits.h"
#include "runtime/numeric/wide.h"

namespace rt {

// log(x) rounded to nearest (ties to even) to 64 significant bits, for
// every finite x > 0.
X80 log_x80(double x);

namespace log80 {
// The two approximations, for finite x > 0, x != 1: the fast one fails
// (false) where it cannot round with certainty; the slow one rounds
// always.  *negative gets the sign of the result.
bool fast(double x, wide::Rounded* out, bool* negative);
wide::Rounded slow(double x, bool* negative);
}  // namespace log80

}  // namespace rt
