// f(x) = cos²(x) - 0.5·x + 10, the function of KORVEN1.  It has three roots
// in [20, 22], near 20.14639, 21.42552 and 21.99985.
#include "fun.h"

#include "runtime/ext.h"
#include "runtime/mathlib.h"

double fun(double x) {
    // The cosine is rounded to a double as the argument of pow; the square,
    // the difference and the sum stay in extended until y is stored.  The
    // constants are floats, widened exactly.  For |x| >= 2^53 cos gives a
    // NaN, pow reports it on standard error, and y is that NaN.
    double y = rt::to_real((rt::pow(rt::to_real(rt::cos(x)), 2.0f) - rt::ext(0.5f) * x) + 10.0f);
    return y;
}
