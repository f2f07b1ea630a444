// The math routines and the matherr protocol.
#include "runtime/services/mathlib.h"

#include <bit>
#include <cerrno>
#include <cstdint>

#include "runtime/numeric/atan80.h"
#include "runtime/numeric/cos80.h"
#include "runtime/numeric/exp80.h"
#include "runtime/numeric/log80.h"
#include "runtime/numeric/sin80.h"
#include "runtime/numeric/sqrt80.h"
#include "runtime/text/printf.h"

namespace rt {
namespace {
// The bits of the double infinity; NaNs lie above.
constexpr std::uint64_t kInfBits = kDoubleInfinityBits;
// The positive quiet NaN cos gives up with (the double 0x7FF8000000000000).
constexpr X80 kQuietNan{kX80IntegerBit | kX80QuietBit, kX80ExpMax};

// HUGE_VAL: the double infinity.
constexpr std::uint64_t kHugeValBits = kDoubleInfinityBits;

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

namespace {

// |y| as an integer n = mant 2^shift (shift >= 0), or mant alone; false
// where y is not an integer (or not finite).
struct Power {
    std::uint64_t mant;
    int shift;
};
bool integer_power(double y, Power* n) {
    const std::uint64_t bits = bits_of(y) & ~kDoubleSignBit;
    const int field = biased_exp_of(bits);
    if (field == kDoubleExpMax) return false;
    if (bits == 0) {
        *n = {0, 0};
        return true;
    }
    if (field < kDoubleBias) return false;  // 0 < |y| < 1
    const std::uint64_t m = (bits & kDoubleFractionMask) | kDoubleHiddenBit;
    const int e = field - kDoubleBias - kDoubleFractionBits;
    if (e >= 0) {
        *n = {m, e};
        return true;
    }
    if (m & ((1ULL << -e) - 1)) return false;
    *n = {m >> -e, 0};
    return true;
}

// An extended value kept as a significand in [1, 2) (sign_exp = the bias)
// and an exponent of its own, so that no product of the powering over- or
// underflows; the products round as they would at the value's own scale.
struct Scaled {
    ext sig;
    std::int64_t exp;
};
// The cap on |exp| once it is beyond any range: the squarings left only
// push it further out.
constexpr std::int64_t kFarOut = 1 << 20;

Scaled scaled(ext v, std::int64_t e) {
    X80 b = v.bits();
    e += b.biased_exp() - kX80Bias;
    b.sign_exp = kX80Bias;
    if (e > kFarOut) e = kFarOut;
    if (e < -kFarOut) e = -kFarOut;
    return {ext::from_bits(b), e};
}
Scaled times(const Scaled& a, const Scaled& b) { return scaled(a.sig * b.sig, a.exp + b.exp); }

// x^n for a finite x != 0, n >= 1, left to right over the bits of n.
Scaled power_of(double x, Power n) {
    const Scaled base = scaled(ext(fabs(x)), 0);
    Scaled acc = base;
    for (int i = 62 - std::countl_zero(n.mant); i >= 0; --i) {
        acc = times(acc, acc);
        if (n.mant >> i & 1) acc = times(acc, base);
    }
    for (int i = 0; i < n.shift && acc.exp > -kFarOut && acc.exp < kFarOut; ++i) acc = times(acc, acc);
    return acc;
}

// The power for an integer y = +-n.
ext pow_integer(double x, double y, Power n) {
    if (n.mant == 0) return 1;
    const bool negative_power = bits_of(y) >> 63;
    const bool odd = n.shift == 0 && (n.mant & 1);
    if ((bits_of(x) & ~kDoubleSignBit) == 0) {
        const ext zero = odd ? ext(x) : ext(0.0);
        return negative_power ? ext(1) / zero : zero;  // 1 / 0: "Divide by 0"
    }
    Scaled p = power_of(x, n);
    if (negative_power) p = scaled(ext(1) / p.sig, -p.exp);
    const bool negative = odd && (bits_of(x) >> 63);
    const std::int64_t biased = p.exp + kX80Bias;
    if (biased >= kX80ExpMax) {
        const double huge = double_of(kHugeValBits | (negative ? kDoubleSignBit : 0));
        return _matherr(kOverflow, "pow", &x, &y, huge);
    }
    if (biased <= 0) return _matherr(kUnderflow, "pow", &x, &y, negative ? -0.0 : 0.0);
    return ext::from_bits(X80{p.sig.bits().mant, sign_exp_of(negative, static_cast<int>(biased))});
}

ext quiet_nan() { return ext::from_bits(kQuietNan); }

}  // namespace

ext pow_reported(double x, double y) {
    if ((bits_of(x) & ~kDoubleSignBit) >= kInfBits) return _matherr(kOverflow, "pow", &x, &y, x);
    if (Power n; integer_power(y, &n)) return pow_integer(x, y, n);
    return _matherr(kDomain, "pow", &x, &y, to_real(quiet_nan()));
}

}  // namespace math_detail

namespace {

bool is_nan(std::uint64_t bits) { return (bits & ~kDoubleSignBit) > kInfBits; }

// sin and tan give up, as cos does, from 2^53 on.
bool trig_lost(double x) { return (bits_of(x) & ~kDoubleSignBit) >= math_detail::kCosLimitBits; }

ext lost(const char* name, double x) { return _matherr(kTloss, name, &x, nullptr, to_real(ext::from_bits(kQuietNan))); }

ext domain(const char* name, double x) {
    return _matherr(kDomain, name, &x, nullptr, to_real(ext::from_bits(kQuietNan)));
}

}  // namespace

ext sqrt(double x) {
    const std::uint64_t bits = bits_of(x);
    if (is_nan(bits) || (bits & ~kDoubleSignBit) == 0 || bits == kInfBits) return x;
    if (bits >> 63) return domain("sqrt", x);
    return ext::from_bits(sqrt_x80(x));
}

ext exp(double x) {
    const std::uint64_t bits = bits_of(x);
    if (is_nan(bits) || bits == kInfBits) return x;
    if (bits == (kInfBits | kDoubleSignBit)) return 0.0;
    X80 r;
    switch (exp_x80(x, &r)) {
    case ExpRange::overflow: return _matherr(kOverflow, "exp", &x, nullptr, double_of(kHugeValBits));
    case ExpRange::underflow: return _matherr(kUnderflow, "exp", &x, nullptr, 0.0);
    case ExpRange::normal: break;
    }
    return ext::from_bits(r);
}

ext log(double x) {
    const std::uint64_t bits = bits_of(x);
    if (is_nan(bits) || bits == kInfBits) return x;
    if ((bits & ~kDoubleSignBit) == 0) return _matherr(kSing, "log", &x, nullptr, -double_of(kHugeValBits));
    if (bits >> 63) return domain("log", x);
    return ext::from_bits(log_x80(x));
}

ext atan(double x) {
    if (is_nan(bits_of(x))) return x;
    return ext::from_bits(atan_x80(x));
}

ext sin(double x) {
    if (trig_lost(x)) return lost("sin", x);
    return ext::from_bits(sin_x80(x));
}

ext tan(double x) {
    if (trig_lost(x)) return lost("tan", x);
    return ext::from_bits(tan_x80(x));
}

}  // namespace rt
