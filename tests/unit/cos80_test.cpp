// cos_x80 against MPFR: the constants, seeded arguments over every binade,
// the doubles nearest to multiples of pi/2, and both of its paths.
//
// KORVEN_COS_ARGS sets the number of seeded arguments (default 1,000,000;
// the slow path alone gets a tenth of them), KORVEN_SEED the seed.
//
// Why the runtime has a cosine of its own: glibc's cosl, measured once
// against the correctly rounded value (10^6
// arguments each): it differs in extended for 1.15% of the default set
// below (one in four over all binades, the rest from 2^-40 to 2^53; 1.50%
// of the latter), 2.50% of arguments uniform in (-1e6, 1e6) and 2.57% in
// (-100, 100).  Rounded to a double, it still differs for 5, 8 and 12 of
// them: where the correctly rounded extended value lies exactly midway
// between two doubles (its low 11 bits 10000000000), cosl's error of one
// unit decides the tie the other way.  None of the suites' sessions of
// KORVEN1 meets such an argument: their bytes are the same with either
// cosine.  (That measurement checks glibc, not this code, and is no test.)
#include "runtime/numeric/cos80.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <mpfr.h>

#include "env_count.h"
#include "mpfr_x80.h"
#include "rng.h"
#include "seed.h"
#include "show_x80.h"

namespace {

using rt::X80;
using u64 = std::uint64_t;
using korven_test::Mp;

long cos_args() { return static_cast<long>(korven_test::env_count("KORVEN_COS_ARGS", 1000000)); }

double from_bits(u64 b) {
    double x;
    std::memcpy(&x, &b, sizeof x);
    return x;
}

// MPFR's cosine, correctly rounded to 64 bits.
X80 mpfr_cos64(double x) { return korven_test::mpfr_rounded(mpfr_cos, x); }

// How far the fast path's 128-bit approximation lies from |cos x|, in
// units of its last place.
double fast_error(double x, const rt::cos80::Approx& a) {
    Mp c(400), m(128);
    mpfr_set_d(c.v, x, MPFR_RNDN);
    mpfr_cos(c.v, c.v, MPFR_RNDN);
    mpfr_abs(c.v, c.v, MPFR_RNDN);
    mpfr_mul_2si(c.v, c.v, -a.exp2, MPFR_RNDN);
    mpfr_set_ui(m.v, static_cast<u64>(a.mant >> 64), MPFR_RNDN);
    mpfr_mul_2ui(m.v, m.v, 64, MPFR_RNDN);
    mpfr_add_ui(m.v, m.v, static_cast<u64>(a.mant), MPFR_RNDN);
    mpfr_sub(c.v, c.v, m.v, MPFR_RNDN);
    return std::fabs(mpfr_get_d(c.v, MPFR_RNDN));
}

using korven_test::show;

// Seeded doubles: one in four from any binade, subnormals included (and
// now and then a zero), the others with a magnitude from 2^-40 to 2^53;
// random significand and sign.
class Args {
public:
    explicit Args(u64 seed) : gen_(seed) {}
    double next() {
        const bool anywhere = gen_() % 4 == 0;
        const u64 field = anywhere ? gen_() % (1023 + 53) : 1023 - 40 + gen_() % 93;
        return from_bits((gen_() & (1ULL << 63)) | field << 52 | (gen_() & ((1ULL << 52) - 1)));
    }

private:
    korven_test::Rng gen_;
};

// The largest error found of each approximation, as a fraction of its
// bound.
struct Worst {
    double fast = 0;
    double quick = 0;
    double folded = 0;
    double near = 0;
};

// The error of one approximation of cos x, checked against its bound.
void check_bound(double x, const rt::cos80::Approx& a, double* worst) {
    const double ratio = fast_error(x, a) / static_cast<double>(a.bound);
    EXPECT_LT(ratio, 1.0) << std::hexfloat << x;
    if (ratio > *worst) *worst = ratio;
}

// Checks one argument: the result against MPFR, and both approximations of
// the fast path against their bounds.  Returns false on a mismatch.
bool check(double x, Worst* worst) {
    const X80 want = mpfr_cos64(x);
    const X80 got = rt::cos_x80(x);
    EXPECT_EQ(show(got), show(want)) << std::hexfloat << x;
    if (x != 0 && worst) {
        check_bound(x, rt::cos80::fast_approx(x), &worst->fast);
        check_bound(x, rt::cos80::quick_approx(x), &worst->quick);
        const rt::cos80::Approx folded = rt::cos80::folded_approx(x);
        if (folded.bound != ~0ULL) check_bound(x, folded, &worst->folded);
        const rt::cos80::Approx near = rt::cos80::near_approx(x);
        if (near.bound != ~0ULL) check_bound(x, near, &worst->near);
    }
    return got == want;
}

// ---------------------------------------------------------------------

// The constants, made again the way the source says.
TEST(Cos80Constants, MatchMpfr) {
    Mp pi(2000), v(2000);
    mpfr_const_pi(pi.v, MPFR_RNDN);
    auto words = [&](const mpfr_t value, int bits, int n, mpfr_rnd_t rnd) {
        Mp t(2000);
        mpfr_mul_2si(t.v, value, bits, MPFR_RNDN);
        mpz_t z;
        mpz_init(z);
        mpfr_get_z(z, t.v, rnd);
        std::vector<u64> out(static_cast<size_t>(n));
        for (int i = n - 1; i >= 0; --i) {
            out[static_cast<size_t>(i)] = mpz_get_ui(z);  // the low 64 bits
            mpz_fdiv_q_2exp(z, z, 64);
        }
        mpz_clear(z);
        return out;
    };
    mpfr_ui_div(v.v, 2, pi.v, MPFR_RNDN);
    EXPECT_EQ(words(v.v, 512, 8, MPFR_RNDD),
              std::vector<u64>(std::begin(rt::cos80::kTwoOverPi), std::end(rt::cos80::kTwoOverPi)));
    mpfr_div_ui(v.v, pi.v, 2, MPFR_RNDN);
    EXPECT_EQ(words(v.v, 383, 6, MPFR_RNDN),
              std::vector<u64>(std::begin(rt::cos80::kHalfPi), std::end(rt::cos80::kHalfPi)));
    for (int j = 1; j <= rt::cos80::kTableSize; ++j) {
        Mp s(300), c(300), a(300);
        mpfr_set_ui(a.v, static_cast<unsigned long>(j), MPFR_RNDN);
        mpfr_div_ui(a.v, a.v, rt::cos80::kTableSteps, MPFR_RNDN);
        mpfr_sin_cos(s.v, c.v, a.v, MPFR_RNDN);
        const rt::cos80::SinCos& t = rt::cos80::kTable[j - 1];
        EXPECT_EQ(words(s.v, 128, 2, MPFR_RNDN), (std::vector<u64>{t.sin[0], t.sin[1]})) << j;
        EXPECT_EQ(words(c.v, 128, 2, MPFR_RNDN), (std::vector<u64>{t.cos[0], t.cos[1]})) << j;
    }
    // The folded path's table and coefficients, with pi/2 multiplied in.
    Mp h(2000);
    mpfr_div_ui(h.v, pi.v, 2, MPFR_RNDN);
    for (int j = 0; j < rt::cos80::kFoldSteps; ++j) {
        Mp s(400), c(400), a(400), ch(400), sh(400);
        mpfr_mul_ui(a.v, pi.v, static_cast<unsigned long>(j), MPFR_RNDN);
        mpfr_div_ui(a.v, a.v, 2 * rt::cos80::kFoldSteps, MPFR_RNDN);
        mpfr_sin_cos(s.v, c.v, a.v, MPFR_RNDN);
        mpfr_sqr(ch.v, h.v, MPFR_RNDN);
        mpfr_div_ui(ch.v, ch.v, 2, MPFR_RNDN);
        mpfr_mul(ch.v, ch.v, c.v, MPFR_RNDN);
        mpfr_mul(sh.v, s.v, h.v, MPFR_RNDN);
        const rt::cos80::FoldEntry& t = rt::cos80::kFold[j];
        EXPECT_EQ(words(c.v, 127, 2, MPFR_RNDN), (std::vector<u64>{t.cos[0], t.cos[1]})) << j;
        EXPECT_EQ(words(ch.v, 127, 2, MPFR_RNDN), (std::vector<u64>{t.cos_h[0], t.cos_h[1]})) << j;
        EXPECT_EQ(words(sh.v, 127, 2, MPFR_RNDN), (std::vector<u64>{t.sin_h[0], t.sin_h[1]})) << j;
    }
    struct Coefficient {
        u64 value;
        unsigned power;  // of (pi/2)^2
        unsigned long divisor;
        int bits;
    };
    const Coefficient coefficients[] = {
        {rt::cos80::kFoldCos[0], 1, 12, 66},    {rt::cos80::kFoldCos[1], 2, 360, 48},
        {rt::cos80::kFoldCos[2], 3, 20160, 30}, {rt::cos80::kFoldSin[0], 1, 6, 65},
        {rt::cos80::kFoldSin[1], 2, 120, 47},   {rt::cos80::kFoldSin[2], 3, 5040, 29},
    };
    for (const Coefficient& k : coefficients) {
        mpfr_sqr(v.v, h.v, MPFR_RNDN);
        mpfr_pow_ui(v.v, v.v, k.power, MPFR_RNDN);
        mpfr_div_ui(v.v, v.v, k.divisor, MPFR_RNDN);
        EXPECT_EQ(words(v.v, k.bits, 1, MPFR_RNDN), std::vector<u64>{k.value}) << k.divisor;
    }
    // The table reaches past pi/4 by half a step.
    Mp q(64);
    mpfr_div_ui(q.v, pi.v, 4, MPFR_RNDN);
    mpfr_mul_ui(q.v, q.v, rt::cos80::kTableSteps, MPFR_RNDN);
    EXPECT_LE(mpfr_get_d(q.v, MPFR_RNDN) + 0.5, rt::cos80::kTableSize + 1.0);
}

// Zeros, the ends of the ranges and values whose cosines are known.
TEST(Cos80Values, EdgesOfTheRange) {
    EXPECT_EQ(show(rt::cos_x80(0.0)), "8000000000000000:3fff");
    EXPECT_EQ(show(rt::cos_x80(-0.0)), "8000000000000000:3fff");
    const u64 edges[] = {
        1,                   // the smallest subnormal
        0x000FFFFFFFFFFFFF,  // the largest subnormal
        0x0010000000000000,  // the smallest normal
        0x3DF0000000000000,  // 2^-32: cos lies 2^-132.6 above a middle
        0x3E4FFFFFFFFFFFFF,  // just below 2^-26
        0x3FE921FB54442D18,  // the largest double below pi/4
        0x3FE921FB54442D19,  // the smallest above it
        0x3FF921FB54442D18,  // pi/2 rounded
        0x400921FB54442D18,  // pi rounded
        0x433FFFFFFFFFFFFF,  // 2^53 - 1, the largest argument
        0x4330000000000000,  // 2^52
        0x432FFFFFFFFFFFFF,  // 2^52 - 1/2
        0x3FF0000000000000,  // 1
    };
    Worst worst;
    for (u64 b : edges)
        for (u64 sign : {0ULL, 1ULL << 63}) check(from_bits(b | sign), &worst);
}

// Whether an approximation lies far enough from the middle between two
// extended values to round.
bool decides(const rt::cos80::Approx& a) {
    const u64 lo = static_cast<u64>(a.mant), half = 1ULL << 63;
    return (lo > half ? lo - half : half - lo) > a.bound;
}

// The fast path cannot round where cos x lies nearer a middle than its
// error bound; the slow path decides.  cos(m * 2^-32) for odd m lies
// m^4/24 units of 2^-128 above the middle 1 - m^2 2^-65.
TEST(Cos80Paths, SlowPathDecidesNearMiddles) {
    for (u64 m : {1ULL, 3ULL, 5ULL}) {
        const double x = std::ldexp(static_cast<double>(m), -32);
        SCOPED_TRACE(m);
        X80 fast;
        EXPECT_FALSE(decides(rt::cos80::near_approx(x)));
        EXPECT_FALSE(rt::cos80::fast(x, &fast));
        EXPECT_EQ(show(rt::cos_x80(x)), show(mpfr_cos64(x)));
        EXPECT_EQ(show(rt::cos_x80(-x)), show(mpfr_cos64(x)));
    }
    // The same family farther out is beyond the bound and rounds fast.
    X80 fast;
    EXPECT_TRUE(rt::cos80::fast(std::ldexp(101.0, -32), &fast));
    EXPECT_EQ(show(fast), show(mpfr_cos64(std::ldexp(101.0, -32))));
}

// About one argument in 700,000 lies too near a middle for the quick
// approximation (found by a search over [0, 100)); the 128-bit one
// decides.
TEST(Cos80Paths, QuickPathHandsOverToTheFullOne) {
    for (double x : {0x1.d0fad8a4fb5f9p+5, 0x1.14944c139d504p+4, 0x1.d2b8bbe60ecddp+4, 0x1.4e43f15b4da46p+6}) {
        SCOPED_TRACE(testing::Message() << std::hexfloat << x);
        EXPECT_FALSE(decides(rt::cos80::quick_approx(x)));
        EXPECT_TRUE(decides(rt::cos80::fast_approx(x)));
        X80 fast;
        EXPECT_TRUE(rt::cos80::fast(x, &fast));
        EXPECT_EQ(show(fast), show(mpfr_cos64(x)));
        Worst worst;
        check(x, &worst);
        check(-x, &worst);
    }
}

// Seeded arguments over every binade up to 2^53: zero mismatches, and the
// fast path's error inside its bound.
TEST(Cos80Random, MatchesMpfr) {
    const u64 seed = korven_test::test_seed();
    KORVEN_SEED_TRACE(seed);
    Args args(seed);
    const long n = cos_args();
    long bad = 0;
    Worst worst;
    for (long i = 0; i < n && bad < 20; ++i) bad += check(args.next(), &worst) ? 0 : 1;
    EXPECT_EQ(bad, 0);
    std::printf(
        "largest errors over %ld arguments: %.3f of the bound (128-bit), %.3f (quick), %.3f (folded), "
        "%.3f (near)\n",
        n, worst.fast, worst.quick, worst.folded, worst.near);
}

// Below 2^-9, where the near path serves: seeded arguments in every binade
// from 2^-80 up and the top of its range, against MPFR and its bound.
TEST(Cos80Random, NearPathMatchesMpfr) {
    const u64 seed = korven_test::test_seed();
    KORVEN_SEED_TRACE(seed);
    korven_test::Rng gen(seed ^ 0x6e656172);
    long bad = 0;
    Worst worst;
    for (long i = 0; i < cos_args() && bad < 20; ++i) {
        const u64 field = 1023 - 80 + gen() % 72;  // 2^-80 .. 2^-9
        bad += check(from_bits((gen() & (1ULL << 63)) | field << 52 | (gen() & ((1ULL << 52) - 1))), &worst) ? 0 : 1;
    }
    for (int u = 1; u <= 1000; ++u) bad += check(from_bits(0x3F60000000000000 - static_cast<u64>(u)), &worst) ? 0 : 1;
    EXPECT_EQ(bad, 0);
    EXPECT_GT(worst.near, 0.0);
    std::printf("largest error of the near path: %.3f of its bound\n", worst.near);
}

// The slow path on its own agrees with MPFR too.
TEST(Cos80Random, SlowPathMatchesMpfr) {
    const u64 seed = korven_test::test_seed() + 1;
    KORVEN_SEED_TRACE(seed);
    Args args(seed);
    const long n = cos_args() / 10;
    long bad = 0;
    for (long i = 0; i < n && bad < 20; ++i) {
        const double x = args.next();
        if (x == 0) continue;
        const X80 want = mpfr_cos64(x);
        const X80 got = rt::cos80::slow(x);
        EXPECT_EQ(show(got), show(want)) << std::hexfloat << x;
        bad += got == want ? 0 : 1;
    }
}

// The folded path over its range, 1/2 <= |x| < 2^20, and at the borders
// of its table's cells, where |u| is largest: its error within its bound
// and every result MPFR's.
TEST(Cos80Random, FoldedPathWithinItsBound) {
    const u64 seed = korven_test::test_seed() + 2;
    KORVEN_SEED_TRACE(seed);
    korven_test::Rng rng(seed);
    const long n = cos_args() / 4;
    long bad = 0;
    Worst worst;
    for (long i = 0; i < n && bad < 20; ++i) {
        double x;
        if (i % 2) {
            x = rng.uniform(-0x1p20, 0x1p20);
        } else {
            const double g = (rng.below(256) + 0.5) / 256, y = 2.0 * (1 + rng.below(333333)) + (rng.coin() ? g : -g);
            u64 b;
            const double near = y * 1.5707963267948966;
            std::memcpy(&b, &near, sizeof b);
            x = from_bits(b + static_cast<u64>(rng.between(-4, 4)));
        }
        bad += check(x, &worst) ? 0 : 1;
    }
    EXPECT_EQ(bad, 0);
    std::printf("largest error of the folded path over %ld arguments: %.3f of its bound\n", n, worst.folded);
}

// ---------------------------------------------------------------------
// The doubles nearest to multiples of pi/2.  In the binade x = m * 2^e,
// 2^52 <= m < 2^53, x * 2/pi = m * a with a = 2^(e+1)/pi, and the distance
// to a multiple is |m a - k|.  The convergent denominators q of a (from
// its continued fraction) and their semiconvergents give the closest m:
// no m below the next denominator comes nearer an integer than the last q
// below 2^53, which bounds the distance for the whole binade.

struct NearMultiples {
    double bound_log2;      // log2 of the smallest distance any double can have
    std::vector<double> x;  // the closest arguments found, positive
};

// |m a - k| for the nearest integer k.
double distance(const mpfr_t a, u64 m) {
    Mp t(1500), r(1500);
    mpfr_mul_ui(t.v, a, m, MPFR_RNDN);
    mpfr_rint(r.v, t.v, MPFR_RNDN);
    mpfr_sub(t.v, t.v, r.v, MPFR_RNDN);
    return std::fabs(mpfr_get_d(t.v, MPFR_RNDN));
}

NearMultiples near_multiples() {
    NearMultiples out{0, {}};
    constexpr u64 kLow = 1ULL << 52, kHigh = 1ULL << 53;
    for (int e = -53; e <= 0; ++e) {
        Mp a(1500), x(1500), t(1500);
        mpfr_const_pi(t.v, MPFR_RNDN);
        mpfr_set_ui_2exp(a.v, 1, e + 1, MPFR_RNDN);
        mpfr_div(a.v, a.v, t.v, MPFR_RNDN);
        // The convergent denominators below 2^53.
        std::vector<u64> q;
        unsigned __int128 q2 = 1, q1 = 0;
        mpfr_set(x.v, a.v, MPFR_RNDN);
        for (;;) {
            mpfr_floor(t.v, x.v);
            if (mpfr_cmp_ui_2exp(t.v, 1, 60) >= 0) break;
            const unsigned __int128 next = static_cast<unsigned __int128>(mpfr_get_ui(t.v, MPFR_RNDN)) * q1 + q2;
            if (next >= kHigh) break;
            q.push_back(static_cast<u64>(next));
            q2 = q1;
            q1 = next;
            mpfr_sub(x.v, x.v, t.v, MPFR_RNDN);
            mpfr_ui_div(x.v, 1, x.v, MPFR_RNDN);
        }
        const double bound = std::log2(distance(a.v, q.back()));
        if (bound < out.bound_log2) out.bound_log2 = bound;
        // Candidates in the binade: multiples of a denominator and the
        // semiconvergents q(n-1) + c q(n); the close ones kept, only those
        // at or above pi/4 (the others are not reduced).
        auto consider = [&](u64 m) {
            const double xm = std::ldexp(static_cast<double>(m), e);
            if (m >= kLow && m < kHigh && xm > 0.78 && distance(a.v, m) < 0x1p-45) out.x.push_back(xm);
        };
        for (size_t n = 0; n < q.size(); ++n) {
            for (u64 c = (kLow + q[n] - 1) / q[n], k = 0; k < 64 && c * q[n] < kHigh; ++c, ++k) consider(c * q[n]);
            if (n > 0)
                for (u64 c = 1; c < 100000 && q[n - 1] + c * q[n] < kHigh; ++c) consider(q[n - 1] + c * q[n]);
        }
    }
    return out;
}

TEST(Cos80NearMultiples, ReductionKeepsEnoughBits) {
    const NearMultiples near = near_multiples();
    // The fast reduction keeps 2^-190 of x * 2/pi: relative to a distance
    // above 2^-62 that is 2^-128, below the fast path's error.
    std::printf("nearest to a multiple of pi/2 below 2^53: 2^%.2f in units of pi/2; %zu arguments within 2^-45\n",
                near.bound_log2, near.x.size());
    EXPECT_GT(near.bound_log2, -62.0);
    ASSERT_GT(near.x.size(), 50u);
    Worst worst;
    long bad = 0;
    for (double x : near.x) {
        for (double v : {x, -x, std::nextafter(x, 0.0), std::nextafter(x, 1e300)}) {
            bad += check(v, &worst) ? 0 : 1;
            EXPECT_EQ(show(rt::cos80::slow(v)), show(mpfr_cos64(v))) << std::hexfloat << v;
        }
    }
    EXPECT_EQ(bad, 0);
    std::printf("largest errors there: %.3f of the bound (128-bit), %.3f (quick), %.3f (folded)\n", worst.fast,
                worst.quick, worst.folded);
}

// The best known case: 6411027962775774 * 2^-47 lies 2^-61.14 pi/2 from
// 29 pi/2.
TEST(Cos80NearMultiples, HardestArgument) {
    const double x = std::ldexp(6411027962775774.0, -47);
    EXPECT_EQ(show(rt::cos_x80(x)), show(mpfr_cos64(x)));
    EXPECT_EQ(show(rt::cos_x80(-x)), show(mpfr_cos64(-x)));
}

}  // namespace
