// The math routines and the matherr protocol.
#include "mathlib.h"

#include <cerrno>
#include <cstdint>
#include <cstring>

#include "cos80.h"
#include "printf.h"

namespace rt {
namespace {
constexpr std::uint64_t kSignBit = 1ULL << 63;
// The bits of 2^53: from this magnitude on the cosine's argument has no
// fractional bits left, and the result would be meaningless, a total loss
// of precision.  Infinities and NaNs lie above.
constexpr std::uint64_t kCosLimitBits = 0x4340000000000000;
// The bits of the double infinity; NaNs lie above.
constexpr std::uint64_t kInfBits = 0x7FF0000000000000;
// The positive quiet NaN cos gives up with (the double 0x7FF8000000000000).
constexpr X80 kQuietNan{0xC000000000000000, kX80ExpMax};

const char* const kTypeText[] = {"", "DOMAIN", "SING", "OVERFLOW", "UNDERFLOW", "TLOSS", "PLOSS"};
}  // namespace

int matherr(exception* e) {
    if (e->type == TLOSS) return 1;
    if (e->type == UNDERFLOW) {
        e->retval = 0;
        return 1;
    }
    return 0;
}

double _matherr(int type, const char* name, const double* arg1, const double* arg2, double retval) {
    exception e{type, name, arg1 ? *arg1 : 0.0, arg2 ? *arg2 : 0.0, retval};
    if (matherr(&e) == 0) {
        if (type >= DOMAIN && type <= PLOSS) fprintf(err(), "%s: %s error\n", name, kTypeText[type]);
        errno = type == OVERFLOW || type == UNDERFLOW ? ERANGE : EDOM;
    }
    return e.retval;
}

double fabs(double x) {
    std::uint64_t bits;
    std::memcpy(&bits, &x, sizeof bits);
    bits &= ~kSignBit;
    std::memcpy(&x, &bits, sizeof bits);
    return x;
}

ext cos(double x) {
    std::uint64_t bits;
    std::memcpy(&bits, &x, sizeof bits);
    if ((bits & ~kSignBit) >= kCosLimitBits) {
        return _matherr(TLOSS, "cos", &x, nullptr, to_real(ext::from_bits(kQuietNan)));
    }
    // No memo of recent results.  Measured with callgrind (release build),
    // remembering the last four cosines saved 17,000 of 147,000
    // instructions in the typical session, whose bisection asks again for
    // the same points, but cost 3.1 million of 208 million in the long one
    // (100,000 tabulated rows, all different): about 30 per call, where
    // cos_x80 takes 210 to 290.
    return ext::from_bits(cos_x80(x));
}

ext pow(double x, double y) {
    std::uint64_t bits;
    std::memcpy(&bits, &x, sizeof bits);
    if ((bits & ~kSignBit) >= kInfBits) return _matherr(OVERFLOW, "pow", &x, &y, x);
    if (y == 2) return ext(x) * ext(x);
    return _matherr(DOMAIN, "pow", &x, &y, to_real(ext::from_bits(kQuietNan)));
}

}  // namespace rt
