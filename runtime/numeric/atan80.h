// The arc tangent of a double, correctly rounded to the extended format,
// in integer arithmetic only: the same bits on every machine.
//
//   atan_x80(1.0)  -> mant 0xC90FDAA22168C235, sign_exp 0x3FFE (pi/4 = 0.785398163397448309616...)
//   atan_x80(-inf) -> mant 0xC90FDAA22168C235, sign_exp 0xBFFF (-pi/2)
#pragma once

#include <cstdint>

#include "runtime/numeric/bits.h"
#include "runtime/numeric/wide.h"

namespace rt {

// atan(x) rounded to nearest (ties to even) to 64 significant bits, for
// every x but a NaN (atan(+-inf) = +-pi/2).
X80 atan_x80(double x);

namespace atan80 {
// The two approximations of atan |x|, for 2^-33 <= |x| <= inf: the fast
// one fails (false) where it cannot round with certainty; the slow one
// rounds always.
bool fast(double x, wide::Rounded* out);
wide::Rounded slow(double x);

// atan(j/64) for j = 0 .. 64, rounded to 384 fraction bits, most
// significant word first.  Made once with MPFR (mpfr_atan of j/64 at 3000
// bits, times 2^384, rounded to nearest with mpfr_get_z); the tests
// recompute it the same way.
inline constexpr int kSteps = 64;
extern const std::uint64_t kTable[kSteps + 1][6];
}  // namespace atan80

}  // namespace rt
