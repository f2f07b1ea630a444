// The math routines and the matherr protocol.
#include "runtime/services/mathlib.h"

#include <cerrno>
#include <cstdint>

#include "runtime/numeric/cos80.h"
#include "runtime/text/printf.h"

namespace rt {
namespace {
// The bits of the double infinity; NaNs lie above.
constexpr std::uint64_t kInfBits = kDoubleInfinityBits;
// The positive quiet NaN cos gives up with (the double 0x7FF8000000000000).
constexpr X80 kQuietNan{kX80IntegerBit | kX80QuietBit, kX80ExpMax};

// Indexed by MathErrorType, whose values start at 1, so the empty first entry keeps the texts
// aligned and the order must match the enum.
const char* const kTypeText[] = {"", "DOMAIN", "SING", "OVERFLOW", "UNDERFLOW", "TLOSS", "PLOSS"};

}  // namespace

int matherr(exception* e) {
    if (e->type == kTloss) return 1;
    if (e->type == kUnderflow) {
        e->retval = 0;
        return 1;
    }
    return 0;
}

double _matherr(int type, const char* name, const double* arg1, const double* arg2, double retval) {
    exception e{type, name, arg1 ? *arg1 : 0.0, arg2 ? *arg2 : 0.0, retval};
    // The handler may rewrite the record's retval, so the result is read back from the record;
    // when it returns non-zero, errno keeps its old value.
    if (matherr(&e) == 0) {
        if (type >= kDomain && type <= kPloss) fprintf(err(), "%s: %s error\n", name, kTypeText[type]);
        errno = type == kOverflow || type == kUnderflow ? ERANGE : EDOM;
    }
    return e.retval;
}

double fabs(double x) { return double_of(bits_of(x) & ~kDoubleSignBit); }

namespace math_detail {

CosMemo g_cos_memo;

X80 cos_new(std::uint64_t bits, double x) {
    CosMemo& m = g_cos_memo;
    // Finds the smallest last-use time; ties go to the lower index, so an empty memo fills 0, 1,
    // 2. With used = {5, 3, 4}, entry 1 is replaced.
    int old = m.used[1] < m.used[0] ? 1 : 0;
    if (m.used[2] < m.used[old]) old = 2;
    m.key[old] = bits;
    m.val[old] = cos_x80(x);
    // The clock was already advanced by the look-up in cos that missed.
    m.used[old] = m.clock;
    return m.val[old];
}

ext cos_lost(double x) { return _matherr(kTloss, "cos", &x, nullptr, to_real(ext::from_bits(kQuietNan))); }

ext pow_reported(double x, double y) {
    // Tested first, so an infinite or NaN base reports OVERFLOW whatever the exponent.
    if ((bits_of(x) & ~kDoubleSignBit) >= kInfBits) return _matherr(kOverflow, "pow", &x, &y, x);
    return _matherr(kDomain, "pow", &x, &y, to_real(ext::from_bits(kQuietNan)));
}

}  // namespace math_detail

}  // namespace rt
