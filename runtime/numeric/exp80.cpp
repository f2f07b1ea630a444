// exp_x80: the exponential of a double, correctly rounded to extended.
//
// The reduction: x = m 2^e exactly (53 bits), y = x / ln 2 = m * L 2^(e - 511)
// with L = floor(2^511 / ln 2) (eight words), whose integer and fraction
// parts give x = k ln 2 + r, 0 <= r < ln 2 (for x < 0: k = -(k' + 1) and
// the fraction 1 - f).  Then exp(x) = 2^k exp(r), and
//   exp(r) = 1 + r (1 + H_1),  H_n = r/(n + 1) (1 + H_(n + 1)),  H_K = 0,
// Horner's form of the Taylor series, in N-word fractions (all of r, r/n
// and H_n lie below 1: H_n <= 0.35 (1 + H_n) gives H_n < 0.54).
//
// The error, in units u = 2^-64N of exp(r) (which is at least 1): the
// truncation of L costs at most |x| 2^-511 < 2^-497 in y; the fraction f
// of y is cut to N words (1 u); r = f ln 2 adds the cut of ln 2 and of the
// product (r within 3 u); each step r/(n + 1) = r * (1/(n + 1)) is within
// 3 u and H_n within 5.5 u + 0.35 err(H_(n + 1)), so H_1 within 9 u; the
// sum r (1 + H_1) within 3 (1.54) + 0.7 * 9 + 1 < 12 u.  The series
// dropped after K = 13N + 4 terms adds ln2^(K+1) / (K+1)! < 2^-64N.  In
// all less than 13 u; the rounding test takes 2^10 u, some eighty times
// more.  The fast path (N = 3, 192 bits) is thus within 2^-182 of exp(r),
// and fails its test only where exp(x) lies within that of a middle
// between two extended values: about one argument in 2^118.  The slow path
// (N = 6) is the same at 384 bits.  No exp(x) for x != 0 lies exactly on a
// middle (it is transcendental, Lindemann), so where even the slow path's
// test fails the result still is its nearest rounding, and no double is
// expected to come within 2^-374 of a middle (among the 2^63 arguments the
// closest come about 2^-127 of the value).
//
// Tiny arguments: for |x| < 2^-66, exp(x) lies strictly between the
// middles 1 - 2^-65 and 1 + 2^-64, so it rounds to 1.
#include "runtime/numeric/exp80.h"

#include "runtime/numeric/ln2.h"

namespace rt {
namespace {

using wide::Rounded;
using wide::u64;
using wide::Wide;

constexpr u64 kBound = 1ULL << 10;
// The bits of 2^-66, of 11400 and of 11357 (beyond which exp overflows:
// ln(2^16384) = 11356.52...).
constexpr u64 kTinyBits = 0x3BD0000000000000;
constexpr u64 kUnderBits = 0x40C6440000000000;
constexpr u64 kOverBits = 0x40C62E8000000000;

template <int N>
constexpr int terms() {
    return 13 * N + 4;
}

template <int N>
bool approx(double x, Rounded* out) {
    static constexpr auto inv = wide::reciprocals<N, terms<N>() + 2>([](u64 n) -> u64 { return n < 2 ? 2 : n; });
    const u64 bits = bits_of(x);
    const bool negative = bits >> 63;
    const u64 m = (bits & kDoubleFractionMask) | kDoubleHiddenBit;
    const int e = biased_exp_of(bits) - kDoubleBias - kDoubleFractionBits;  // x = m 2^e, normal
    const Wide<9> p = wide::mul_small(wide::first<8>(ln2::kLog2e), m);
    const int pos = 511 - e;  // the binary point of y in p
    std::int64_t k = static_cast<std::int64_t>(wide::bits_from<1>(p, pos).w[0]);
    Wide<N> f = wide::bits_from<N>(p, pos - 64 * N);
    if (negative) {
        if (!wide::is_zero(f)) {
            f = wide::sub(Wide<N>{}, f);
            k = -(k + 1);
        } else {
            k = -k;
        }
    }
    const Wide<N> r = wide::mul_hi(f, wide::first<N>(ln2::kLn2));
    Wide<N> h{};
    for (int n = terms<N>(); n >= 1; --n) {
        const Wide<N> rd = wide::mul_hi(r, inv[n + 1]);
        h = wide::add(rd, wide::mul_hi(rd, h));
    }
    const Wide<N> sum = wide::add(r, wide::mul_hi(r, h));  // exp(r) - 1 < 1
    Wide<N + 1> v{};
    v.w[0] = 1;
    for (int i = 0; i < N; ++i) v.w[i + 1] = sum.w[i];
    return wide::round_test(v, static_cast<int>(k) - 64 * N, kBound, out);
}

}  // namespace

namespace exp80 {

bool fast(double x, Rounded* out) { return approx<3>(x, out); }

Rounded slow(double x) {
    Rounded r{};
    approx<6>(x, &r);
    return r;
}

}  // namespace exp80

ExpRange exp_x80(double x, X80* out) {
    const u64 bits = bits_of(x);
    const u64 mag = bits & ~kDoubleSignBit;
    if (mag < kTinyBits) {
        *out = X80{kX80IntegerBit, kX80Bias};
        return ExpRange::normal;
    }
    if (bits >> 63 ? mag > kUnderBits : mag > kOverBits) return bits >> 63 ? ExpRange::underflow : ExpRange::overflow;
    Rounded r;
    if (!exp80::fast(x, &r)) r = exp80::slow(x);
    if (r.exp > kX80Bias) return ExpRange::overflow;
    if (r.exp < 1 - kX80Bias) return ExpRange::underflow;
    *out = wide::pack(r, false);
    return ExpRange::normal;
}

}  // namespace rt
