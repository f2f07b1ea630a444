// The rare steps of the decimal to double ladder (decimal_to_double.h):
// the ladder of decimal_to_x80, then the store of the extended value.
#include "runtime/numeric/decimal_to_double.h"

#include <algorithm>
#include <bit>

#include "runtime/numeric/fault.h"

namespace rt::detail {

namespace {

// A positive extended value as the double a read stores: the store of the
// extended arithmetic (rounded to nearest, ties to even), except that a
// value below the smallest subnormal reads as zero and one beyond DBL_MAX
// as DBL_MAX.
//   2^-1075 -> 0 (not rounded up: it is below 2^-1074);  1.5 * 2^-1074 ->
//   2^-1073 (the tie goes to even);  DBL_MAX + half its unit -> DBL_MAX
double stored_double(X80 x) {
    if (x.mant == 0) return 0;
    const int top = std::max(x.biased_exp(), 1) - kX80Bias - std::countl_zero(x.mant);  // x < 2^(top + 1)
    if (top < kDoubleMinUlpExp) return 0;
    const double r = soft::to_double(x);
    return __builtin_isinf(r) ? DBL_MAX : r;
}

}  // namespace

double rare_decimal_to_double(std::uint64_t m, long exp, long texp) {
    if (m == 0) return 0;  // a zero mantissa is zero, whatever its exponent
    if (texp > kMaxTypedExponent) return DBL_MAX;
    if (texp < -kMaxTypedExponent) return 0;
    const long k = texp + exp;
    if (Unpacked u; within(k, kPow10Near) && decimal_to_x80_near(m, k, u) && in_normal_range(u.top))
        return normal_double_of(u.c, u.up, u.top);
    const X80 x = decimal_to_x80_wide(false, m, k);
    if (x.biased_exp() == kX80ExpMax) raise_fault(Fault::overflow);
    return stored_double(x);
}

}  // namespace rt::detail
