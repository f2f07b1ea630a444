// The cosine of a double, correctly rounded to the extended format, in
// integer arithmetic only: no floating-point operation and no math library,
// so the result is the same on every machine and compiler.
//
//   cos_x80(0.0)  -> mant 0x8000000000000000, sign_exp 0x3FFF (1 exactly)
//   cos_x80(20.0) -> mant 0xD0F021CB2541FBA3, sign_exp 0x3FFD (0.408082061813391986...)
#pragma once

#include <cstdint>

#include "runtime/numeric/bits.h"

namespace rt {

// cos(x) rounded to nearest (ties to even) to 64 significant bits, for
// every finite |x| < 2^53.  Outside that range the result means nothing.
X80 cos_x80(double x);

// The two paths of cos_x80 and their constants, open to the tests.
namespace cos80 {

// What the fast path computes before it rounds: |cos x| is approximately
// mant * 2^exp2 with the top bit of mant set, and the error of mant is below
// `bound` units of its last place.
struct Approx {
    unsigned __int128 mant;
    int exp2;
    bool negative;
    std::uint64_t bound;
};
// The fast path's 128-bit approximation; only for x != 0, |x| < 2^53.
Approx fast_approx(double x);
// The quick approximation the fast path tries first where its table
// serves (|r| >= 1/512), with the small terms in 64-bit arithmetic; the
// same as fast_approx elsewhere.
Approx quick_approx(double x);
// The folded approximation, tried first for 1/2 <= |x| < 2^20; elsewhere,
// and where its table does not serve, its bound is ~0 (it never rounds).
Approx folded_approx(double x);
// The near approximation, tried first for 0 < |x| < 2^-9; elsewhere its
// bound is ~0 (it never rounds).
Approx near_approx(double x);
// The folded path: false where folded_approx cannot round with certainty.
bool folded(double x, X80* out);
// The fast path: false when neither approximation lies far enough from
// the middle between two extended values to round with certainty.
bool fast(double x, X80* out);
// The slow path: 384-bit arithmetic, used where the fast path cannot decide.
X80 slow(double x);

// The constants were made once with MPFR at 2000 bits (mpfr_const_pi, the
// value times a power of two, turned into an integer with mpfr_get_z and
// cut into 64-bit words); the tests recompute them the same way.
//
// 2/pi truncated to 512 bits, most significant word first:
// floor(2/pi * 2^512).
inline constexpr std::uint64_t kTwoOverPi[8] = {0xA2F9836E4E441529, 0xFC2757D1F534DDC0, 0xDB6295993C439041,
                                                0xFE5163ABDEBBC561, 0xB7246E3A424DD2E0, 0x06492EEA09D1921C,
                                                0xFE1DEB1CB129A73E, 0xE88235F52EBB4484};
// pi/2 rounded to 384 bits with one integer bit: round(pi/2 * 2^383).
inline constexpr std::uint64_t kHalfPi[6] = {0xC90FDAA22168C234, 0xC4C6628B80DC1CD1, 0x29024E088A67CC74,
                                             0x020BBEA63B139B22, 0x514A08798E3404DD, 0xEF9519B3CD3A431B};
// Step of the fast path's table and its number of entries: sin and cos of
// j/256 for j = 1 .. 201, which covers [0, pi/4 + 1/512].
inline constexpr int kTableSteps = 256;
inline constexpr int kTableSize = 201;
// sin(j/256) and cos(j/256) rounded to 128 fraction bits, most significant
// word first; entry j - 1 holds j.  (This table and the folded path's are
// in cos80_tables.h, written by cos80_tables_gen.cpp with MPFR.)
struct SinCos {
    std::uint64_t sin[2];
    std::uint64_t cos[2];
};
extern const SinCos kTable[kTableSize];

// The folded path's table: for g = j/256, j = 0 .. 255, cos(g pi/2), its
// product with (pi/2)^2/2 and sin(g pi/2) times pi/2, each rounded to 127
// fraction bits (one integer bit), most significant word first, with
// MPFR (mpfr_sin_cos of j pi/512 at 400 bits, the products at 400 bits,
// times 2^127, rounded to nearest with mpfr_get_z).
inline constexpr int kFoldSteps = 256;
struct FoldEntry {
    std::uint64_t cos[2];
    std::uint64_t cos_h[2];  // cos * pi^2/8
    std::uint64_t sin_h[2];  // sin * pi/2
};
extern const FoldEntry kFold[kFoldSteps];
// The folded path's series coefficients, round((pi/2)^(2i) / d * 2^n):
// for 1 - cos, d = 12, 360, 20160 with n = 66, 48, 30; for 1 - sin / x,
// d = 6, 120, 5040 with n = 65, 47, 29 (the first is the same number).
inline constexpr std::uint64_t kFoldCos[3] = {0xD28D3312983E9918, 0x000004544C8AB1F6, 0x00000000000C3547};
inline constexpr std::uint64_t kFoldSin[3] = {0xD28D3312983E9918, 0x0000067E72D00AF1, 0x0000000000186A8E};

}  // namespace cos80
}  // namespace rt
