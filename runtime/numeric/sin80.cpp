// sin_x80, tan_x80: the sine and the tangent of a double, correctly
// rounded to extended.
//
// Both odd: the work is on |x|, the sign applied at the end.  For
// |x| < 2^-33, sin x = x - x^3/6 and tan x = x + x^3/3 lie within
// 2^-66 |x| of x, nearer than the middles beside it (at least 2^-65 |x|
// away): they round to x.
//
// The reduction is the cosine's (cos80.h): below pi/4, r = x; above,
// y = x 2/pi = k + f from the 512 bits of 2/pi, |f| <= 1/2, r = f pi/2.
// No double below 2^53 comes nearer a multiple of pi/2 than
// |f| >= 2^-61.14 (cos80.cpp), and the product's truncation costs under
// 2^-459 in y, so f, normalised and cut to N words, is within 1 u relative
// (u = 2^-64N), plus 2^-398 relative, a small part of a unit even at
// N = 6.  r = R 2^-64N 2^-s with the top bit of R set, R = f * (pi/4)
// from cos80's 384-bit pi/2: within 6 u relative, after the shift of a bit
// that normalises it.  Then, with z = r^2 (within 10 u absolute: 13 u
// relative of z <= 0.62, the product and the shift),
//   sin r = r (1 - U_1),  U_n = z/((2n)(2n + 1)) (1 - U_(n + 1)),
//   cos r = 1 - V_1,      V_n = z/((2n - 1)(2n)) (1 - V_(n + 1)),
// with U_K = V_K = 0, K = 8N + 2 (the terms dropped are below
// (pi/4)^(2K) / (2K)! < 2^-64N); every U_n, V_n lies in [0, 1), so unsigned
// N-word fractions serve.  U_1 (<= 0.103) is within 4 u, V_1 (<= 0.293)
// within 8 u, so r (1 - U_1) is within 12 u relative (24 u once a bit
// shift normalises it) and cos r, in [0.707, 1], within 8 u.  By k mod 4,
// sin x is +-sin r or +-cos r, and tan x is tan r = sin r / cos r or
// -cot r = -cos r / sin r: one division of normalised N-word fractions,
// cut once (the numerator halved first where it is the larger, another
// unit), within 24 + 8 + 2 = 34 u relative, at most 68 units of the
// quotient's last place.  The rounding test takes 2^10 of them.  The fast
// path (N = 3) is thus within 2^-182 of the value relative to it, the slow
// one (N = 6) within 2^-374; no sine or tangent of a double but 0 is a
// middle between two extended values (transcendental), so the slow path's
// rounding is taken even where its test fails, which no double is
// expected to reach (the closest come about 2^-127 of the value).
#include "runtime/numeric/sin80.h"

#include "runtime/numeric/cos80.h"
#include "runtime/numeric/soft_ext.h"

namespace rt {
namespace {

using wide::Rounded;
using wide::u64;
using wide::Wide;

constexpr u64 kBound = 1ULL << 10;
constexpr u64 kTinyBits = 0x3DE0000000000000;       // 2^-33
constexpr u64 kQuarterPiBits = 0x3FE921FB54442D18;  // the double just below pi/4

template <int N>
constexpr int terms() {
    return 8 * N + 2;
}

// |r| = R 2^(-64N - s), the top bit of R set; x = k pi/2 + r (for |x|).
template <int N>
struct Reduced {
    Wide<N> R;
    int s;
    unsigned k;
    bool negative;  // r < 0
};

template <int N>
Reduced<N> reduce(u64 bits) {
    const u64 m = (bits & kDoubleFractionMask) | kDoubleHiddenBit;
    const int e = biased_exp_of(bits) - kDoubleBias - kDoubleFractionBits;  // |x| = m 2^e
    Reduced<N> red{};
    if (bits <= kQuarterPiBits) {
        red.R.w[0] = m << 11;
        red.s = -(e + 53);
        return red;
    }
    const Wide<9> p = wide::mul_small(wide::first<8>(cos80::kTwoOverPi), m);
    const int pos = 512 - e;  // the binary point of y in p
    red.k = static_cast<unsigned>(wide::bits_from<1>(p, pos).w[0]) & 3;
    Wide<8> f = wide::bits_from<8>(p, pos - 512);
    if (f.w[0] >> 63) {
        f = wide::sub(Wide<8>{}, f);
        red.k = (red.k + 1) & 3;
        red.negative = true;
    }
    const int top = wide::top_bit(f);
    const Wide<N> fn = wide::bits_from<N>(f, top + 1 - 64 * N);
    red.R = wide::mul_hi(fn, wide::first<N>(cos80::kHalfPi));  // (pi/4) fn
    const int lz = 511 - top;
    if (red.R.w[0] >> 63) {
        red.s = lz - 1;
    } else {
        red.R = wide::add(red.R, red.R);
        red.s = lz;
    }
    return red;
}

// 1 - the series' sum: U_1 (sine) or V_1 (cosine) by the reciprocals of
// their divisors.
template <int N, int K>
Wide<N> series(const Wide<N>& z, const wide::Table<N, K>& inv) {
    Wide<N> u{};
    for (int n = K - 1; n >= 1; --n) u = wide::mul_hi(wide::sub(z, wide::mul_hi(z, u)), inv[n]);
    return u;
}

// sin r and cos r as normalised fractions: sin r = S 2^(-64N - s_sin),
// cos r = C 2^(-64N + c_up) (c_up = 1 where cos r = 1 exactly).
template <int N>
struct SinCos {
    Wide<N> S;
    int s_sin;
    Wide<N> C;
    int c_up;
};

template <int N>
SinCos<N> sin_cos(const Reduced<N>& red, bool want_sin, bool want_cos) {
    static constexpr auto inv_s =
        wide::reciprocals<N, terms<N>() + 1>([](u64 n) -> u64 { return n < 1 ? 1 : 2 * n * (2 * n + 1); });
    static constexpr auto inv_c =
        wide::reciprocals<N, terms<N>() + 1>([](u64 n) -> u64 { return n < 1 ? 1 : 2 * n * (2 * n - 1); });
    SinCos<N> sc{};
    const Wide<N> z = 2 * red.s < 64 * N ? wide::bits_from<N>(wide::mul_hi(red.R, red.R), 2 * red.s) : Wide<N>{};
    if (want_sin) {
        sc.S = wide::sub(red.R, wide::mul_hi(red.R, series(z, inv_s)));
        sc.s_sin = red.s;
        if (!(sc.S.w[0] >> 63)) {
            sc.S = wide::add(sc.S, sc.S);
            ++sc.s_sin;
        }
    }
    if (want_cos) {
        const Wide<N> v = series(z, inv_c);
        if (wide::is_zero(v)) {
            sc.C.w[0] = 1ULL << 63;
            sc.c_up = 1;
        } else {
            sc.C = wide::sub(Wide<N>{}, v);
        }
    }
    return sc;
}

template <int N>
bool sin_approx(double x, Rounded* out, bool* negative) {
    const u64 bits = bits_of(x);
    const Reduced<N> red = reduce<N>(bits & ~kDoubleSignBit);
    const bool odd = red.k & 1;
    const SinCos<N> sc = sin_cos(red, !odd, odd);
    *negative = (odd ? red.k == 3 : red.negative != (red.k == 2)) != (bits >> 63);
    if (odd) return wide::round_test(sc.C, -64 * N + sc.c_up, kBound, out);
    return wide::round_test(sc.S, -64 * N - sc.s_sin, kBound, out);
}

// a / b for normalised fractions: the quotient, normalised, and the power
// of two it is to be scaled by.
template <int N>
Wide<N> divide(const Wide<N>& a, const Wide<N>& b, int* up) {
    if (wide::compare(a, b) < 0) {
        *up = 0;
        return wide::div_frac(a, b);
    }
    *up = 1;
    return wide::div_frac(wide::bits_from<N>(a, 1), b);
}

template <int N>
bool tan_approx(double x, Rounded* out, bool* negative) {
    const u64 bits = bits_of(x);
    const Reduced<N> red = reduce<N>(bits & ~kDoubleSignBit);
    const bool odd = red.k & 1;
    const SinCos<N> sc = sin_cos(red, true, true);
    *negative = (odd ? !red.negative : red.negative) != (bits >> 63);
    int up;
    if (!odd) {
        const Wide<N> q = divide(sc.S, sc.C, &up);
        return wide::round_test(q, -64 * N + up - sc.s_sin - sc.c_up, kBound, out);
    }
    const Wide<N> q = divide(sc.C, sc.S, &up);
    return wide::round_test(q, -64 * N + up + sc.s_sin + sc.c_up, kBound, out);
}

}  // namespace

namespace sin80 {

bool sin_fast(double x, Rounded* out, bool* negative) { return sin_approx<3>(x, out, negative); }
Rounded sin_slow(double x, bool* negative) {
    Rounded r{};
    sin_approx<6>(x, &r, negative);
    return r;
}
bool tan_fast(double x, Rounded* out, bool* negative) { return tan_approx<3>(x, out, negative); }
Rounded tan_slow(double x, bool* negative) {
    Rounded r{};
    tan_approx<6>(x, &r, negative);
    return r;
}

}  // namespace sin80

X80 sin_x80(double x) {
    if ((bits_of(x) & ~kDoubleSignBit) < kTinyBits) return soft::from_double(x);
    Rounded r;
    bool negative;
    if (!sin80::sin_fast(x, &r, &negative)) r = sin80::sin_slow(x, &negative);
    return wide::pack(r, negative);
}

X80 tan_x80(double x) {
    if ((bits_of(x) & ~kDoubleSignBit) < kTinyBits) return soft::from_double(x);
    Rounded r;
    bool negative;
    if (!sin80::tan_fast(x, &r, &negative)) r = sin80::tan_slow(x, &negative);
    return wide::pack(r, negative);
}

}  // namespace rt
