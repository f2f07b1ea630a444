// The math routines and the matherr protocol.
#include "mathlib.h"

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "printf.h"

namespace rt {
namespace {
// Beyond this magnitude the cosine's argument has no fractional bits left:
// the result would be meaningless, a total loss of precision.
constexpr double kCosLimit = 0x1p53;
// Cosines remembered: the three points of a bisection row and one more.
constexpr unsigned kCosMemo = 4;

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
    bits &= ~(1ULL << 63);
    std::memcpy(&x, &bits, sizeof bits);
    return x;
}

ext cos(double x) {
    if (!(fabs(x) < kCosLimit)) return _matherr(TLOSS, "cos", &x, nullptr, __builtin_nan(""));
    // The bisection evaluates f at the same three points several times per
    // row, and cosl's argument reduction is the dearest step of f: the last
    // few cosines are remembered.  cos is a pure function, so this shows
    // nowhere but in the run time.
    struct Memo {
        std::uint64_t key;
        long double value;
    };
    static Memo memo[kCosMemo] = {};
    static unsigned next = 0;
    std::uint64_t key;
    std::memcpy(&key, &x, sizeof key);
    for (const Memo& m : memo)
        if (m.key == key && key != 0) return m.value;
    long double r = cosl(x);
    if (key != 0) memo[next++ % kCosMemo] = {key, r};
    return r;
}

ext pow(double x, double y) {
    if (!std::isfinite(x)) return _matherr(OVERFLOW, "pow", &x, &y, x);
    if (y == 2) return static_cast<long double>(x) * x;
    return powl(x, y);
}

}  // namespace rt
