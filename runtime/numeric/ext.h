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
// is the one the x87 itself propagates.  Underflow is masked (gradual
// underflow), as is inexact.
//
// Two ways to compute, one result: where long double is the x87 format
// (x86-64) the x87 does the arithmetic; elsewhere, or with KORVEN_SOFT_EXT
// defined, the software extended arithmetic of soft_ext.h does, bit for bit
// the same, with the same fault decisions at the same points.
#pragma once

#include <cfloat>
#include <cstring>
#include <limits>
#include <type_traits>

#include "runtime/numeric/fault.h"
#include "runtime/numeric/soft_ext.h"
#include "runtime/numeric/x80.h"

// Whether long double is the x87 80-bit format on this target.
#if LDBL_MANT_DIG == 64 && LDBL_MAX_EXP == 16384
#define KORVEN_LDBL_IS_X87 1
#else
#define KORVEN_LDBL_IS_X87 0
#endif

#if defined(KORVEN_SOFT_EXT) || !KORVEN_LDBL_IS_X87
#define KORVEN_EXT_IN_SOFTWARE 1
#else
#define KORVEN_EXT_IN_SOFTWARE 0
#endif

namespace rt {

namespace detail {

// The classification the fault decisions use, for either representation.
inline bool is_inf(X80 x) { return soft::is_inf(x); }
inline bool is_nan(X80 x) { return soft::is_nan(x); }
inline bool is_finite(X80 x) { return soft::is_finite(x); }
inline bool is_zero(X80 x) { return soft::is_zero(x); }
inline bool neg(X80 x) { return soft::sign(x); }
inline bool is_inf(long double x) { return __builtin_isinf(x); }
inline bool is_nan(long double x) { return __builtin_isnan(x); }
inline bool is_finite(long double x) { return __builtin_isfinite(x); }
inline bool is_zero(long double x) { return x == 0; }
inline bool neg(long double x) { return __builtin_signbit(x); }

// The fault decisions, from the operands before an operation and from its
// result after it, as the software path makes them and as the tests hold
// them against the x87.  The x87 path writes the same conditions out in
// place: through these templates GCC kept more on the x87 stack, and the
// long KORVEN1 session took 0.6% more instructions (callgrind).

// inf - inf in any form, 0 * inf, 0 / 0, inf / inf: Domain.
template <class V>
bool invalid_add(V x, V y) {
    return is_inf(x) && is_inf(y) && neg(x) != neg(y);
}
template <class V>
bool invalid_sub(V x, V y) {
    return is_inf(x) && is_inf(y) && neg(x) == neg(y);
}
template <class V>
bool invalid_mul(V x, V y) {
    return (is_zero(x) && is_inf(y)) || (is_inf(x) && is_zero(y));
}
template <class V>
bool invalid_div(V x, V y) {
    return (is_zero(x) && is_zero(y)) || (is_inf(x) && is_inf(y));
}
// A finite non-zero value over zero: Divide by 0.  (inf / 0 is an exact
// infinity and NaN / 0 a quiet NaN: no fault.)
template <class V>
bool divides_by_zero(V x, V y) {
    return is_zero(y) && is_finite(x) && !is_zero(x);
}
// An ordered comparison with a NaN: Domain.
template <class V>
bool unordered(V x, V y) {
    return is_nan(x) || is_nan(y);
}
// An infinity from finite operands: Overflow.
template <class V>
bool overflows(V r, V x, V y) {
    return is_inf(r) && is_finite(x) && is_finite(y);
}
// A store that turns a finite value into an infinity: Overflow.
template <class V>
bool store_overflows(double r, V x) {
    return __builtin_isinf(r) && !is_inf(x);
}

// The division's operand checks, in the order of the fault codes.
template <class V>
void check_div(V x, V y) {
    if (invalid_div(x, y)) raise_fault(Fault::domain);
    if (divides_by_zero(x, y)) raise_fault(Fault::divide_by_zero);
}

}  // namespace detail

#if !KORVEN_EXT_IN_SOFTWARE

static_assert(std::numeric_limits<long double>::digits == 64 && std::numeric_limits<long double>::max_exponent == 16384,
              "the x87 path needs long double in the x87 80-bit extended format");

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
// The result, after its overflow check.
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
        if (x.v == 0) raise_fault(Fault::domain);                // 0 / 0
        if (is_finite(x.v)) raise_fault(Fault::divide_by_zero);  // 1 / 0
        // inf / 0 is an exact infinity and NaN / 0 a quiet NaN: no fault.
    }
    if (is_inf(x.v) && is_inf(y.v)) raise_fault(Fault::domain);
    return checked(x.v / y.v, x.v, y.v);
}

// The ordered comparison "x > y".
inline bool operator>(ext x, ext y) {
    if (detail::is_nan(x.v) || detail::is_nan(y.v)) raise_fault(Fault::domain);
    return x.v > y.v;
}

// Rounds an extended value to a double (round to nearest even), the store
// into a named variable or an argument.  A finite value that rounds beyond
// DBL_MAX overflows; an infinity or a NaN is stored as it is.
inline double to_real(ext x) {
    const double r = static_cast<double>(x.v);
    if (__builtin_isinf(r) && !detail::is_inf(x.v)) raise_fault(Fault::overflow);
    return r;
}

#else  // the software path

// An intermediate value in extended precision, as its x87 bits.  Built
// implicitly from any arithmetic value, which widens exactly: a double, a
// float constant or an integer (and, where long double is the x87 format,
// a long double).
struct ext {
    X80 b;

    template <class T>
    requires std::is_arithmetic_v<T>
    constexpr ext(T x) : b(widen(x)) {}  // NOLINT: widening is exact

    static constexpr ext from_bits(X80 bits) { return ext(bits, 0); }
    constexpr X80 bits() const { return b; }

private:
    constexpr ext(X80 bits, int) : b(bits) {}

    template <class T>
    static constexpr X80 widen(T x) {
        if constexpr (std::is_same_v<T, float>) {
            return soft::from_float(x);
        } else if constexpr (std::is_same_v<T, double>) {
            return soft::from_double(x);
        } else if constexpr (std::is_floating_point_v<T>) {
            static_assert(KORVEN_LDBL_IS_X87 && std::is_same_v<T, long double>,
                          "only a long double in the x87 format widens by its bits");
            X80 r{};
            std::memcpy(&r.mant, &x, sizeof r.mant);
            std::memcpy(&r.sign_exp, reinterpret_cast<const char*>(&x) + sizeof r.mant, sizeof r.sign_exp);
            return r;
        } else if constexpr (std::is_signed_v<T>) {
            return soft::from_int64(x);
        } else {
            return soft::from_uint64(x);
        }
    }
};

namespace detail {
// The result, after its overflow check.
inline ext checked(X80 r, X80 x, X80 y) {
    if (overflows(r, x, y)) raise_fault(Fault::overflow);
    return ext::from_bits(r);
}
}  // namespace detail

// Each operation: the inline case where no fault can arise, else the
// checks around the general one.
inline ext operator+(ext x, ext y) {
    if (X80 r; soft::try_add(x.b, y.b, false, r)) [[likely]]
        return ext::from_bits(r);
    if (detail::invalid_add(x.b, y.b)) raise_fault(Fault::domain);
    return detail::checked(soft::add(x.b, y.b), x.b, y.b);
}

inline ext operator-(ext x, ext y) {
    if (X80 r; soft::try_add(x.b, y.b, true, r)) [[likely]]
        return ext::from_bits(r);
    if (detail::invalid_sub(x.b, y.b)) raise_fault(Fault::domain);
    return detail::checked(soft::sub(x.b, y.b), x.b, y.b);
}

inline ext operator*(ext x, ext y) {
    if (X80 r; soft::try_mul(x.b, y.b, r)) [[likely]]
        return ext::from_bits(r);
    if (detail::invalid_mul(x.b, y.b)) raise_fault(Fault::domain);
    return detail::checked(soft::mul(x.b, y.b), x.b, y.b);
}

inline ext operator/(ext x, ext y) {
    if (X80 r; soft::try_div(x.b, y.b, r)) [[likely]]
        return ext::from_bits(r);
    detail::check_div(x.b, y.b);
    return detail::checked(soft::div(x.b, y.b), x.b, y.b);
}

// The ordered comparison "x > y".
inline bool operator>(ext x, ext y) {
    if (detail::unordered(x.b, y.b)) raise_fault(Fault::domain);
    return soft::greater(x.b, y.b);
}

// Rounds an extended value to a double (round to nearest even), the store
// into a named variable or an argument.  A finite value that rounds beyond
// DBL_MAX overflows; an infinity or a NaN is stored as it is.
inline double to_real(ext x) {
    if (double r; soft::try_to_double(x.b, r)) [[likely]]
        return r;  // a normal double: no fault
    const double r = soft::to_double(x.b);
    if (detail::store_overflows(r, x.b)) raise_fault(Fault::overflow);
    return r;
}

#endif

}  // namespace rt
