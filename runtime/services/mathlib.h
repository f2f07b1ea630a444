// The math routines f calls: fabs, cos, pow, and the classic matherr
// protocol through which cos and pow report what they cannot compute.
#pragma once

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

// The cosine, correctly rounded to extended precision (cos_x80).  For
// |x| >= 2^53, an infinity or a NaN it reports TLOSS (silently, by
// default) and gives a positive quiet NaN.
ext cos(double x);

// x to the power y, for the one power the program takes, the square: y = 2
// gives one extended multiplication x * x, not rounded.  An infinite or NaN
// base reports OVERFLOW ("pow: OVERFLOW error") and gives the base.  Any
// other exponent is not provided: it reports DOMAIN and gives a quiet NaN.
ext pow(double x, double y);

}  // namespace rt
