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
//   inf - inf in any form, 0 * inf, 0 / 0, inf / inf   -> Domain
//   a finite non-zero value over zero                  -> Divide by 0
//     (inf / 0 is an exact infinity and NaN / 0 a quiet NaN: no fault)
//   an infinity from finite operands                   -> Overflow
//   to_real() of a finite value that rounds beyond DBL_MAX -> Overflow
//   an ordered comparison with a NaN                   -> Domain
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

#include <limits>
#include <optional>
#include <type_traits>

#include "runtime/numeric/bits.h"
#include "runtime/numeric/fault.h"
#include "runtime/numeric/soft_ext.h"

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

// The four operations of the extended type.
enum class Op { add, sub, mul, div };

// The fault decisions of the table above, written once for both
// representations: from the operands before an operation (decide_operands
// hands the fault due, if any, to `raise`; operand_fault returns it), and
// from its result after it (checked only where the operands raised
// nothing).  The decisions are written as conditions, not as a fault code
// to test afterwards: in the x87 path that code cost 1.8% more
// instructions on the long KORVEN1 session (callgrind).
template <Op op, class V, class Raise>
[[gnu::always_inline]] inline void decide_operands(V x, V y, Raise raise) {
    if constexpr (op == Op::add) {
        if (is_inf(x) && is_inf(y) && neg(x) != neg(y)) return raise(Fault::domain);
    } else if constexpr (op == Op::sub) {
        if (is_inf(x) && is_inf(y) && neg(x) == neg(y)) return raise(Fault::domain);
    } else if constexpr (op == Op::mul) {
        if ((is_zero(x) && is_inf(y)) || (is_inf(x) && is_zero(y))) return raise(Fault::domain);
    } else if (is_zero(y)) {
        if (is_zero(x)) return raise(Fault::domain);
        if (is_finite(x)) return raise(Fault::divide_by_zero);
    } else if (is_inf(x) && is_inf(y)) {
        return raise(Fault::domain);
    }
}
template <Op op, class V>
std::optional<Fault> operand_fault(V x, V y) {
    std::optional<Fault> due;
    decide_operands<op>(x, y, [&](Fault f) { due = f; });
    return due;
}
template <class V>
[[gnu::always_inline]] inline bool overflows(V r, V x, V y) {
    return is_inf(r) && is_finite(x) && is_finite(y);
}
template <class V>
[[gnu::always_inline]] inline bool store_overflows(double r, V x) {
    return __builtin_isinf(r) && !is_inf(x);
}
template <class V>
[[gnu::always_inline]] inline bool unordered(V x, V y) {
    return is_nan(x) || is_nan(y);
}

// The same decisions acted on: each raises its fault where one is due.
template <Op op, class V>
[[gnu::always_inline]] inline void check_operands(V x, V y) {
    decide_operands<op>(x, y, [](Fault f) { raise_fault(f); });
}
template <class V>
[[gnu::always_inline]] inline V check_result(V r, V x, V y) {
    if (overflows(r, x, y)) raise_fault(Fault::overflow);
    return r;
}
template <class V>
[[gnu::always_inline]] inline double check_store(double r, V x) {
    if (store_overflows(r, x)) raise_fault(Fault::overflow);
    return r;
}
template <class V>
[[gnu::always_inline]] inline void check_ordered(V x, V y) {
    if (unordered(x, y)) raise_fault(Fault::domain);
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
    static ext from_bits(X80 b) { return long_double_of(b); }
    X80 bits() const { return x80_of(v); }
};

// Each operation: its operand checks, the x87's own operation, the check
// of its result.
template <detail::Op op>
[[gnu::always_inline]] inline ext apply(ext x, ext y) {
    using detail::Op;
    detail::check_operands<op>(x.v, y.v);
    long double r;
    if constexpr (op == Op::add)
        r = x.v + y.v;
    else if constexpr (op == Op::sub)
        r = x.v - y.v;
    else if constexpr (op == Op::mul)
        r = x.v * y.v;
    else
        r = x.v / y.v;
    return detail::check_result(r, x.v, y.v);
}

// The ordered comparison "x > y".
inline bool operator>(ext x, ext y) {
    detail::check_ordered(x.v, y.v);
    return x.v > y.v;
}

// The x87's own store, checked (to_real).
namespace detail {
inline double store(ext x) { return check_store(static_cast<double>(x.v), x.v); }
}  // namespace detail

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
#if KORVEN_LDBL_IS_X87
            return x80_of(x);
#endif
        } else if constexpr (std::is_signed_v<T>) {
            return soft::from_int64(x);
        } else {
            return soft::from_uint64(x);
        }
    }
};

// Each operation: the inline case where no fault can arise, else the
// checks around the general one.
template <detail::Op op>
[[gnu::always_inline]] inline ext apply(ext x, ext y) {
    using detail::Op;
    X80 r;
    bool decided;
    if constexpr (op == Op::add)
        decided = soft::try_add(x.b, y.b, false, r);
    else if constexpr (op == Op::sub)
        decided = soft::try_add(x.b, y.b, true, r);
    else if constexpr (op == Op::mul)
        decided = soft::try_mul(x.b, y.b, r);
    else
        decided = soft::try_div(x.b, y.b, r);
    if (decided) [[likely]]
        return ext::from_bits(r);
    detail::check_operands<op>(x.b, y.b);
    if constexpr (op == Op::add)
        r = soft::add(x.b, y.b);
    else if constexpr (op == Op::sub)
        r = soft::sub(x.b, y.b);
    else if constexpr (op == Op::mul)
        r = soft::mul(x.b, y.b);
    else
        r = soft::div(x.b, y.b);
    return ext::from_bits(detail::check_result(r, x.b, y.b));
}

// The ordered comparison "x > y".
inline bool operator>(ext x, ext y) {
    detail::check_ordered(x.b, y.b);
    return soft::greater(x.b, y.b);
}

// The software's store: the inline case where no fault can arise, else
// the checked general one (to_real).
namespace detail {
inline double store(ext x) {
    if (double r; soft::try_to_double(x.b, r)) [[likely]]
        return r;  // a normal double: no fault
    return check_store(soft::to_double(x.b), x.b);
}
}  // namespace detail

#endif

// Rounds an extended value to a double (round to nearest even), the store
// into a named variable or an argument.  A finite value that rounds beyond
// DBL_MAX overflows; an infinity or a NaN is stored as it is.
inline double to_real(ext x) { return detail::store(x); }

inline ext operator+(ext x, ext y) { return apply<detail::Op::add>(x, y); }
inline ext operator-(ext x, ext y) { return apply<detail::Op::sub>(x, y); }
inline ext operator*(ext x, ext y) { return apply<detail::Op::mul>(x, y); }
inline ext operator/(ext x, ext y) { return apply<detail::Op::div>(x, y); }

}  // namespace rt
