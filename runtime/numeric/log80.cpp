// log_x80: the natural logarithm of a double, correctly rounded to extended.
//
// x = m 2^e with 2^52 <= m < 2^53 (a subnormal normalised first); with
// c = 2^52, or 2^53 where m > sqrt(2) 2^52, x = (m / c) 2^E and
// 1/sqrt(2) < m / c <= sqrt(2).  Then
//   log x = E ln 2 + 2 atanh(s),  s = (m - c) / (m + c),  |s| < 0.1716,
//   2 atanh(s) = 2 s (1 + z T_1),  z = s^2,  T_n = 1/(2n + 1) + z T_(n + 1),
// Horner's form of the series, with T_K = 1/(2K + 1), K = 13N + 2, in
// N-word fractions.  s itself is one division of a number of N + 1 words
// by the 54-bit integer m + c.  E ln 2 and the sum are added (or the
// smaller taken from the larger: for E != 0, |E ln 2| >= ln 2 > 0.35 >=
// |2 atanh s|) in N + 1 words, one of them for the integer part.
//
// The error, in units u = 2^-64N of the result's fixed point: s is low by
// under 1 u, z within 1.4 u; each T_n within 3 u (the reciprocal and the
// product cut once each, z T within 0.35 of the error before); s z T_1
// within 2 u and the sum 2 (s + s z T_1) within 8 u; E ln 2 within
// 2 u (|E| <= 1075 times the cut of ln 2 at 64 (N + 1) bits, and the
// dropped word); the terms after K, 2 |s| z^K / (1 - z), below 1 u
// (z < 2^-5.08).  In all under 11 u; the rounding test takes 2^10 u.  The
// smallest results, next to 1 (x = 1 +- 2^-53), are about 2^-53, so the
// fast path (N = 3) is within 2^-128 of the value relative to it and the
// slow one (N = 6) within 2^-320; only x = 1 gives an exact logarithm,
// and it is handled apart.  As for exp, the slow path's rounding is taken
// even where its test fails: no logarithm of a double is a middle between
// two extended values, and none is expected within 2^-320 of one.
#include "runtime/numeric/log80.h"

#include <bit>

#include "runtime/numeric/ln2.h"

namespace rt {
namespace {

using wide::Rounded;
using wide::u64;
using wide::Wide;

constexpr u64 kBound = 1ULL << 10;
// The largest m with m / 2^52 <= sqrt(2).
constexpr u64 kSqrt2Mant = 6369051672525772;

template <int N>
constexpr int terms() {
    return 13 * N + 2;
}

template <int N>
bool approx(double x, Rounded* out, bool* negative) {
    static constexpr auto inv = wide::reciprocals<N, terms<N>() + 1>([](u64 n) -> u64 { return 2 * n + 1; });
    const u64 bits = bits_of(x);
    u64 m = bits & kDoubleFractionMask;
    int e = biased_exp_of(bits);
    if (e == 0) {
        const int shift = std::countl_zero(m) - 11;
        m <<= shift;
        e = 1 - shift;
    } else {
        m |= kDoubleHiddenBit;
    }
    e -= kDoubleBias + kDoubleFractionBits;  // x = m 2^e
    const bool big = m > kSqrt2Mant;
    const u64 c = big ? 1ULL << 53 : 1ULL << 52;
    const int big_e = e + (big ? 53 : 52);
    const bool below_one = m < c;  // the sign of 2 atanh(s)
    Wide<N + 1> num{};
    num.w[0] = below_one ? c - m : m - c;
    const Wide<N + 1> q = wide::div_small(num, m + c);
    Wide<N> s{};
    for (int i = 0; i < N; ++i) s.w[i] = q.w[i + 1];
    const Wide<N> z = wide::mul_hi(s, s);
    Wide<N> t = inv[terms<N>()];
    for (int n = terms<N>() - 1; n >= 1; --n) t = wide::add(inv[n], wide::mul_hi(z, t));
    const Wide<N> half = wide::add(s, wide::mul_hi(wide::mul_hi(s, z), t));  // atanh(s)
    const Wide<N + 1> l = wide::mul_small(half, 2);
    Wide<N + 1> v = l;
    bool neg = below_one;
    if (big_e != 0) {
        const bool e_neg = big_e < 0;
        const Wide<N + 2> a2 = wide::mul_small(wide::first<N + 1>(ln2::kLn2), static_cast<u64>(e_neg ? -big_e : big_e));
        Wide<N + 1> a{};
        for (int i = 0; i <= N; ++i) a.w[i] = a2.w[i];
        v = e_neg == below_one ? wide::add(a, l) : wide::sub(a, l);
        neg = e_neg;
    }
    *negative = neg;
    return wide::round_test(v, -64 * N, kBound, out);
}

}  // namespace

namespace log80 {

bool fast(double x, Rounded* out, bool* negative) { return approx<3>(x, out, negative); }

Rounded slow(double x, bool* negative) {
    Rounded r{};
    approx<6>(x, &r, negative);
    return r;
}

}  // namespace log80

X80 log_x80(double x) {
    if (bits_of(x) == bits_of(1.0)) return X80{0, 0};
    Rounded r;
    bool negative;
    if (!log80::fast(x, &r, &negative)) r = log80::slow(x, &negative);
    return wide::pack(r, negative);
}

}  // namespace rt
