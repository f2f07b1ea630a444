// cos_x80: the cosine of a double, correctly rounded to the extended format.
//
// Arguments from 1/2 to 2^20 go first to the folded path (see its section
// below): a 128-bit reduction folded onto one quadrant, a table with pi/2
// built in and short 64-bit series.  Where it cannot round with certainty,
// and for every other argument, the paths described here decide.
//
// The argument x = m * 2^e (m < 2^53, e <= 0 below 2^53) is reduced with
// the bits of 2/pi: y = x * 2/pi = k + f, |f| <= 1/2, r = f * pi/2, so that
// cos x is cos r, -sin r, -cos r or sin r by k mod 4.  Because e <= 0, the
// bits of 2/pi that would only add multiples of 4 to y lie above the binary
// point of 2/pi, and a fixed window of its first bits serves every x.
//
// The fast path uses a table of sin and cos at j/256, r = j/256 + rl with
// |rl| <= 1/512, and short series in z = rl^2.  Where the table serves
// (|r| >= 1/512) it first tries a quick approximation, with the terms
// below 2^-29 of the series in 64-bit fixed point, good to about 2^-88;
// where that is too near the middle between two extended values (about one
// argument in 700,000) and where |r| < 1/512, it works in 128-bit fixed
// point throughout.  Each approximation knows a bound on its error, and
// rounds only when it lies farther than that bound from the middle between
// two extended values; otherwise the slow path, the same reduction with
// 512 bits of 2/pi and plain Taylor series in 384-bit fixed point,
// decides.
//
// The 128-bit bound, 4096 units of 2^-128 (2^-116) before the value is
// normalised, covers: the reduction (some 10 units; how precise it stays
// nearest to a multiple of pi/2 follows below), the pi/2 and table
// constants (half a unit each), the truncations of the products (under 3
// units each, some twenty of them) and the partial product the series
// drop (2^10 units after scaling by z^2).  From the table the value is at
// least sin(1/512) > 2^-9, so the bound is below 2^-107 of it; for
// |r| < 1/512 the same 4096 units are relative to the value.  The middles
// between extended values lie 2^-64 apart relative to the value, so about
// one argument in 2^42 takes the slow path.  The quick bound, 2^41 units,
// is four times the sum of its errors, which the 64-bit truncations of G
// (below) dominate.  The tests measure the errors against MPFR and hold
// them within the bounds; the largest found of the 128-bit one is 0.2503
// of its bound, at x = 0x1.e5cbaf64c12p+38.
//
// How close can x come to a multiple of pi/2?  For the doubles of one
// binade, x = m * 2^e with 2^52 <= m < 2^53, the distance is
// |m * a - k| * pi/2 with a = 2^(e+1)/pi, and no m below the next
// continued-fraction denominator of a gets closer to an integer than the
// last convergent q (best approximation).  Taking, for each e from -53 to 0,
// the largest convergent q < 2^53 gives the bound |f| >= 2^-61.14 for
// every double below 2^53, reached at x = 6411027962775774 * 2^-47
// (45.553..., near 29 pi/2); the tests recompute it.  The reductions keep
// the absolute error of y below 2^-190 (fast) and 2^-450 (slow), so r
// keeps at least 2^-128 and 2^-388 relative accuracy even there.
#include "runtime/numeric/cos80.h"

#include <array>
#include <bit>
#include <cstring>

#include "runtime/numeric/cos80_tables.h"  // kTable and kFold

namespace rt {

namespace {

using u64 = std::uint64_t;

constexpr u64 kTop = 1ULL << 63;
constexpr u128 kOne128 = static_cast<u128>(1) << 127;  // top bit of a 128-bit value

// round(2^128 / n), the series coefficients 1/n in 128-bit fixed point.
constexpr u128 recip(u64 n) {
    const u128 all = ~static_cast<u128>(0);  // 2^128 - 1 = q * n + r
    const u128 q = all / n;
    const u128 r = all % n;
    return 2 * (r + 1) >= n ? q + 1 : q;
}

// An extended value from a 64-bit significand with its top bit set:
// mant * 2^(-63 - s) with the sign given.
X80 pack(u64 mant, int s, bool negative) {
    const int biased = kX80Bias - s;
    return X80{mant, sign_exp_of(negative, biased)};
}

constexpr X80 kOne{kTop, kX80Bias};

// The parts of a finite non-zero double: |x| = m * 2^e, m < 2^53.
struct Parts {
    u64 m;
    int e;
};

// A double's significand as an integer: its unit is 2^(field - kUnitBias).
constexpr int kUnitBias = kDoubleBias + kDoubleFractionBits;

Parts split(double x) {
    const u64 bits = bits_of(x);
    const int field = biased_exp_of(bits);
    const u64 frac = bits & kDoubleFractionMask;
    if (field == 0) return {frac, kDoubleMinUlpExp};
    return {frac | kDoubleHiddenBit, field - kUnitBias};
}

// The largest double below pi/4: below it no reduction is needed.
constexpr u64 kQuarterPiBits = 0x3FE921FB54442D18;

bool below_quarter_pi(double x) { return (bits_of(x) & ~kDoubleSignBit) <= kQuarterPiBits; }

// The reduced argument: |r| = R * 2^(-bits - s) with the top bit of R set,
// r negative when `negative`, and the quadrant k mod 4.  For the table,
// where |r| >= 1/512, |r| in fixed point: ar = |r| * 2^128 (then R and s
// are not needed), else ar = 0.
struct Reduced128 {
    u128 ar;
    u128 R;
    int s;
    unsigned k;
    bool negative;
    bool ok;  // false where the fast reduction has too few bits
};

// ---------------------------------------------------------------------
// The fast path, 128-bit fixed point.

// The top 128 bits of a * b, truncated: 0 to 3 units below the exact value.
inline u128 mulhi(u128 a, u128 b) {
    const u64 a1 = hi64(a), a0 = lo64(a), b1 = hi64(b), b0 = lo64(b);
    const u128 hh = static_cast<u128>(a1) * b1;
    const u128 hl = static_cast<u128>(a1) * b0;
    const u128 lh = static_cast<u128>(a0) * b1;
    return hh + (hl >> 64) + (lh >> 64);
}

// The product of the top words only, for the series' small inner terms,
// whose errors are multiplied by a further z^3 or more.
inline u128 mulhi_rough(u128 a, u128 b) { return static_cast<u128>(hi64(a)) * hi64(b); }

// The top 128 bits of a * b without the product of b's low word: below by
// at most 2 units plus the top word of a, for a whose top word is small.
inline u128 mulhi_short(u128 a, u128 b) {
    return static_cast<u128>(hi64(a)) * hi64(b) + ((static_cast<u128>(lo64(a)) * hi64(b)) >> 64);
}

// The top 128 bits of a * a: 0 to 3 units below the exact value.
inline u128 sqrhi(u128 a) {
    const u64 a1 = hi64(a), a0 = lo64(a);
    return static_cast<u128>(a1) * a1 + 2 * ((static_cast<u128>(a1) * a0) >> 64);
}

[[gnu::always_inline]] inline Reduced128 reduce_small128(Parts p, bool negative) {
    const int lz = std::countl_zero(p.m);
    const u128 R = static_cast<u128>(p.m << lz) << 64;
    const int s = lz - p.e - 64;
    return {s < 9 ? R >> s : 0, R, s, 0, negative, true};
}

constexpr u128 kHalfPi128 = join64(cos80::kHalfPi[0], cos80::kHalfPi[1]);

// Where the table serves, |r| >= 1/512, only r's absolute error counts,
// and the first 192 bits of 2/pi are enough: m * C is 245 bits, shifted
// right by -e its low 192 bits are the fraction of y and the next two the
// quadrant, and the truncation costs below 2^53 * 2^-192 = 2^-139.  With
// |f| >= 2^-10, |r| in fixed point lies within some 10 units of 2^-128.
// False where that does not hold.
[[gnu::always_inline]] inline bool reduce_table(Parts p, Reduced128* out) {
    const u64* c = cos80::kTwoOverPi;
    u128 a = (static_cast<u128>(p.m) * c[2]) >> 64;  // its low word lies below the fraction kept
    a += static_cast<u128>(p.m) * c[1];
    const u64 q1 = lo64(a);
    a = (a >> 64) + static_cast<u128>(p.m) * c[0];
    const u64 q2 = lo64(a), q3 = hi64(a);
    const int sh = -p.e & 63;  // 0 .. 53
    u64 f2 = lo64(join64(q2, q1) >> sh);
    u64 f3 = lo64(join64(q3, q2) >> sh);
    unsigned k = static_cast<unsigned>(q3 >> sh) & 3;
    bool negative = false;
    if (f3 & kTop) {  // f >= 1/2: k + 1 and f - 1, by the complement
        f2 = ~f2;
        f3 = ~f3;
        k = (k + 1) & 3;
        negative = true;
    }
    if (f3 < 1ULL << 54) return false;  // |f| < 2^-10
    const u128 ar = mulhi(join64(f3, f2), kHalfPi128) << 1;
    if (hi64(ar) < 1ULL << 55) return false;  // |r| < 1/512
    *out = {ar, 0, 0, k, negative, true};
    return true;
}

// y = m * 2^e * 2/pi with the first 256 bits of 2/pi: the product m * C is
// 309 bits; shifted right by -e, its low 256 bits are the fraction of y and
// the next two the quadrant.  The truncation of 2/pi costs below 2^-203 of
// y, the dropped lowest word of the fraction 2^-192.
[[gnu::always_inline]] inline Reduced128 reduce128(Parts p) {
    const u64* c = cos80::kTwoOverPi;
    u128 a = (static_cast<u128>(p.m) * c[3]) >> 64;  // its low word lies below the fraction kept
    a += static_cast<u128>(p.m) * c[2];
    const u64 p1 = lo64(a);
    a = (a >> 64) + static_cast<u128>(p.m) * c[1];
    const u64 p2 = lo64(a);
    a = (a >> 64) + static_cast<u128>(p.m) * c[0];
    const u64 p3 = lo64(a), p4 = hi64(a);
    const int sh = -p.e & 63;  // 0 .. 53
    u64 f1 = lo64(join64(p2, p1) >> sh);
    u64 f2 = lo64(join64(p3, p2) >> sh);
    u64 f3 = lo64(join64(p4, p3) >> sh);
    unsigned k = static_cast<unsigned>(p4 >> sh) & 3;
    bool negative = false;
    if (f3 & kTop) {  // f >= 1/2: k + 1 and f - 1, by the complement
        f1 = ~f1;
        f2 = ~f2;
        f3 = ~f3;
        k = (k + 1) & 3;
        negative = true;
    }
    if (f3 == 0) return {0, 0, 0, 0, false, false};
    const int lz = std::countl_zero(f3);  // 1 .. 63
    const u128 g = join64(f3 << lz | f2 >> (64 - lz), f2 << lz | f1 >> (64 - lz));
    u128 r = mulhi(g, kHalfPi128);  // |r| * 2^(127 + lz)
    int s = lz - 1;
    if (!(r & kOne128)) {
        r <<= 1;
        s = lz;
    }
    return {s < 9 ? r >> s : 0, r, s, k, negative, true};
}

// The series in z = rl^2 (z <= 2^-18, 128-bit fixed point), as magnitudes:
//   1 - cos rl      = z (1/2 - z (1/24 - z (1/720 - z (1/8! - z / 10!))))
//   1 - sin rl / rl = z (1/6 - z (1/120 - z (1/7! - z (1/9! - z / 11!))))
// The next terms are below 2^-136.  The two outer steps truncate by at
// most 3 units each.  The inner ones drop partial products: the third by
// up to the top word of z, 2^46 units, which the two outer factors z scale
// down to 2^10; the fourth and fifth by more, scaled down to nothing.
template <u64 N1, u64 N2, u64 N3, u64 N4, u64 N5>
[[gnu::always_inline]] inline u128 series(u128 z) {
    u128 t = mulhi_rough(z, recip(N5));
    t = mulhi_rough(z, recip(N4) - t);
    t = mulhi_short(z, recip(N3) - t);
    t = mulhi(z, recip(N2) - t);
    return mulhi(z, recip(N1) - t);
}
[[gnu::always_inline]] inline u128 one_minus_cos(u128 z) { return series<2, 24, 720, 40320, 3628800>(z); }
[[gnu::always_inline]] inline u128 one_minus_sinc(u128 z) { return series<6, 120, 5040, 362880, 39916800>(z); }

// Bounds on the error of the fast path's value before normalisation, in
// units of its last place, with a margin over the sums of the steps'
// errors (see the top of this file); the tests measure the actual errors.
constexpr u64 kBoundSmall = 4096;  // |r| < 1/512: relative to the value
constexpr u64 kBoundTable = 4096;  // from the table: absolute, in 2^-128

// |r| < 1/512 (j = 0): cos r = 1 - (1 - cos r) in fixed point, or
// sin r = r (1 - (1 - sin r / r)) relative to r.
[[gnu::always_inline]] inline cos80::Approx near_zero(const Reduced128& red, bool want_sin) {
    const u128 z = 2 * red.s < 128 ? sqrhi(red.R) >> (2 * red.s) : 0;
    if (!want_sin) {
        const u128 d = one_minus_cos(z);
        if (d == 0) return {kOne128, -127, false, kBoundSmall};
        return {0 - d, -128, false, kBoundSmall};
    }
    u128 v = red.R - mulhi(red.R, one_minus_sinc(z));
    int s = red.s;
    if (!(v & kOne128)) {
        v <<= 1;
        ++s;
    }
    return {v, -128 - s, false, kBoundSmall};
}

// |r| >= 1/512: r = j/256 + rl, and
//   cos r = C - C (1 - cos rl) - S sin rl,  sin r = S - S (1 - cos rl) + C sin rl.
[[gnu::always_inline]] inline cos80::Approx from_table(const Reduced128& red, bool want_sin, int j) {
    const u128 d = red.ar - (static_cast<u128>(j) << 120);
    const bool rl_negative = hi64(d) >> 63;
    const u128 rl = rl_negative ? 0 - d : d;
    const u128 z = sqrhi(rl);
    const u128 sin_rl = rl - mulhi(rl, one_minus_sinc(z));
    const u128 cm = one_minus_cos(z);
    const cos80::SinCos& t = cos80::kTable[j - 1];
    const u128 S = join64(t.sin[0], t.sin[1]), C = join64(t.cos[0], t.cos[1]);
    u128 v;
    if (!want_sin) {
        const u128 cross = mulhi(S, sin_rl);
        v = C - mulhi(C, cm);
        v = rl_negative ? v + cross : v - cross;
    } else {
        const u128 cross = mulhi(C, sin_rl);
        v = S - mulhi(S, cm);
        v = rl_negative ? v - cross : v + cross;
    }
    const int lz = std::countl_zero(hi64(v));  // at most 9: the value >= sin(1/512)
    const u64 top = lz ? hi64(v) << lz | lo64(v) >> (64 - lz) : hi64(v);
    return {join64(top, lo64(v) << lz), -128 - lz, false, kBoundTable << lz};
}

// ---------------------------------------------------------------------
// The quick path: the same table, with the terms below 2^-29 of the
// series in 64-bit fixed point.  About 2^-88 at the most from the value
// (the 64-bit truncations of G, rl z/6 and beyond, dominate), it rounds
// all but about one argument in 700,000 and leaves those to the 128-bit
// path.

// The top 64 bits of a * b.
[[gnu::always_inline]] inline u64 mul64(u64 a, u64 b) { return hi64(static_cast<u128>(a) * b); }

// round(2^n / d): 1/d in 64-bit fixed point with n fraction bits.
constexpr u64 scaled_recip(int n, u64 d) { return static_cast<u64>(((static_cast<u128>(1) << n) + d / 2) / d); }

// The quick path's bound, in units of 2^-128 before normalisation: 2^-87,
// four times the sum of its errors.
constexpr u64 kBoundQuick = 1ULL << 41;

// |r| >= 1/512: r = j/256 + rl, z = rl^2, w = z 2^18 <= 1, and
//   cos rl = 1 - z/2 + E,   E = z^2 (1/24 - z/6! + z^2/8!),
//   sin rl = rl - G,        G = |rl| z (1/6 - z/5! + z^2/7!) (sign of rl),
// so that with A, B = C, S for cos r and S, C for sin r
//   value = A - A z/2 + A E -+ (B |rl| - B G).
[[gnu::always_inline]] inline cos80::Approx from_table_quick(const Reduced128& red, bool want_sin, int j) {
    const u128 d = red.ar - (static_cast<u128>(j) << 120);
    const bool rl_negative = hi64(d) >> 63;
    const u128 rl = rl_negative ? 0 - d : d;  // <= 2^119
    const u128 z = sqrhi(rl);                 // <= 2^110
    const u64 w = static_cast<u64>(z >> 47);  // w 2^63; mul64(w, 2 y) = w y
    u64 t = scaled_recip(50, 720) - mul64(w, 2 * scaled_recip(32, 40320));
    const u64 e = mul64(mul64(w, w), scaled_recip(68, 24) - mul64(w, 2 * t));  // E 2^102
    t = scaled_recip(48, 120) - mul64(w, 2 * scaled_recip(30, 5040));
    const u64 rz = mul64(static_cast<u64>(rl >> 56), w);             // |rl| z 2^89
    const u64 g = mul64(rz, scaled_recip(66, 6) - mul64(w, 2 * t));  // G 2^91
    const cos80::SinCos& tab = cos80::kTable[j - 1];
    const u64* a = want_sin ? tab.sin : tab.cos;
    const u64* b = want_sin ? tab.cos : tab.sin;
    const u128 A = join64(a[0], a[1]), B = join64(b[0], b[1]);
    u128 v = A - (mulhi(A, z) >> 1) + ((static_cast<u128>(hi64(A)) * e) >> 38);
    const u128 part = mulhi(B, rl) - ((static_cast<u128>(hi64(B)) * g) >> 27);
    v = want_sin != rl_negative ? v + part : v - part;
    const int lz = std::countl_zero(hi64(v));  // at most 9: the value >= sin(1/512)
    const u64 top = lz ? hi64(v) << lz | lo64(v) >> (64 - lz) : hi64(v);
    return {join64(top, lo64(v) << lz), -128 - lz, false, kBoundQuick << lz};
}

// ---------------------------------------------------------------------
// The fast path as a whole.

// j = round(|r| * 256), from the top word of ar; 0 for |r| < 1/512.
[[gnu::always_inline]] inline int table_index(const Reduced128& red) {
    return static_cast<int>(((hi64(red.ar) >> 55) + 1) >> 1);
}

// The sign of cos(k pi/2 + r): cos r is negated for k = 2; sin r gives
// -sin r for k = 1, sin r for k = 3, and sin(-|r|) = -sin |r|.
// As a table of bits indexed by k + 4 negative: 0b11000110.
[[gnu::always_inline]] inline bool result_negative(const Reduced128& red) {
    return (0xC6u >> (red.k | (red.negative ? 4u : 0u))) & 1;
}

// cos(k pi/2 + r) from the 128-bit series.
[[gnu::always_inline]] inline cos80::Approx approx128(const Reduced128& red) {
    const bool want_sin = red.k & 1;
    const int j = table_index(red);
    cos80::Approx a = j == 0 ? near_zero(red, want_sin) : from_table(red, want_sin, j);
    a.negative = result_negative(red);
    return a;
}

// Rounds a 128-bit significand to 64 bits, nearest even; false when the
// dropped half lies within `bound` of the middle.
[[gnu::always_inline]] inline bool round128(const cos80::Approx& a, X80* out) {
    u64 hi = hi64(a.mant);
    const u64 lo = lo64(a.mant);
    const u64 dist = lo > kTop ? lo - kTop : kTop - lo;
    if (dist <= a.bound) return false;
    int s = -(a.exp2 + 64) - 63;  // value = hi * 2^(exp2 + 64) = hi * 2^(-63 - s)
    if (lo > kTop && ++hi == 0) {
        hi = kTop;
        --s;
    }
    *out = pack(hi, s, a.negative);
    return true;
}

[[gnu::always_inline]] inline Reduced128 reduce_fast(double x) {
    if (below_quarter_pi(x)) return reduce_small128(split(x), false);
    const u64 bits = bits_of(x);  // a normal number from here on
    const Parts p{(bits & kDoubleFractionMask) | kDoubleHiddenBit, biased_exp_of(bits) - kUnitBias};
    Reduced128 red;
    if (reduce_table(p, &red)) return red;
    return reduce128(p);
}

// The quick path where the table serves, then the 128-bit one.
[[gnu::always_inline]] inline bool fast_impl(double x, X80* out) {
    const Reduced128 red = reduce_fast(x);
    if (!red.ok) return false;
    const bool want_sin = red.k & 1;
    const int j = table_index(red);
    cos80::Approx a;
    if (j != 0) {
        a = from_table_quick(red, want_sin, j);
        a.negative = result_negative(red);
        if (round128(a, out)) return true;
        a = from_table(red, want_sin, j);
    } else {
        a = near_zero(red, want_sin);
    }
    a.negative = result_negative(red);
    return round128(a, out);
}

// ---------------------------------------------------------------------
// The folded path, for 1/2 <= |x| < 2^20.  Here x = m 2^-s with s from
// 33 to 53, and 128 bits of 2/pi suffice: y = x 2/pi is computed as
// P 2^-161, P = m * floor(2/pi 2^(161 - s)), too low by less than
// m 2^-161 < 2^-108; the binary point of y lies at the same place of P
// for every s, so that no shift depends on x.  Let t = y mod 2 and g = t or
// 2 - t, whichever lies in [0, 1]: then |cos x| = cos(g pi/2), negative
// where the even integer nearest y is 2 mod 4.  With g = j/256 + u,
// |u| <= 1/512, h = (pi/2)^2 and z = u^2,
//   cos(g pi/2) = C - C2 z (1 - E) - sign(u) P |u| (1 - F),
//   E = h z/12 - h^2 z^2/360 + h^3 z^3/20160,
//   F = h z/6  - h^2 z^2/120 + h^3 z^3/5040,
// from the table's C = cos(j pi/512), C2 = C h/2 and P = sin(j pi/512) pi/2,
// so that pi/2 is never multiplied in.  The value is at least
// sin(pi/1024) > 2^-8.4 for j < 256; j = 256, where it may be as small as
// 2^-62, is left to the other paths.
//
// Its error, absolute, in 2^-127: the reduction below 2^20 (2^-108 in g,
// times pi/2); F's 64-bit Horner steps (4.5 units of 2^-83 in all: a
// unit for each truncation, half a unit for each rounded coefficient),
// z cut to 2^-82 in w, |u| to 64 bits and the truncation of |u| F, each
// times |u| P <= 2^-8.35, together below 2^38.6; E's steps, z E and the
// term of z^5 dropped, below 2^30; the dropped term of F (h^4 z^4/362880,
// times P |u|) 2^33.4; the table and the 128-bit products a few units.
// The bound, 2^40, is 2.7 times their sum.  Only where the value lies
// within the bound of the middle between two extended values, about one
// argument in 700,000, does it go on to the fast path.

// The fields of 1/2 and of 2^20 - ulp: unsigned field - kFoldLowField <=
// kFoldFields selects the range.
constexpr unsigned kFoldLowField = kDoubleBias - 1;
constexpr unsigned kFoldFields = 20;
constexpr u64 kFoldBound = 1ULL << 40;

[[gnu::always_inline]] inline bool in_fold_range(u64 bits) {
    return static_cast<unsigned>(biased_exp_of(bits)) - kFoldLowField <= kFoldFields;
}

// 64-bit Horner steps in w = z 2^82 < 2^64: mul64(w, c) is c z 2^18.
[[gnu::always_inline]] inline u64 fold_series(u64 w, const u64 (&c)[3]) {
    return mul64(w, c[0] - mul64(w, c[1] - mul64(w, c[2])));
}

// floor(2/pi 2^(161 - s)) for s = 33 .. 53 (entry s - 33), two words
// each, most significant first: the first 128 bits of 2/pi shifted right
// by s - 33, so that x 2/pi = m * entry * 2^-161 for every s.
struct Words2 {
    u64 w[2];
};
constexpr std::array<Words2, 21> shifted_two_over_pi() {
    std::array<Words2, 21> t{{{{cos80::kTwoOverPi[0], cos80::kTwoOverPi[1]}}}};
    for (unsigned i = 1; i < t.size(); ++i) {
        t[i] = {{cos80::kTwoOverPi[0] >> i, cos80::kTwoOverPi[0] << (64 - i) | cos80::kTwoOverPi[1] >> i}};
    }
    return t;
}
constexpr std::array<Words2, 21> kTwoOverPiShifted = shifted_two_over_pi();

// cos x for bits in the range, as the fast path's approximations are.
[[gnu::always_inline]] inline cos80::Approx folded_impl(u64 bits) {
    const u64 m = (bits & kDoubleFractionMask) | kDoubleHiddenBit;
    const u64* c = kTwoOverPiShifted[static_cast<unsigned>(1042 - biased_exp_of(bits))].w;
    // y = P 2^-161, P = m * c = p2:p1:p0.
    const u128 low = static_cast<u128>(m) * c[1];
    const u128 high = static_cast<u128>(m) * c[0] + hi64(low);
    const u64 p0 = lo64(low), p1 = lo64(high), p2 = hi64(high);
    const u64 t_hi = p2 << 30 | p1 >> 34, t_lo = p1 << 30 | p0 >> 34;  // t = (P >> 34 mod 2^128) 2^-127
    const u64 odd = t_hi >> 63;                                        // t >= 1: g = 2 - t, by the complement
    const u64 g_hi = t_hi ^ (0 - odd), g_lo = t_lo ^ (0 - odd);
    const bool negative = (odd ^ (p2 >> 34)) & 1;
    const u64 j = (g_hi + (1ULL << 54)) >> 55;  // round(g 256)
    if (j == cos80::kFoldSteps) return {0, 0, false, ~0ULL};
    const u64 d_hi = g_hi - (j << 55);  // u 2^127, two's complement
    const u64 u_negative = 0 - (d_hi >> 63);
    const u128 au = join64(d_hi ^ u_negative, g_lo ^ u_negative) << 1;  // |u| 2^128 < 2^119
    const u128 z = sqrhi(au);                                           // z 2^128 < 2^110
    const u64 w = static_cast<u64>(z >> 46);
    const u64 ze = mul64(w, fold_series(w, cos80::kFoldCos));                           // z E 2^102
    const u64 uf = mul64(static_cast<u64>(au >> 55), fold_series(w, cos80::kFoldSin));  // |u| F 2^92
    const cos80::FoldEntry& e = cos80::kFold[j];
    u128 v = join64(e.cos[0], e.cos[1]) - mulhi(join64(e.cos_h[0], e.cos_h[1]), z - (static_cast<u128>(ze) << 26));
    const u128 sin_part = mulhi(join64(e.sin_h[0], e.sin_h[1]), au - (static_cast<u128>(uf) << 36));
    v = u_negative ? v + sin_part : v - sin_part;
    // The top word is not 0 (the value > 2^-8.4), so the count is 0 .. 9
    // and both shifts below stay under 64.
    const int lz = __builtin_clzll(hi64(v));
    const u64 top = hi64(v) << lz | lo64(v) >> (63 - lz) >> 1;
    return {join64(top, lo64(v) << lz), -127 - lz, negative, kFoldBound << lz};
}

// ---------------------------------------------------------------------
// The slow path, 384-bit fixed point: words least significant first.

constexpr int kW = 6;

struct Wide {
    u64 w[kW];
};

bool is_zero(const Wide& a) {
    for (u64 v : a.w)
        if (v) return false;
    return true;
}

// a - b, wrapping.
Wide sub(const Wide& a, const Wide& b) {
    Wide r{};
    u64 borrow = 0;
    for (int i = 0; i < kW; ++i) {
        const u128 d = static_cast<u128>(a.w[i]) - b.w[i] - borrow;
        r.w[i] = lo64(d);
        borrow = hi64(d) ? 1 : 0;
    }
    return r;
}

Wide add(const Wide& a, const Wide& b) {
    Wide r{};
    u64 carry = 0;
    for (int i = 0; i < kW; ++i) {
        const u128 t = static_cast<u128>(a.w[i]) + b.w[i] + carry;
        r.w[i] = lo64(t);
        carry = hi64(t);
    }
    return r;
}

// The top 384 bits of a * b, truncated (less than 1 unit below).
Wide mul(const Wide& a, const Wide& b) {
    u64 full[2 * kW] = {};
    for (int i = 0; i < kW; ++i) {
        u64 carry = 0;
        for (int k = 0; k < kW; ++k) {
            const u128 t = static_cast<u128>(a.w[i]) * b.w[k] + full[i + k] + carry;
            full[i + k] = lo64(t);
            carry = hi64(t);
        }
        full[i + kW] = carry;
    }
    Wide r{};
    for (int i = 0; i < kW; ++i) r.w[i] = full[i + kW];
    return r;
}

// floor(a / d).
Wide div_small(const Wide& a, u64 d) {
    Wide r{};
    u64 rem = 0;
    for (int i = kW - 1; i >= 0; --i) {
        const u128 cur = join64(rem, a.w[i]);
        r.w[i] = lo64(cur / d);
        rem = lo64(cur % d);
    }
    return r;
}

// a >> n for any n >= 0; a << n for 0 <= n < 64.
Wide shift_right(const Wide& a, int n) {
    Wide r{};
    const int words = n / 64, bits = n % 64;
    for (int i = 0; i + words < kW; ++i) {
        const u64 high = i + words + 1 < kW ? a.w[i + words + 1] : 0;
        r.w[i] = lo64(join64(high, a.w[i + words]) >> bits);
    }
    return r;
}

Wide shift_left_small(const Wide& a, int n) {
    Wide r{};
    for (int i = kW - 1; i >= 0; --i) {
        const u64 low = i > 0 ? a.w[i - 1] : 0;
        r.w[i] = hi64(join64(a.w[i], low) << n);
    }
    return r;
}

struct ReducedWide {
    Wide R;
    int s;  // |r| = R * 2^(-384 - s), top bit of R set
    unsigned k;
    bool negative;
};

ReducedWide reduce_small_wide(Parts p, bool negative) {
    ReducedWide red{};
    const int lz = std::countl_zero(p.m);
    red.R.w[kW - 1] = p.m << lz;
    red.s = lz - p.e - 64;
    red.negative = negative;
    return red;
}

// As reduce128 with all 512 bits of 2/pi: the truncation costs below
// 2^-459 of y.
ReducedWide reduce_wide(Parts p) {
    constexpr int kC = 8;
    u64 prod[kC + 1];  // m * C, least significant first
    u128 a = 0;
    for (int i = 0; i < kC; ++i) {
        a = (a >> 64) + static_cast<u128>(p.m) * cos80::kTwoOverPi[kC - 1 - i];
        prod[i] = lo64(a);
    }
    prod[kC] = hi64(a);
    const int sh = -p.e;
    u64 f[kC];  // the fraction of y, 512 bits
    for (int i = 0; i < kC; ++i) f[i] = lo64(join64(prod[i + 1], prod[i]) >> sh);
    ReducedWide red{};
    red.k = static_cast<unsigned>(prod[kC] >> sh) & 3;
    if (f[kC - 1] & kTop) {  // f >= 1/2: k + 1 and 1 - f, negated exactly
        u64 borrow = 0;
        for (u64& v : f) {
            const u128 d = static_cast<u128>(0) - v - borrow;
            v = lo64(d);
            borrow = hi64(d) ? 1 : 0;
        }
        red.k = (red.k + 1) & 3;
        red.negative = true;
    }
    // Normalise: the first set bit to the top, 384 bits of it kept.
    int lz = 0, top = kC - 1;
    while (top > 0 && f[top] == 0) {
        --top;
        lz += 64;
    }
    const int bits = std::countl_zero(f[top]);
    lz += bits;
    Wide g{};
    for (int i = 0; i < kW; ++i) {
        const int src = top - (kW - 1 - i);
        const u64 cur = src >= 0 ? f[src] : 0;
        const u64 below = src >= 1 ? f[src - 1] : 0;
        g.w[i] = hi64(join64(cur, below) << bits);
    }
    Wide half_pi{};
    for (int i = 0; i < kW; ++i) half_pi.w[i] = cos80::kHalfPi[kW - 1 - i];
    red.R = mul(g, half_pi);  // |r| * 2^(383 + lz)
    red.s = lz - 1;
    if (!(red.R.w[kW - 1] & kTop)) {
        red.R = shift_left_small(red.R, 1);
        red.s = lz;
    }
    return red;
}

// The alternating series sum_{i>=1} (-1)^(i+1) t_i with t_1 = z / d(1),
// t_i = t_(i-1) z / d(i), for 1 - cos r (d(i) = (2i-1) 2i) or
// 1 - sin r / r (d(i) = 2i (2i+1)).  About 45 terms at the most; each
// truncates by under 2 units.
Wide alternating(const Wide& z, bool sine) {
    Wide t = div_small(z, sine ? 6 : 2);
    Wide pos = t, neg{};
    for (u64 i = 2; !is_zero(t); ++i) {
        const u64 d = sine ? (2 * i) * (2 * i + 1) : (2 * i - 1) * (2 * i);
        t = div_small(mul(t, z), d);
        if (i % 2) {
            pos = add(pos, t);
        } else {
            neg = add(neg, t);
        }
    }
    return sub(pos, neg);
}

// Rounds a 384-bit significand (top bit set) to 64 bits, nearest even.
// Its error, under 2^-370 of the value, leaves the rounding in doubt only
// if cos x agreed with the middle between two extended values to some 370
// bits.  No double is expected to come that close: among the 2^62
// arguments the closest cases lie about 2^-62 beyond the 65 bits that
// place a value against the middles, some 2^-127 of it.
X80 round_wide(const Wide& m, int exp2, bool negative) {
    u64 hi = m.w[kW - 1];
    bool up = m.w[kW - 2] > kTop;
    if (m.w[kW - 2] == kTop) {
        bool rest_zero = true;
        for (int i = 0; i < kW - 2; ++i) rest_zero = rest_zero && m.w[i] == 0;
        up = !rest_zero || (hi & 1);
    }
    int s = -(exp2 + 64 * (kW - 1)) - 63;  // value = hi * 2^(-63 - s)
    if (up && ++hi == 0) {
        hi = kTop;
        --s;
    }
    return pack(hi, s, negative);
}

X80 approx_wide(const ReducedWide& red) {
    const bool want_sin = red.k & 1;
    const bool negative = want_sin ? ((red.k == 1) != red.negative) : red.k == 2;
    Wide z{};
    if (2 * red.s < 64 * kW) z = shift_right(mul(red.R, red.R), 2 * red.s);
    if (!want_sin) {
        const Wide d = alternating(z, false);
        if (is_zero(d)) return pack(kTop, 0, negative);
        Wide v = sub(Wide{}, d);  // 1 - d, in [1/2, 1)
        return round_wide(v, -64 * kW, negative);
    }
    Wide v = sub(red.R, mul(red.R, alternating(z, true)));
    int s = red.s;
    if (!(v.w[kW - 1] & kTop)) {
        v = shift_left_small(v, 1);
        ++s;
    }
    return round_wide(v, -64 * kW - s, negative);
}

}  // namespace

namespace cos80 {

Approx fast_approx(double x) {
    const Reduced128 red = reduce_fast(x);
    if (!red.ok) return {0, 0, false, ~0ULL};
    return approx128(red);
}

Approx quick_approx(double x) {
    const Reduced128 red = reduce_fast(x);
    const int j = red.ok ? table_index(red) : 0;
    if (j == 0) return fast_approx(x);
    Approx a = from_table_quick(red, red.k & 1, j);
    a.negative = result_negative(red);
    return a;
}

Approx folded_approx(double x) {
    const u64 bits = bits_of(x);
    if (!in_fold_range(bits)) return {0, 0, false, ~0ULL};
    return folded_impl(bits);
}

bool folded(double x, X80* out) { return round128(folded_approx(x), out); }

bool fast(double x, X80* out) { return fast_impl(x, out); }

X80 slow(double x) {
    const Parts p = split(x);
    return approx_wide(below_quarter_pi(x) ? reduce_small_wide(p, false) : reduce_wide(p));
}

}  // namespace cos80

namespace {

// ---------------------------------------------------------------------
// The near path, for 0 < |x| < 2^-9: no reduction and no table.  With
// |x| = m 2^e, T = x^2/2 in fixed point, exact but for the bits below
// 2^-128 (m^2 is exact in 128 bits), and cos x = 1 - T + c,
//   c = x^4/24 (1 - x^2/30 + x^4/1680) - x^10/10! + ...,
// the correction c, at most 2^-40.6, from the top 128 bits of T^2 and the
// bracket in 64 bits: the value in fixed point, 2^128 (1 - T + c), rounds
// as the fast path's does.  Its error, in units of 2^-128: T's truncation,
// a unit; the terms dropped, below 2^16.4; the bracket's 64-bit steps and
// the truncated products, each some 2^-62 of c, below 2^26 together.  The
// bound, 2^30, is some 15 times their sum; within it of the middle
// between two extended values (one argument in 2^33) the fast path
// decides.  Where T < 2^-55 (|x| < 2^-27), c is below 2^15.5 units and is
// left out; below 2^-33, T is below 2^-67, far below the middle between 1
// and the extended value under it (1 - 2^-65): cos x rounds to 1.

constexpr u64 kNearBelowBits = 0x3F60000000000000;  // 2^-9
constexpr u64 kNearBound = 1ULL << 30;
constexpr u64 kNoCorrectionBelow = 512;                                            // T below 2^-55
constexpr u64 kOneBelowBits = 0x3DE0000000000000;                                  // 2^-33
constexpr u64 kRecip30 = static_cast<u64>((static_cast<u128>(1) << 63) / 30);      // 2^63/30, truncated
constexpr u64 kRecip1680 = static_cast<u64>((static_cast<u128>(1) << 63) / 1680);  // 2^63/1680
constexpr u64 kRecip6 = static_cast<u64>((static_cast<u128>(1) << 66) / 6);        // 2^66/6

// T = x^2/2 in 2^-128 for |x| = m 2^e < 2^-9, m < 2^53: m^2 shifted by
// 2e + 127, at most 3.
[[gnu::always_inline]] inline u128 half_square(u64 m, int e) {
    const u128 mm = static_cast<u128>(m) * m;
    const int shift = 2 * e + 127;
    return shift >= 0 ? mm << shift : -shift < 128 ? mm >> -shift : 0;
}

// cos x before it is rounded, from T = x^2/2 in 2^-128, 0 < T < 2^110.
[[gnu::always_inline]] inline cos80::Approx near_impl(u128 t) {
    const u64 th = hi64(t);  // x^2/2 in 2^-64
    if (th < kNoCorrectionBelow) return {0 - t, -128, false, kNearBound};
    const u64 w = 2 * th;                                                              // x^2 in 2^-64, below 2^46
    const u64 p = (1ULL << 63) - mul64(w, kRecip30) + mul64(mul64(w, w), kRecip1680);  // the bracket, in 2^-63
    const u64 g = mul64(p, kRecip6) << 1;                                              // the bracket / 6, in 2^-66
    const u128 tt = sqrhi(t);                                                          // T^2 = x^4/4, in 2^-128
    const u128 c = (static_cast<u128>(hi64(tt)) * g + ((static_cast<u128>(lo64(tt)) * g) >> 64)) >> 2;
    return {c - t, -128, false, kNearBound};  // 2^128 - T + c
}

}  // namespace

cos80::Approx cos80::near_approx(double x) {
    const u64 a = bits_of(x) & ~kDoubleSignBit;
    if (a == 0 || a >= kNearBelowBits) return {0, 0, false, ~0ULL};
    const Parts p = split(x);
    const u128 t = half_square(p.m, p.e);
    if (t == 0) return {kOne128, -127, false, kNearBound};  // below 2^-128: 1 - x^2/2 rounds to 1
    return near_impl(t);
}

namespace {

// Every argument the folded path leaves.
[[gnu::noinline]] X80 cos_rest(double x) {
    if ((bits_of(x) & ~kDoubleSignBit) == 0) return kOne;  // cos(+-0) = 1 exactly
    X80 r;
    if (fast_impl(x, &r)) return r;
    return cos80::slow(x);
}

// Below 2^-9: the near path, then the others.  (Out of line, as the
// rest is: the folded path then keeps its registers.)
[[gnu::noinline]] X80 cos_near(double x) {
    const u64 bits = bits_of(x);
    if ((bits & ~kDoubleSignBit) < kOneBelowBits) return kOne;
    // 2^-33 <= |x| < 2^-9: a normal m 2^e, 2e + 127 from -44 to 3.
    const u64 m = (bits & kDoubleFractionMask) | kDoubleHiddenBit;
    const int shift = 2 * (biased_exp_of(bits) - kUnitBias) + 127;
    const u128 mm = static_cast<u128>(m) * m;
    X80 r;
    if (round128(near_impl(shift >= 0 ? mm << shift : mm >> -shift), &r)) return r;
    return cos_rest(x);
}

}  // namespace

// The ranges told apart first, so that the arguments of the other paths
// go on to them at once, with nothing saved for the folded one.
X80 cos_x80(double x) {
    const u64 bits = bits_of(x);
    if (!in_fold_range(bits)) return (bits & ~kDoubleSignBit) < kNearBelowBits ? cos_near(x) : cos_rest(x);
    X80 r;
    if (round128(folded_impl(bits), &r)) return r;
    return cos_rest(x);
}

}  // namespace rt
