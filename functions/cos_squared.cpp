// f(x) = cos²(x) - 0.5·x + 10, the function of KORVEN1.  It has three roots
// in [20, 22], near 20.14639, 21.42552 and 21.99985.
#include "function.h"
#include "runtime/numeric/faulting_ext.h"
#include "runtime/services/mathlib.h"

double fun(double x) {
    // The cosine, rounded to a double as the argument of pow.  For
    // |x| >= 2^53 it is a NaN, which pow reports on standard error.
    const double cosine = rt::to_real(rt::cos(x));
    // Its square, with the float constant 2.0 as the exponent; in extended.
    const rt::ext square = rt::pow(cosine, 2.0f);
    // Minus 0.5·x, plus 10, still in extended (the constants are floats,
    // widened exactly); rounded once, where y is stored.
    double y = rt::to_real((square - rt::ext(0.5f) * x) + 10.0f);
    return y;
}
