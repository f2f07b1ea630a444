// sqrt_x80, exp_x80, log_x80, atan_x80, sin_x80 and tan_x80 against MPFR:
// their constants, seeded arguments over each function's whole domain
// (every binade, and where each is hardest: near squares, near 1 for log,
// near the edges of the range for exp, near multiples of pi/2 for sin and
// tan), and the slow paths on their own.
//
// KORVEN_MATH_ARGS sets the number of seeded arguments per function (the
// build's default: 10,000,000, fewer under the sanitizers; the slow paths
// get a hundredth of them), KORVEN_SEED the seed.  The arguments are
// checked on several threads.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <mpfr.h>

#include "env_count.h"
#include "math_sample.h"
#include "mpfr_x80.h"
#include "rng.h"
#include "runtime/numeric/atan80.h"
#include "runtime/numeric/cos80.h"
#include "runtime/numeric/exp80.h"
#include "runtime/numeric/ln2.h"
#include "runtime/numeric/log80.h"
#include "runtime/numeric/sin80.h"
#include "runtime/numeric/sqrt80.h"
#include "seed.h"

#ifndef KORVEN_MATH_ARGS_DEFAULT
#define KORVEN_MATH_ARGS_DEFAULT 10000000
#endif

namespace {

using rt::X80;
using u64 = std::uint64_t;
using korven_test::Mp;
using korven_test::mpfr_rounded;
using korven_test::MpfrFunction;
using korven_test::to_x80;

u64 math_args() { return korven_test::env_count("KORVEN_MATH_ARGS", KORVEN_MATH_ARGS_DEFAULT); }

double from_bits(u64 b) {
    double x;
    std::memcpy(&x, &b, sizeof x);
    return x;
}
u64 to_bits(double x) {
    u64 b;
    std::memcpy(&b, &x, sizeof b);
    return b;
}

std::string show(X80 v) {
    char buf[48];
    std::snprintf(buf, sizeof buf, "%016llx:%04x", static_cast<unsigned long long>(v.mant), v.sign_exp);
    return buf;
}

// The arguments of one function: a draw from the seeded generator.
using Draw = std::function<double(korven_test::Rng&)>;

// MPFR's functions as the extended format gives them: exp beyond the
// range as an infinity or a zero (as exp_ours says it).
X80 ref_sqrt(double x) { return mpfr_rounded(mpfr_sqrt, x); }
X80 ref_log(double x) { return mpfr_rounded(mpfr_log, x); }
X80 ref_atan(double x) { return mpfr_rounded(mpfr_atan, x); }
X80 ref_sin(double x) { return mpfr_rounded(mpfr_sin, x); }
X80 ref_tan(double x) { return mpfr_rounded(mpfr_tan, x); }
X80 ref_exp(double x) {
    Mp r(64);
    mpfr_set_d(r.v, x, MPFR_RNDN);
    mpfr_exp(r.v, r.v, MPFR_RNDN);
    const long e = static_cast<long>(mpfr_get_exp(r.v)) - 1 + rt::kX80Bias;  // the biased exponent
    if (e >= rt::kX80ExpMax) return rt::kX80Infinity;
    if (e <= 0) return X80{};
    return to_x80(r.v);
}

// Checks `count` drawn arguments on several threads: ours against MPFR's.
// Returns the number of mismatches; the first few are shown.
u64 run(const char* name, X80 (*ref)(double), X80 (*ours)(double), const Draw& draw, u64 count) {
    const u64 seed = korven_test::test_seed();
    KORVEN_SEED_TRACE(seed);
    const unsigned threads = std::max(1u, std::min(4u, std::thread::hardware_concurrency()));
    std::atomic<u64> mismatches{0};
    std::vector<std::string> shown(threads);
    std::vector<std::thread> pool;
    for (unsigned t = 0; t < threads; ++t) {
        pool.emplace_back([&, t] {
            korven_test::Rng gen(seed ^ (0x9E3779B97F4A7C15ULL * (t + 1)));
            const u64 mine = count / threads + (t < count % threads ? 1 : 0);
            for (u64 i = 0; i < mine; ++i) {
                const double x = draw(gen);
                const X80 got = ours(x), want = ref(x);
                if (got == want) continue;
                if (mismatches.fetch_add(1) < 5) {
                    char buf[64];
                    std::snprintf(buf, sizeof buf, "%a", x);
                    shown[t] += std::string(name) + "(" + buf + "): " + show(got) + " want " + show(want) + "\n";
                }
            }
            mpfr_free_cache();  // this thread's constants, which would outlive it
        });
    }
    for (std::thread& th : pool) th.join();
    for (const std::string& s : shown)
        if (!s.empty()) ADD_FAILURE() << s;
    return mismatches.load();
}

// Random significand and sign, the biased exponent field from lo to hi.
double any_in_fields(korven_test::Rng& g, u64 lo, u64 hi, bool sign) {
    const u64 field = lo + g() % (hi - lo + 1);
    const u64 s = sign ? g() & (1ULL << 63) : 0;
    return from_bits(s | field << 52 | (g() & ((1ULL << 52) - 1)));
}

// Doubles at or next to x: up to `spread` units of the last place away.
double near(korven_test::Rng& g, double x, int spread) {
    const long long d = static_cast<long long>(g() % (2 * static_cast<u64>(spread) + 1)) - spread;
    return from_bits(to_bits(x) + static_cast<u64>(d));
}

// ---- The constants.

std::vector<u64> words(const mpfr_t value, long bits, int n, mpfr_rnd_t rnd) {
    Mp t(4000);
    mpfr_mul_2si(t.v, value, bits, MPFR_RNDN);
    mpz_t z;
    mpz_init(z);
    mpfr_get_z(z, t.v, rnd);
    std::vector<u64> w(static_cast<std::size_t>(n));
    for (int i = n - 1; i >= 0; --i) {
        w[static_cast<std::size_t>(i)] = mpz_get_ui(z);
        mpz_fdiv_q_2exp(z, z, 64);
    }
    mpz_clear(z);
    return w;
}

TEST(Math80Constants, AsMpfrMakesThem) {
    Mp v(3000), a(3000);
    mpfr_const_log2(v.v, MPFR_RNDN);
    EXPECT_EQ(words(v.v, 448, 7, MPFR_RNDD), std::vector<u64>(std::begin(rt::ln2::kLn2), std::end(rt::ln2::kLn2)));
    mpfr_ui_div(v.v, 1, v.v, MPFR_RNDN);
    EXPECT_EQ(words(v.v, 511, 8, MPFR_RNDD), std::vector<u64>(std::begin(rt::ln2::kLog2e), std::end(rt::ln2::kLog2e)));
    for (int j = 0; j < rt::exp80::kSteps; ++j) {
        mpfr_set_ui(a.v, static_cast<unsigned long>(j), MPFR_RNDN);
        mpfr_div_ui(a.v, a.v, rt::exp80::kSteps, MPFR_RNDN);
        mpfr_exp2(v.v, a.v, MPFR_RNDN);
        mpfr_sub_ui(v.v, v.v, 1, MPFR_RNDN);
        EXPECT_EQ(words(v.v, 384, 6, MPFR_RNDN),
                  std::vector<u64>(std::begin(rt::exp80::kTable[j]), std::end(rt::exp80::kTable[j])))
            << j;
    }
    for (int j = rt::log80::kFirst; j <= rt::log80::kLast; ++j) {
        mpfr_set_ui(a.v, static_cast<unsigned long>(j), MPFR_RNDN);
        mpfr_div_ui(a.v, a.v, 64, MPFR_RNDN);
        mpfr_log(v.v, a.v, MPFR_RNDN);
        mpfr_abs(v.v, v.v, MPFR_RNDN);
        const auto& t = rt::log80::kTable[j - rt::log80::kFirst];
        EXPECT_EQ(words(v.v, 384, 6, MPFR_RNDN), std::vector<u64>(std::begin(t), std::end(t))) << j;
    }
    for (int j = rt::sin80::kFirst; j <= rt::sin80::kLast; ++j) {
        Mp s(3000), c(3000);
        mpfr_set_ui(a.v, static_cast<unsigned long>(j), MPFR_RNDN);
        mpfr_div_ui(a.v, a.v, 64, MPFR_RNDN);
        mpfr_sin_cos(s.v, c.v, a.v, MPFR_RNDN);
        const auto& t = rt::sin80::kTable[j - rt::sin80::kFirst];
        EXPECT_EQ(words(s.v, 384, 6, MPFR_RNDN), std::vector<u64>(std::begin(t.sin), std::end(t.sin))) << j;
        EXPECT_EQ(words(c.v, 384, 6, MPFR_RNDN), std::vector<u64>(std::begin(t.cos), std::end(t.cos))) << j;
    }
    for (int j = 0; j <= rt::atan80::kSteps; ++j) {
        mpfr_set_ui(a.v, static_cast<unsigned long>(j), MPFR_RNDN);
        mpfr_div_ui(a.v, a.v, rt::atan80::kSteps, MPFR_RNDN);
        mpfr_atan(v.v, a.v, MPFR_RNDN);
        EXPECT_EQ(words(v.v, 384, 6, MPFR_RNDN),
                  std::vector<u64>(std::begin(rt::atan80::kTable[j]), std::end(rt::atan80::kTable[j])))
            << j;
    }
}

// ---- sqrt.

X80 sqrt_ours(double x) { return rt::sqrt_x80(x); }

TEST(Sqrt80, EveryBinadeAndNearSquares) {
    const Draw draw = [](korven_test::Rng& g) {
        switch (g() % 4) {
        case 0: {  // a square of a 32-bit integer, scaled, or next to one
            const double r = static_cast<double>(g() >> 32 | 1) * std::ldexp(1.0, static_cast<int>(g() % 200) - 100);
            return near(g, r * r, g() % 2 ? 0 : 2);
        }
        case 1:  // the subnormals
            return from_bits(1 + g() % ((1ULL << 52) - 1));
        default: return any_in_fields(g, 1, 2046, false);
        }
    };
    EXPECT_EQ(run("sqrt", ref_sqrt, sqrt_ours, draw, math_args()), 0u);
}

TEST(Sqrt80, ExactRootsAndEnds) {
    EXPECT_EQ(show(rt::sqrt_x80(4.0)), "8000000000000000:4000");
    EXPECT_EQ(show(rt::sqrt_x80(2.25)), "c000000000000000:3fff");
    EXPECT_EQ(show(rt::sqrt_x80(0x1p-1074)), "8000000000000000:3de6");  // 2^-537
    for (u64 b : {1ULL, 0x000FFFFFFFFFFFFFULL, 0x0010000000000000ULL, 0x7FEFFFFFFFFFFFFFULL, 0x3FF0000000000001ULL,
                  0x3FEFFFFFFFFFFFFFULL}) {
        const double x = from_bits(b);
        EXPECT_EQ(show(rt::sqrt_x80(x)), show(mpfr_rounded(mpfr_sqrt, x))) << std::hexfloat << x;
    }
}

// ---- exp.

// exp, an infinity for overflow, a zero for underflow.
X80 exp_ours(double x) {
    X80 r{};
    switch (rt::exp_x80(x, &r)) {
    case rt::ExpRange::overflow: return rt::kX80Infinity;
    case rt::ExpRange::underflow: return X80{};
    case rt::ExpRange::normal: break;
    }
    return r;
}
// The arguments where exp is a normal extended value: from
// -16382 ln 2 = -11355.137... to 16384 ln 2 = 11356.523...
constexpr double kExpLow = -11355.137111933023;  // the first double above -16382 ln 2
constexpr double kExpHigh = 11356.523406294144;  // the last below 16384 ln 2

TEST(Exp80, EveryBinadeAndTheEdges) {
    const Draw draw = [](korven_test::Rng& g) {
        switch (g() % 5) {
        case 0:  // near the overflow edge
            return near(g, kExpHigh, 1 << 20);
        case 1:  // near the underflow edge
            return near(g, kExpLow, 1 << 20);
        case 2:  // uniform over the range
            return g.uniform(kExpLow + 1e-6, kExpHigh - 1e-6);
        default:  // every binade from 2^-70 to 2^13
            return any_in_fields(g, 1023 - 70, 1023 + 12, true);
        }
    };
    EXPECT_EQ(run("exp", ref_exp, exp_ours, draw, math_args()), 0u);
}

TEST(Exp80, ExactAndTinyArgumentsAndTheRange) {
    X80 r{};
    for (double x : {0.0, -0.0, 0x1p-67, -0x1p-67, 0x1p-1074, -0x1p-1074}) {
        ASSERT_EQ(rt::exp_x80(x, &r), rt::ExpRange::normal) << x;
        EXPECT_EQ(show(r), "8000000000000000:3fff") << x;
    }
    // Just above 2^-66 exp no longer rounds to 1 from below.
    for (double x : {0x1p-66, -0x1p-66, 0x1.0000000000001p-66, 0x1p-64, -0x1p-65, 0x1p-32, 1.0, -1.0}) {
        ASSERT_EQ(rt::exp_x80(x, &r), rt::ExpRange::normal) << x;
        EXPECT_EQ(show(r), show(mpfr_rounded(mpfr_exp, x))) << std::hexfloat << x;
    }
    EXPECT_EQ(rt::exp_x80(std::nextafter(kExpHigh, 1e9), &r), rt::ExpRange::overflow);
    EXPECT_EQ(rt::exp_x80(1e300, &r), rt::ExpRange::overflow);
    EXPECT_EQ(rt::exp_x80(std::nextafter(kExpLow, -1e9), &r), rt::ExpRange::underflow);
    EXPECT_EQ(rt::exp_x80(-1e300, &r), rt::ExpRange::underflow);
    ASSERT_EQ(rt::exp_x80(kExpHigh, &r), rt::ExpRange::normal);
    EXPECT_EQ(show(r), show(ref_exp(kExpHigh)));
    EXPECT_EQ(r.sign_exp, 0x7FFE);
    ASSERT_EQ(rt::exp_x80(kExpLow, &r), rt::ExpRange::normal);
    EXPECT_EQ(show(r), show(ref_exp(kExpLow)));
    EXPECT_EQ(r.sign_exp, 0x0001);
}

// ---- log.

X80 log_ours(double x) { return rt::log_x80(x); }

TEST(Log80, EveryBinadeAndNearOne) {
    const Draw draw = [](korven_test::Rng& g) {
        switch (g() % 5) {
        case 0:  // next to 1
            return near(g, 1.0, 1 << 12);
        case 1:  // near 1, farther
            return 1.0 + std::ldexp(g.uniform(-1, 1), -static_cast<int>(g() % 52));
        case 2:  // the subnormals
            return from_bits(1 + g() % ((1ULL << 52) - 1));
        default: return any_in_fields(g, 1, 2046, false);
        }
    };
    EXPECT_EQ(run("log", ref_log, log_ours, draw, math_args()), 0u);
}

TEST(Log80, ExactOneAndEnds) {
    EXPECT_EQ(show(rt::log_x80(1.0)), "0000000000000000:0000");
    for (u64 b : {1ULL, 0x000FFFFFFFFFFFFFULL, 0x0010000000000000ULL, 0x7FEFFFFFFFFFFFFFULL, 0x3FF0000000000001ULL,
                  0x3FEFFFFFFFFFFFFFULL, 0x4000000000000000ULL, 0x3FE0000000000000ULL, 0x3FF6A09E667F3BCCULL,
                  0x3FF6A09E667F3BCDULL}) {
        const double x = from_bits(b);
        EXPECT_EQ(show(rt::log_x80(x)), show(mpfr_rounded(mpfr_log, x))) << std::hexfloat << x;
    }
}

// ---- atan.

X80 atan_ours(double x) { return rt::atan_x80(x); }

TEST(Atan80, EveryBinade) {
    const Draw draw = [](korven_test::Rng& g) {
        switch (g() % 4) {
        case 0:  // around 1, where the table's ends meet the reciprocal
            return near(g, g() % 2 ? 1.0 : -1.0, 1 << 16);
        case 1:  // |x| from 2^-40 to 2^70
            return any_in_fields(g, 1023 - 40, 1023 + 70, true);
        default: return any_in_fields(g, 0, 2046, true);
        }
    };
    EXPECT_EQ(run("atan", ref_atan, atan_ours, draw, math_args()), 0u);
}

TEST(Atan80, ZerosInfinitiesAndTheTinyEdge) {
    EXPECT_EQ(show(rt::atan_x80(0.0)), "0000000000000000:0000");
    EXPECT_EQ(show(rt::atan_x80(-0.0)), "0000000000000000:8000");
    for (double x : {HUGE_VAL, -HUGE_VAL, 1.0, -1.0, 0x1p-33, 0x1.fffffffffffffp-34, -0x1p-33, 0x1.0000000000001p-33,
                     0x1p-1074, 0x1.fffffffffffffp1023, 0x1p64, 0x1p66, 0x1p200}) {
        EXPECT_EQ(show(rt::atan_x80(x)), show(mpfr_rounded(mpfr_atan, x))) << std::hexfloat << x;
    }
}

// ---- sin and tan.

X80 sin_ours(double x) { return rt::sin_x80(x); }
X80 tan_ours(double x) { return rt::tan_x80(x); }

// The doubles next to k pi/2 for k up to 2^40, and every binade from 2^-40
// to 2^53 (the rest of the range is the tiny one, exact), and uniform in
// (-100, 100).
double trig_arg(korven_test::Rng& g) {
    switch (g() % 4) {
    case 0: {
        Mp v(200);
        mpfr_const_pi(v.v, MPFR_RNDN);
        mpfr_mul_ui(v.v, v.v, static_cast<unsigned long>(g() >> (g() % 40 + 24) | 1), MPFR_RNDN);
        mpfr_div_2ui(v.v, v.v, 1, MPFR_RNDN);
        const double x = mpfr_get_d(v.v, MPFR_RNDN);
        return near(g, g() % 2 ? x : -x, 4);
    }
    case 1: return g.uniform(-100, 100);
    default: return any_in_fields(g, 1023 - 40, 1023 + 52, true);
    }
}

TEST(Sin80, EveryBinadeAndNearMultiplesOfHalfPi) {
    EXPECT_EQ(run("sin", ref_sin, sin_ours, trig_arg, math_args()), 0u);
}

TEST(Tan80, EveryBinadeAndNearMultiplesOfHalfPi) {
    EXPECT_EQ(run("tan", ref_tan, tan_ours, trig_arg, math_args()), 0u);
}

// The doubles nearest to a multiple of pi/2 (cos80.cpp: the closest is
// 6411027962775774 2^-47, near 29 pi/2), tiny and top arguments.
TEST(SinTan80, HardestArgumentsAndEnds) {
    const u64 edges[] = {
        0x3DE0000000000000,  // 2^-33, the first not taken as exact
        0x3DDFFFFFFFFFFFFF,  // the last taken as exact
        0x3FE921FB54442D18,  // the largest double below pi/4
        0x3FE921FB54442D19,  // the smallest above it
        0x3FF921FB54442D18,  // pi/2 rounded: tan about 1.6e16
        0x400921FB54442D18,  // pi rounded
        0x433FFFFFFFFFFFFF,  // 2^53 - 1
        0x4330000000000000,  // 2^52
        0x4046C6CBC45DC8DE,  // 6411027962775774 2^-47
        0x3FF0000000000000, 1,
    };
    for (u64 b : edges)
        for (u64 sign : {0ULL, 1ULL << 63}) {
            const double x = from_bits(b | sign);
            EXPECT_EQ(show(rt::sin_x80(x)), show(mpfr_rounded(mpfr_sin, x))) << std::hexfloat << x;
            EXPECT_EQ(show(rt::tan_x80(x)), show(mpfr_rounded(mpfr_tan, x))) << std::hexfloat << x;
        }
    EXPECT_EQ(show(rt::sin_x80(-0.0)), "0000000000000000:8000");
    EXPECT_EQ(show(rt::tan_x80(0.0)), "0000000000000000:0000");
}

// ---- The slow paths, on their own, against MPFR.

X80 exp_slow(double x) { return rt::wide::pack(rt::exp80::slow(x), false); }
X80 log_slow(double x) {
    bool negative = false;
    const rt::wide::Rounded r = rt::log80::slow(x, &negative);
    return rt::wide::pack(r, negative);
}
X80 atan_slow(double x) { return rt::wide::pack(rt::atan80::slow(x), std::signbit(x)); }
X80 sin_slow(double x) {
    bool negative = false;
    const rt::wide::Rounded r = rt::sin80::sin_slow(x, &negative);
    return rt::wide::pack(r, negative);
}
X80 tan_slow(double x) {
    bool negative = false;
    const rt::wide::Rounded r = rt::sin80::tan_slow(x, &negative);
    return rt::wide::pack(r, negative);
}

TEST(Math80Slow, EachSlowPathRoundsAsMpfr) {
    const u64 n = std::max<u64>(math_args() / 100, 1000);
    const Draw exp_arg = [](korven_test::Rng& g) {
        return g() % 2 ? g.uniform(-11000, 11000) : any_in_fields(g, 1023 - 66, 1023 + 12, true);
    };
    const Draw log_arg = [](korven_test::Rng& g) {
        double x;
        do x = g() % 2 ? near(g, 1.0, 1 << 10) : any_in_fields(g, 1, 2046, false);
        while (x == 1.0);
        return x;
    };
    const Draw atan_arg = [](korven_test::Rng& g) { return any_in_fields(g, 1023 - 33, 2046, true); };
    const Draw trig = [](korven_test::Rng& g) {
        double x;
        do x = trig_arg(g);
        while (std::fabs(x) < 0x1p-33);
        return x;
    };
    EXPECT_EQ(run("exp slow", ref_exp, exp_slow, exp_arg, n), 0u);
    EXPECT_EQ(run("log slow", ref_log, log_slow, log_arg, n), 0u);
    EXPECT_EQ(run("atan slow", ref_atan, atan_slow, atan_arg, n), 0u);
    EXPECT_EQ(run("sin slow", ref_sin, sin_slow, trig, n), 0u);
    EXPECT_EQ(run("tan slow", ref_tan, tan_slow, trig, n), 0u);
}

// The fixed samples every platform checks by their digests: each result
// against MPFR, and the digest as written there.
TEST(Math80Sample, EveryResultAsMpfrAndTheDigest) {
    X80 (*const refs[])(double) = {ref_sqrt, ref_exp, ref_log, ref_atan, ref_sin, ref_tan};
    int i = 0;
    for (const math_sample::Sample& s : math_sample::kSamples) {
        SCOPED_TRACE(s.name);
        const std::vector<double> args = math_sample::arguments(s.seed, s.lo, s.hi, s.sign);
        int mismatches = 0;
        for (double x : args) {
            if (show(s.f(x)) == show(refs[i](x))) continue;
            if (++mismatches <= 3) ADD_FAILURE() << std::hexfloat << x;
        }
        EXPECT_EQ(mismatches, 0);
        EXPECT_EQ(math_sample::digest_of(s, args), s.digest) << std::hex << math_sample::digest_of(s, args);
        ++i;
    }
}

// ---- The error bounds, measured.

// How far an approximation lies from the exact value, in units of 2^exp2.
double error_units(MpfrFunction f, double x, const rt::wide::Approx<4>& a) {
    Mp exact(900), m(256);
    mpfr_set_d(exact.v, x, MPFR_RNDN);
    f(exact.v, exact.v, MPFR_RNDN);
    mpfr_abs(exact.v, exact.v, MPFR_RNDN);
    mpfr_mul_2si(exact.v, exact.v, -a.exp2, MPFR_RNDN);
    mpfr_set_ui(m.v, 0, MPFR_RNDN);
    for (u64 w : a.v.w) {
        mpfr_mul_2ui(m.v, m.v, 64, MPFR_RNDN);
        mpfr_add_ui(m.v, m.v, w, MPFR_RNDN);
    }
    mpfr_sub(exact.v, exact.v, m.v, MPFR_RNDN);
    return std::fabs(mpfr_get_d(exact.v, MPFR_RNDN));
}

// Each fast approximation within its bound, kBound units of its last
// place, on every kind of argument its test draws; the largest error
// found is shown as a fraction of the bound.
TEST(Math80Bounds, FastApproximationsKeepTheirBound) {
    const struct {
        const char* name;
        MpfrFunction f;
        rt::wide::Approx<4> (*approx)(double);
        double (*draw)(korven_test::Rng&);
    } cases[] = {
        {"exp", mpfr_exp, rt::exp80::fast_approx,
         [](korven_test::Rng& g) {
             return g() % 2 ? g.uniform(kExpLow, kExpHigh) : any_in_fields(g, 1023 - 66, 1023 + 12, true);
         }},
        {"log", mpfr_log, rt::log80::fast_approx,
         [](korven_test::Rng& g) {
             double x;
             do x = g() % 2 ? near(g, 1.0, 1 << 12) : any_in_fields(g, 1, 2046, false);
             while (x == 1.0);
             return x;
         }},
        {"atan", mpfr_atan, rt::atan80::fast_approx,
         [](korven_test::Rng& g) {
             return g() % 4 ? any_in_fields(g, 1023 - 33, 1023 + 70, false) : near(g, 1.0, 1 << 16);
         }},
        {"sin", mpfr_sin, rt::sin80::sin_fast_approx,
         [](korven_test::Rng& g) {
             double x;
             do x = trig_arg(g);
             while (std::fabs(x) < 0x1p-33);
             return x;
         }},
        {"tan", mpfr_tan, rt::sin80::tan_fast_approx,
         [](korven_test::Rng& g) {
             double x;
             do x = trig_arg(g);
             while (std::fabs(x) < 0x1p-33);
             return x;
         }},
    };
    const u64 n = std::max<u64>(math_args() / 100, 1000);
    const u64 seed = korven_test::test_seed();
    KORVEN_SEED_TRACE(seed);
    for (const auto& c : cases) {
        korven_test::Rng g(seed);
        double worst = 0;
        for (u64 i = 0; i < n; ++i) {
            const double x = c.draw(g);
            const double ratio = error_units(c.f, x, c.approx(x)) / static_cast<double>(rt::wide::kBound);
            if (ratio >= 1) ADD_FAILURE() << c.name << std::hexfloat << "(" << x << "): " << ratio << " of the bound";
            if (ratio > worst) worst = ratio;
        }
        std::printf("%s: the largest error %.4f of the bound\n", c.name, worst);
    }
}

}  // namespace
