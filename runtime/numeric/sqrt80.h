// The square root of a double, correctly rounded to the extended format,
// in integer arithmetic only: the same bits on every machine.
//
//   sqrt_x80(4.0) -> mant 0x8000000000000000, sign_exp 0x4000 (2 exactly)
//   sqrt_x80(2.0) -> mant 0xB504F333F9DE6484, sign_exp 0x3FFF (1.41421356237309504880...)
#pragma once

#include "runtime/numeric/bits.h"

namespace rt {

// sqrt(x) rounded to nearest (ties to even) to 64 significant bits, for
// every finite x > 0.
X80 sqrt_x80(double x);

}  // namespace rt
