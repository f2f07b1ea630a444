// The math routines and the matherr protocol.
#include "runtime/services/mathlib.h"

#include <cerrno>
#include <cstdint>

#include "runtime/numeric/cos80.h"
#include "runtime/text/printf.h"

namespace rt {
namespace {
// The bits of 2^53: from this magnitude on the cosine's argument has no
// fractional bits left, and the result would be meaningless, a total loss
// of precision.  Infinities and NaNs lie above.
constexpr std::uint64_t kCosLimitBits = 0x4340000000000000;
// The bits of the double infinity; NaNs lie above.
constexpr std::uint64_t kInfBits = kDoubleInfinityBits;
// The positive quiet NaN cos gives up with (the double 0x7FF8000000000000).
constexpr X80 kQuietNan{kX80IntegerBit | kX80QuietBit, kX80ExpMax};

const char* const kTypeText[] = {"", "DOMAIN", "SING", "OVERFLOW", "UNDERFLOW", "TLOSS", "PLOSS"};

// The cosines of the three arguments used last, the latest first.  A
// bisection step needs f at its ends and its midpoint only, several times
// each, and the next step keeps two of them: with three remembered, every
// step computes one new cosine.  Measured with callgrind (release build):
// the typical session's 88 cosines become 21 computed, 17,200 of its
// 100,000 instructions saved; the long one, whose 100,000 tabulated
// points are nearly all new, pays 2.2 million of 95 million (22 per call,
// where cos_x80 takes 210 to 290).  A table of 16 entries picked by a hash
// of the bits cost about as much there and may lose a bisection end to a
// collision.
class CosMemo {
public:
    X80 cos(std::uint64_t bits, double x) {
        if (bits == key_[0]) return val_[0];
        if (bits == key_[1]) return promote(1);
        if (bits == key_[2]) return promote(2);
        const X80 c = cos_x80(x);
        key_[2] = key_[1];
        val_[2] = val_[1];
        key_[1] = key_[0];
        val_[1] = val_[0];
        key_[0] = bits;
        val_[0] = c;
        return c;
    }

private:
    // Moves entry k to the front.
    X80 promote(int k) {
        const std::uint64_t b = key_[k];
        const X80 c = val_[k];
        for (; k > 0; --k) {
            key_[k] = key_[k - 1];
            val_[k] = val_[k - 1];
        }
        key_[0] = b;
        val_[0] = c;
        return c;
    }

    // Arguments' bits no call reaches the memo with (they give up first).
    std::uint64_t key_[3] = {kInfBits, kInfBits, kInfBits};
    X80 val_[3] = {};
};
CosMemo g_memo;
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

double fabs(double x) { return double_of(bits_of(x) & ~kDoubleSignBit); }

ext cos(double x) {
    const std::uint64_t bits = bits_of(x);
    if ((bits & ~kDoubleSignBit) >= kCosLimitBits) {
        return _matherr(TLOSS, "cos", &x, nullptr, to_real(ext::from_bits(kQuietNan)));
    }
    return ext::from_bits(g_memo.cos(bits, x));
}

ext pow(double x, double y) {
    if ((bits_of(x) & ~kDoubleSignBit) >= kInfBits) return _matherr(OVERFLOW, "pow", &x, &y, x);
    if (y == 2) return ext(x) * ext(x);
    return _matherr(DOMAIN, "pow", &x, &y, to_real(ext::from_bits(kQuietNan)));
}

}  // namespace rt
