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
// the same.  The fault decisions below are written once for both.
#pragma once

#include <cfloat>
#include <cstring>
#include <limits>
#include <type_traits>

#include "fault.h"
#include "soft_ext.h"
#include "x80.h"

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

// The fault an operation raises, or kNoFault.  The operand checks come
// before the operation, the result check after it.
inline constexpr Fault kNoFault{0};

template <class V>
Fault fault_before_add(V x, V y) {
    return is_inf(x) && is_inf(y) && neg(x) != neg(y) ? Fault::domain : kNoFault;
}
template <class V>
Fault fault_before_sub(V x, V y) {
    return is_inf(x) && is_inf(y) && neg(x) == neg(y) ? Fault::domain : kNoFault;
}
template <class V>
Fault fault_before_mul(V x, V y) {
    return (is_zero(x) && is_inf(y)) || (is_inf(x) && is_zero(y)) ? Fault::domain : kNoFault;
}
template <class V>
Fault fault_before_div(V x, V y) {
    if (is_zero(y)) {
        if (is_zero(x)) return Fault::domain;                 // 0 / 0
        if (is_finite(x)) return Fault::divide_by_zero;      // 1 / 0
        // inf / 0 is an exact infinity and NaN / 0 a quiet NaN: no fault.
    }
    return is_inf(x) && is_inf(y) ? Fault::domain : kNoFault;
}
// An ordered comparison with a NaN is an invalid operation.
template <class V>
Fault fault_before_compare(V x, V y) {
    return is_nan(x) || is_nan(y) ? Fault::domain : kNoFault;
}
// An infinity from finite operands is an overflow.
template <class V>
Fault fault_after(V r, V x, V y) {
    return is_inf(r) && is_finite(x) && is_finite(y) ? Fault::overflow : kNoFault;
}
// A store that turns a finite value into an infinity overflows.
template <class V>
Fault fault_after_store(double r, V x) {
    return __builtin_isinf(r) && !is_inf(x) ? Fault::overflow : kNoFault;
}

inline void check(Fault f) {
    if (f != kNoFault) [[unlikely]]
        raise_fault(f);
}

}  // namespace detail

#if !KORVEN_EXT_IN_SOFTWARE

static_assert(std::numeric_limits<long double>::digits == 64 &&
                  std::numeric_limits<long double>::max_exponent == 16384,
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

inline ext operator+(ext x, ext y) {
    detail::check(detail::fault_before_add(x.v, y.v));
    const ext r = x.v + y.v;
    detail::check(detail::fault_after(r.v, x.v, y.v));
    return r;
}

inline ext operator-(ext x, ext y) {
    detail::check(detail::fault_before_sub(x.v, y.v));
    const ext r = x.v - y.v;
    detail::check(detail::fault_after(r.v, x.v, y.v));
    return r;
}

inline ext operator*(ext x, ext y) {
    detail::check(detail::fault_before_mul(x.v, y.v));
    const ext r = x.v * y.v;
    detail::check(detail::fault_after(r.v, x.v, y.v));
    return r;
}

inline ext operator/(ext x, ext y) {
    detail::check(detail::fault_before_div(x.v, y.v));
    const ext r = x.v / y.v;
    detail::check(detail::fault_after(r.v, x.v, y.v));
    return r;
}

// The ordered comparison "x > y".
inline bool operator>(ext x, ext y) {
    detail::check(detail::fault_before_compare(x.v, y.v));
    return x.v > y.v;
}

// Rounds an extended value to a double (round to nearest even), the store
// into a named variable or an argument.  A finite value that rounds beyond
// DBL_MAX overflows; an infinity or a NaN is stored as it is.
inline double to_real(ext x) {
    const double r = static_cast<double>(x.v);
    detail::check(detail::fault_after_store(r, x.v));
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

inline ext operator+(ext x, ext y) {
    if (X80 r; soft::try_add(x.b, y.b, false, r)) [[likely]]
        return ext::from_bits(r);  // normal operands and result: no fault
    detail::check(detail::fault_before_add(x.b, y.b));
    const X80 r = soft::add(x.b, y.b);
    detail::check(detail::fault_after(r, x.b, y.b));
    return ext::from_bits(r);
}

inline ext operator-(ext x, ext y) {
    if (X80 r; soft::try_add(x.b, y.b, true, r)) [[likely]]
        return ext::from_bits(r);  // normal operands and result: no fault
    detail::check(detail::fault_before_sub(x.b, y.b));
    const X80 r = soft::sub(x.b, y.b);
    detail::check(detail::fault_after(r, x.b, y.b));
    return ext::from_bits(r);
}

inline ext operator*(ext x, ext y) {
    if (X80 r; soft::try_mul(x.b, y.b, r)) [[likely]]
        return ext::from_bits(r);  // normal operands and result: no fault
    detail::check(detail::fault_before_mul(x.b, y.b));
    const X80 r = soft::mul(x.b, y.b);
    detail::check(detail::fault_after(r, x.b, y.b));
    return ext::from_bits(r);
}

inline ext operator/(ext x, ext y) {
    if (X80 r; soft::try_div(x.b, y.b, r)) [[likely]]
        return ext::from_bits(r);  // normal operands and result: no fault
    detail::check(detail::fault_before_div(x.b, y.b));
    const X80 r = soft::div(x.b, y.b);
    detail::check(detail::fault_after(r, x.b, y.b));
    return ext::from_bits(r);
}

// The ordered comparison "x > y".
inline bool operator>(ext x, ext y) {
    detail::check(detail::fault_before_compare(x.b, y.b));
    return soft::greater(x.b, y.b);
}

// Rounds an extended value to a double (round to nearest even), the store
// into a named variable or an argument.  A finite value that rounds beyond
// DBL_MAX overflows; an infinity or a NaN is stored as it is.
inline double to_real(ext x) {
    if (double r; soft::try_to_double(x.b, r)) [[likely]]
        return r;  // within the double's normal range: no fault
    const double r = soft::to_double(x.b);
    detail::check(detail::fault_after_store(r, x.b));
    return r;
}

#endif

}  // namespace rt
