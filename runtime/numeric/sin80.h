// The sine and the tangent of a double, correctly rounded to the extended
// format, in integer arithmetic only: the same bits on every machine.
//
//   sin_x80(1.0) -> mant 0xD76AA47848677021, sign_exp 0x3FFE (0.841470984807896506652...)
//   tan_x80(1.0) -> mant 0xC75922E5F71D2DC5, sign_exp 0x3FFF (1.55740772465490223050...)
#pragma once

#include <cstdint>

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
// What the fast ones compute before they round (open to the tests).
wide::Approx<4> sin_fast_approx(double x);
wide::Approx<4> tan_fast_approx(double x);

// sin(j/64) and cos(j/64) for j = 8 .. 50, which covers [1/8, pi/4] within
// half a step, rounded to 384 fraction bits, most significant word first
// (entry j - 8).  Made once with MPFR (mpfr_sin_cos of j/64 at 3000 bits,
// times 2^384, rounded to nearest with mpfr_get_z); the tests recompute it
// the same way.
inline constexpr int kFirst = 8;
inline constexpr int kLast = 50;
struct TableEntry {
    std::uint64_t sin[6];
    std::uint64_t cos[6];
};
extern const TableEntry kTable[kLast - kFirst + 1];
}  // namespace sin80

}  // namespace rt
