// Extended-precision arithmetic with explicit fault points.
//
// Every intermediate result of the dialogue and of f is carried in the x87
// 80-bit format and rounded to a double only where a value is stored.  The
// coprocessor of the original machine had invalid operation, division by
// zero and overflow unmasked; a hardware trap on a modern x87 would fire late
// (an exception raised by a store is reported at the next x87 instruction,
// possibly after a row was written), so each operation here checks its own
// operands and faults at exactly the operation that would have trapped:
//
//   0 * inf, inf - inf, 0 / 0, inf / inf   -> Domain
//   finite non-zero / 0                    -> Divide by 0
//   finite result too large for extended   -> Overflow
//   to_real() of a finite value that rounds beyond DBL_MAX -> Overflow
//   an ordered comparison with a NaN       -> Domain
//
// Quiet NaNs pass through arithmetic silently, and the NaN a result carries
// is the one the x87 itself propagates, because the arithmetic is done by
// the x87.  Underflow is masked (gradual underflow), as is inexact.
#pragma once

#include <cstring>
#include <limits>

#include "fault.h"
#include "x80.h"

static_assert(std::numeric_limits<long double>::digits == 64 &&
                  std::numeric_limits<long double>::max_exponent == 16384,
              "long double must be the x87 80-bit extended format");

namespace rt {

// An intermediate value in extended precision.  Built implicitly from a
// double, a float constant or an integer: each widens exactly.
struct ext {
    long double v;
    constexpr ext(long double x) : v(x) {}  // NOLINT: widening is exact

    // The value from its bits, and its bits, as the x87 stores them.
    static ext from_bits(X80 b) {
        long double x = 0;
        std::memcpy(&x, &b.mant, sizeof b.mant);
        std::memcpy(reinterpret_cast<char*>(&x) + sizeof b.mant, &b.sign_exp, sizeof b.sign_exp);
        return x;
    }
    X80 bits() const {
        X80 b;
        std::memcpy(&b.mant, &v, sizeof b.mant);
        std::memcpy(&b.sign_exp, reinterpret_cast<const char*>(&v) + sizeof b.mant, sizeof b.sign_exp);
        return b;
    }
};

namespace detail {
inline bool is_inf(long double x) { return __builtin_isinf(x); }
inline bool is_nan(long double x) { return __builtin_isnan(x); }
inline bool is_finite(long double x) { return __builtin_isfinite(x); }
inline bool neg(long double x) { return __builtin_signbit(x); }
inline long double checked(long double r, long double x, long double y) {
    if (is_inf(r) && is_finite(x) && is_finite(y)) raise_fault(Fault::overflow);
    return r;
}
}  // namespace detail

inline ext operator+(ext x, ext y) {
    using namespace detail;
    if (is_inf(x.v) && is_inf(y.v) && neg(x.v) != neg(y.v)) raise_fault(Fault::domain);
    return checked(x.v + y.v, x.v, y.v);
}

inline ext operator-(ext x, ext y) {
    using namespace detail;
    if (is_inf(x.v) && is_inf(y.v) && neg(x.v) == neg(y.v)) raise_fault(Fault::domain);
    return checked(x.v - y.v, x.v, y.v);
}

inline ext operator*(ext x, ext y) {
    using namespace detail;
    if ((x.v == 0 && is_inf(y.v)) || (is_inf(x.v) && y.v == 0)) raise_fault(Fault::domain);
    return checked(x.v * y.v, x.v, y.v);
}

inline ext operator/(ext x, ext y) {
    using namespace detail;
    if (y.v == 0) {
        if (x.v == 0) raise_fault(Fault::domain);                 // 0 / 0
        if (is_finite(x.v)) raise_fault(Fault::divide_by_zero);  // 1 / 0
        // inf / 0 is an exact infinity and NaN / 0 a quiet NaN: no fault.
    }
    if (is_inf(x.v) && is_inf(y.v)) raise_fault(Fault::domain);
    return checked(x.v / y.v, x.v, y.v);
}

// The ordered comparison "x > y"; a NaN on either side is an invalid
// operation.
inline bool operator>(ext x, ext y) {
    if (detail::is_nan(x.v) || detail::is_nan(y.v)) raise_fault(Fault::domain);
    return x.v > y.v;
}

// Rounds an extended value to a double (round to nearest even), the store
// into a named variable or an argument.  A finite value that rounds beyond
// DBL_MAX overflows; an infinity or a NaN is stored as it is.
inline double to_real(ext x) {
    double r = static_cast<double>(x.v);
    if (__builtin_isinf(r) && !detail::is_inf(x.v)) raise_fault(Fault::overflow);
    return r;
}

}  // namespace rt
