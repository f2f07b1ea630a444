// The sine and the tangent of a double, correctly rounded to the extended
// format, in integer arithmetic only: the same bits on every machine.
//
//   sin_x80(1.0) -> mant 0xD76AA47848677021, sign_exp 0x3FFE (0.841470984807896506652...)
//   tan_x80(1.0) -> mant 0xC75922E5F71D2DC6, sign_exp 0x3FFF (1.55740772465490223050...)
#pragma once

#include "runtime/numeric/bits.h"
#include "runtime/numeric/wide.h"

namespace rt {

// sin(x) and tan(x) rounded to nearest (ties to even) to 64 significant
// bits, for every finite |x| < 2^53.  Outside that range the result means
// nothing.
X80 sin_x80(double x);
X80 tan_x80(double x);

namespace sin80 {
// The two approximations of |sin x| and |tan x| for 2^-33 <= |x| < 2^53:
// the fast ones fail (false) where they cannot round with certainty; the
// slow ones round always.  *negative gets the sign of the result.
bool sin_fast(double x, wide::Rounded* out, bool* negative);
wide::Rounded sin_slow(double x, bool* negative);
bool tan_fast(double x, wide::Rounded* out, bool* negative);
wide::Rounded tan_slow(double x, bool* negative);
}  // namespace sin80

}  // namespace rt
