// The math routines f calls: fabs, cos, pow, sin, tan, atan, exp, log,
// sqrt, and the classic matherr protocol through which they report what
// they cannot compute.
#pragma once

#include <cstdint>

#include "runtime/numeric/bits.h"
#include "runtime/numeric/faulting_ext.h"

namespace rt {

// Error types of the matherr protocol; the texts of the error line are
// "DOMAIN", "SING", "OVERFLOW", "UNDERFLOW", "TLOSS", "PLOSS".
enum MathErrorType { kDomain = 1, kSing, kOverflow, kUnderflow, kTloss, kPloss };

// What a routine reports: the type, its name, its arguments (0 where it has
// none) and the result it proposes, which matherr may change.
struct exception {
    int type;
    const char* name;
    double arg1;
    double arg2;
    double retval;
};

// The default handler: TLOSS is silent (returns 1); UNDERFLOW is silent
// with a result of 0; anything else returns 0, which makes _matherr write
// "<name>: <TYPE> error" on standard error.
int matherr(exception* e);

// Fills the record, calls matherr, writes the error line when it returns 0
// and sets errno (ERANGE for OVERFLOW and UNDERFLOW, else EDOM), and returns
// the record's result.
double _matherr(int type, const char* name, const double* arg1, const double* arg2, double retval);

// Clears the sign bit; never faults.
double fabs(double x);

namespace math_detail {
// The bits of 2^53: from this magnitude on the cosine's argument has no
// fractional bits left, and the result would be meaningless, a total loss
// of precision.  Infinities and NaNs lie above.
inline constexpr std::uint64_t kCosLimitBits = 0x4340000000000000;
// The cosines of the three arguments used last.  A bisection step needs f
// at its ends and its midpoint only, several times each, and the next step
// keeps two of them: with three remembered, every step computes one new
// cosine.  Measured with callgrind (release build): the typical session's
// 88 cosines become 21 computed, 17,200 of its 100,000 instructions saved;
// the long one, whose 100,000 tabulated points are nearly all new, pays
// 2.2 million of 95 million (22 per call, where cos_x80 takes 210 to 290).
// A table of 16 entries picked by a hash of the bits cost about as much
// there and may lose a bisection end to a collision.
//
// The entries stay in place, each with the time of its last use, and the
// look-up is inline: most hits are on the entry used longest ago, which a
// list kept in order of use moved to its front at every hit, in a call
// (callgrind: 340 instructions fewer on the typical session).
struct CosMemo {
    static constexpr int kEntries = 3;
    // Arguments' bits no call reaches the memo with (they give up first).
    std::uint64_t key[kEntries] = {kDoubleInfinityBits, kDoubleInfinityBits, kDoubleInfinityBits};
    X80 val[kEntries] = {};
    // When each entry was last used, on a clock that counts the look-ups.
    std::uint64_t used[kEntries] = {};
    std::uint64_t clock = 0;
};
extern CosMemo g_cos_memo;
// A cosine not remembered: computed, and put in place of the entry used
// longest ago.
X80 cos_new(std::uint64_t bits, double x);
// The reports: cos of |x| >= 2^53, an infinity or a NaN; pow of anything
// but a finite base and y = 2.
ext cos_lost(double x);
ext pow_reported(double x, double y);
}  // namespace math_detail

// The cosine, correctly rounded to extended precision (cos_x80).  For
// |x| >= 2^53, an infinity or a NaN it reports TLOSS (silently, by
// default) and gives a positive quiet NaN.  Inline, as is pow: f calls each
// of them at every evaluation, and the reports stay out of the way.
inline ext cos(double x) {
    const std::uint64_t bits = bits_of(x);
    if ((bits & ~kDoubleSignBit) >= math_detail::kCosLimitBits) return math_detail::cos_lost(x);
    math_detail::CosMemo& m = math_detail::g_cos_memo;
    const std::uint64_t now = ++m.clock;
    for (int k = 0; k < math_detail::CosMemo::kEntries; ++k) {
        if (bits == m.key[k]) {
            m.used[k] = now;
            return ext::from_bits(m.val[k]);
        }
    }
    return ext::from_bits(math_detail::cos_new(bits, x));
}

// x to the power y.  y = 2 gives one extended multiplication x * x, not
// rounded.  An infinite or NaN base reports OVERFLOW ("pow: OVERFLOW
// error") and gives the base, whatever y.  Any other integer y = n:
// binary powering in extended (a square per bit of |n| after the first, a
// product by x per set bit), for n < 0 then 1 / x^|n| by the faulting
// division (so 0 to a negative power is "Divide by 0"), and n = 0 gives 1.
// A power beyond the extended range reports OVERFLOW and gives HUGE_VAL
// with the power's sign; one below its normal range reports UNDERFLOW
// (silently 0 by default).  A y that is not an integer reports DOMAIN and
// gives a quiet NaN.
inline ext pow(double x, double y) {
    if (y == 2 && (bits_of(x) & ~kDoubleSignBit) < kDoubleInfinityBits) {
        // The square of a finite double never faults in extended: no
        // infinity or NaN goes in, and it lies between 2^-2148 and 2^2048,
        // far inside the range.  On the x87 the product is taken without
        // the checks, which cost a sixth of f's own instructions (callgrind,
        // the typical session: 1,500 of 9,000).  The software path keeps
        // the checked product, whose quick road takes normal operands.
#if KORVEN_EXT_IN_SOFTWARE
        return ext(x) * ext(x);
#else
        return ext(static_cast<long double>(x) * static_cast<long double>(x));
#endif
    }
    return math_detail::pow_reported(x, y);
}

// The other functions f may call, each correctly rounded to the extended
// format (64-bit significand, nearest even) in integer arithmetic, with
// the C library's reports through _matherr (doc/runtime.md has the table):
//
//   sqrt(x), x < 0           DOMAIN  "sqrt: DOMAIN error", a quiet NaN
//   log(x), x < 0            DOMAIN  "log: DOMAIN error", a quiet NaN
//   log(+-0)                 SING    "log: SING error", -HUGE_VAL
//   exp(x), x > 11356.52...  OVERFLOW "exp: OVERFLOW error", HUGE_VAL
//   exp(x), x < -11355.13... UNDERFLOW, silently 0 by default
//   sin, tan of |x| >= 2^53, an infinity or a NaN: TLOSS, silently a
//                            positive quiet NaN, as cos
//
// A NaN argument gives itself back, quietly, elsewhere; exp(+inf) = +inf,
// exp(-inf) = 0, log(+inf) = +inf, sqrt(+inf) = +inf, atan(+-inf) = +-pi/2.
ext sqrt(double x);
ext exp(double x);
ext log(double x);
ext atan(double x);
ext sin(double x);
ext tan(double x);

}  // namespace rt
