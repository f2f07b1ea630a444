// The formatter against the exact decimal expansion of each double, over a
// large seeded random set and the boundaries where its roundings decide;
// and printf's rows, where the formatter is inlined with the format's
// decimals and blank, against the same reference.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "first_failures.h"
#include "reference.h"
#include "rng.h"
#include "runtime/streams/output.h"
#include "runtime/text/format.h"
#include "runtime/text/printf.h"
#include "seed.h"

#ifndef _WIN32
#include <fcntl.h>
#include <unistd.h>
#endif

namespace {

double from_bits(std::uint64_t b) {
    double v;
    std::memcpy(&v, &b, sizeof v);
    return v;
}
double step(double v, int ulps) {
    const double to = ulps < 0 ? -HUGE_VAL : HUGE_VAL;
    for (int k = 0; k < std::abs(ulps); ++k) v = std::nextafter(v, to);
    return v;
}

struct Case {
    double v;
    bool space;
    int decimals;
};

// Compares every case and reports the first few differences in full.
class FormatDiff : public testing::Test {
protected:
    void check(const Case& c) {
        ++count_;
        char buf[rt::kRealTextMax];
        const std::string got(buf, rt::format_real(buf, c.v, c.space, c.decimals));
        const std::string want = ref::format_real(c.v, c.space, c.decimals);
        if (got == want) return;
        std::ostringstream what;
        what << std::hexfloat << c.v << " (bits " << std::hex << ref::bits_of(c.v) << std::dec << ") space=" << c.space
             << " decimals=" << c.decimals << "\n  got  " << got << "\n  want " << want;
        bad_.add(what.str());
    }
    void TearDown() override { EXPECT_GT(count_, 0u); }
    std::size_t count_ = 0;
    korven_test::FirstFailures bad_;
};

// The boundaries, each at the dialogue's decimals (5, 6) with and without
// the blank.
TEST_F(FormatDiff, Boundaries) {
    std::vector<double> vs = {0.0,  DBL_MIN, DBL_MAX, 1e40, 5e-324, 20.140625, 1.984375, 1125899906842623.625,
                              1e30, 1e300};
    // Powers of two, all of them, and their neighbours.
    for (int e = -1074; e <= 1023; ++e)
        for (int u : {-1, 0, 1}) vs.push_back(step(std::ldexp(1.0, e), u));
    // Powers of ten and their neighbours: where digits carry.
    for (int n = -30; n <= 308; ++n)
        for (int u = -3; u <= 3; ++u) vs.push_back(step(static_cast<double>(std::pow(10.0L, n)), u));
    // Just under a carry at the 5th or 6th decimal: 10^n - 5 * 10^-(d+1).
    for (int n = -6; n <= 22; ++n)
        for (int d : {5, 6})
            for (int u = -4; u <= 4; ++u)
                vs.push_back(step(static_cast<double>(std::pow(10.0L, n) - 5 * std::pow(10.0L, -d - 1)), u));
    // The switch to the exponent form, and the top and bottom of the range.
    for (int u = -2000; u <= 2000; ++u) vs.push_back(step(1e40, u));
    for (int u = 0; u <= 2000; ++u) vs.push_back(step(DBL_MAX, -u));
    for (int u = 0; u <= 2000; ++u) vs.push_back(from_bits(static_cast<std::uint64_t>(u)));  // subnormals
    for (int u = -1000; u <= 1000; ++u) vs.push_back(step(DBL_MIN, u));
    for (int u = -1000; u <= 1000; ++u) vs.push_back(step(5e-7, u));
    for (int u = -1000; u <= 1000; ++u) vs.push_back(step(5e-6, u));
    for (double v : vs)
        for (bool space : {false, true})
            for (int d : {5, 6}) {
                check({v, space, d});
                check({-v, space, d});
            }
    for (double v : {HUGE_VAL, -HUGE_VAL, std::nan(""), -std::nan("")})
        for (bool space : {false, true}) check({v, space, 6});
    // At every number of decimals d: around 0.49 and 0.5 of the last
    // decimal, where values stop printing as zeros, and around 10^(18-d)
    // and 10^(19-d), where more than 18 digits begin to be shown.
    for (int d = 1; d <= rt::kMaxDecimals; ++d) {
        const long double unit = std::pow(10.0L, -d);
        for (long double at : {0.49L * unit, 0.5L * unit, 1e18L * unit, 1e19L * unit})
            for (int u = -300; u <= 300; ++u) {
                const double v = step(static_cast<double>(at), u);
                check({v, u % 2 == 0, d});
                check({-v, u % 2 != 0, d});
            }
    }
}

// Exact ties at the 19th significant digit: m * 2^-k with m * 5^k of 19
// digits; and exact ties at the format's last decimal: n + odd / 2^(d+1).
TEST_F(FormatDiff, Ties) {
    const std::uint64_t seed = korven_test::test_seed();
    KORVEN_SEED_TRACE(seed);
    korven_test::Rng rng(seed ^ 0x7469);
    for (int k = 3; k <= 27; ++k) {
        unsigned __int128 p5 = 1;
        for (int j = 0; j < k; ++j) p5 *= 5;
        const unsigned __int128 lo = (static_cast<unsigned __int128>(1000000000000000000ULL) + p5 - 1) / p5;
        unsigned __int128 hi = static_cast<unsigned __int128>(10000000000000000000ULL) / p5;
        if (hi > (1ULL << 53)) hi = 1ULL << 53;
        if (lo >= hi) continue;
        const std::uint64_t span = static_cast<std::uint64_t>(hi - lo);
        for (int n = 0; n < 2000; ++n) {
            const std::uint64_t m = (static_cast<std::uint64_t>(lo) + rng() % span) | 1;
            if (m >= hi) continue;
            const double v = std::ldexp(static_cast<double>(m), -k);
            for (int d : {5, 6}) check({v, static_cast<bool>(rng() & 1), d});
        }
    }
    for (int n = 0; n < 40000; ++n) {
        const int d = 5 + static_cast<int>(rng() % 2);
        const double whole = static_cast<double>(rng() % (1ULL << (rng() % 44)));
        const double frac = std::ldexp(static_cast<double>((rng() % (1ULL << d)) * 2 + 1), -(d + 1));
        const double v = whole + frac;
        check({rng() & 1 ? v : -v, static_cast<bool>(rng() & 1), d});
    }
}

// Fractions at the last decimal just below and above one half, at every
// distance from 2^-52 to 1/4: v = m * 2^-s with v * 10^d = I + 1/2 - r / 2^t
// (t = s - d), m solved from m * 5^d = 2^(t-1) - r (mod 2^t).  The closest
// lie where rounding to 18 digits first carries to the half and the text
// shows I + 1, not I; the rest straddle the margin where the cheap way of
// rounding once gives way to the exact one.
TEST_F(FormatDiff, NearHalfAtTheLastDecimal) {
    const std::uint64_t seed = korven_test::test_seed();
    KORVEN_SEED_TRACE(seed);
    korven_test::Rng rng(seed ^ 0x68616c66);
    for (int d = 1; d <= 15; ++d) {
        std::uint64_t p5 = 1;
        for (int j = 0; j < d; ++j) p5 *= 5;
        std::uint64_t inv = 1;  // 5^d's inverse mod 2^64, by Newton's steps
        for (int j = 0; j < 6; ++j) inv *= 2 - p5 * inv;
        for (int t = 2; t <= 52; ++t) {
            const std::uint64_t mod = 1ULL << t;
            for (int k = 0; k + 2 <= t; ++k)
                for (int sign : {1, -1})
                    for (std::uint64_t off : {0ULL, 1ULL}) {
                        const std::uint64_t r = (1ULL << k) + off;
                        const std::uint64_t target = sign > 0 ? (mod >> 1) - r : (mod >> 1) + r;
                        const std::uint64_t m0 = (target * inv) & (mod - 1);
                        // Any m = m0 + j * 2^t of 53 bits.
                        const std::uint64_t room = (1ULL << 52) >> t;
                        const std::uint64_t m = m0 + (((1ULL << 52) >> t) + rng() % room) * mod;
                        const double v = std::ldexp(static_cast<double>(m), -(t + d));
                        check({rng.coin() ? v : -v, rng.coin(), d});
                    }
        }
    }
}

// The edges of the quick road: 10^(15-d), where it ends at d decimals, and
// values about 2^-11, where v's fraction stops fitting one 64-bit word.
TEST_F(FormatDiff, QuickRoadEdges) {
    const std::uint64_t seed = korven_test::test_seed();
    KORVEN_SEED_TRACE(seed);
    korven_test::Rng rng(seed ^ 0x71756963);
    for (int d = 1; d <= rt::kMaxDecimals; ++d) {
        const double at = static_cast<double>(std::pow(10.0L, 15 - d));
        for (int u = -300; u <= 300; ++u) check({step(at, u), u % 2 == 0, d});
    }
    for (int n = 0; n < 100000; ++n) {
        const int s = 62 + rng.below(5);  // v in [2^-14, 2^-9)
        const double v = std::ldexp(static_cast<double>((1ULL << 52) | (rng() >> 12)), -s);
        const int d = rng.chance(75) ? 5 + rng.below(2) : 1 + rng.below(rt::kMaxDecimals);
        check({rng.coin() ? v : -v, rng.coin(), d});
    }
}

// Random doubles: every bit pattern, plausible values of the dialogue, and
// the other decimals a format may ask for.
TEST_F(FormatDiff, Random) {
    const std::uint64_t seed = korven_test::test_seed();
    KORVEN_SEED_TRACE(seed);
    korven_test::Rng rng(seed);
    for (int n = 0; n < 300000; ++n) {
        double v;
        switch (n % 6) {
        case 0:
        case 1:
            do v = from_bits(rng());
            while (!std::isfinite(v));
            break;
        case 2: v = rng.uniform(-100, 100); break;
        case 3: v = rng.uniform(-1e7, 1e7); break;
        case 4:  // few significant bits, at any scale
            v = std::ldexp(static_cast<double>(rng() % 100000), static_cast<int>(rng() % 200) - 100);
            break;
        default:  // subnormal or near the bottom of the normal range
            v = from_bits((rng() & 0x001fffffffffffffULL) | (rng() & (1ULL << 63)));
        }
        const int d = rng() % 4 != 0 ? 5 + static_cast<int>(rng() % 2) : 1 + static_cast<int>(rng() % rt::kMaxDecimals);
        check({v, static_cast<bool>(rng() & 1), d});
    }
}

// Integer parts of 10 to 18 digits, where the digits shown pass 18 and
// the 18 significant ones are followed by zeros, at every number of
// decimals.
TEST_F(FormatDiff, LongIntegerParts) {
    const std::uint64_t seed = korven_test::test_seed();
    KORVEN_SEED_TRACE(seed);
    korven_test::Rng rng(seed ^ 0x6c6f6e67);
    for (int n = 0; n < 200000; ++n) {
        const double v = std::pow(10.0, rng.uniform(9, 18));
        const int d = 1 + static_cast<int>(rng() % rt::kMaxDecimals);
        check({rng() & 1 ? v : -v, static_cast<bool>(rng() & 1), d});
    }
}

// From 10^18 up, where every double is an integer: log-uniform magnitudes
// to the top of the range, around 2^64 and 2^128 (where the exact integer
// road ends), and values a power of ten times a small integer, whose
// decimal expansion after the 18th digit is zeros or nearly (the scaled
// road's one uncertain case, which then takes the long one).
TEST_F(FormatDiff, FromTenToTheEighteenUp) {
    const std::uint64_t seed = korven_test::test_seed();
    KORVEN_SEED_TRACE(seed);
    korven_test::Rng rng(seed ^ 0x31653138);
    std::vector<double> vs;
    for (int n = 0; n < 200000; ++n) vs.push_back(std::pow(10.0, rng.uniform(18, 308.25)));
    for (int e : {60, 63, 64, 65, 127, 128, 129})
        for (int u = -500; u <= 500; ++u) vs.push_back(step(std::ldexp(1.0, e), u));
    for (int j = 18; j <= 22; ++j)
        for (int k = 1; k <= 2000; ++k)
            for (int e = 0; e <= 200; e += 25)
                vs.push_back(std::ldexp(static_cast<double>(k) * std::pow(5.0, j), e + j));
    for (double v : vs) {
        const int d = rng() % 2 != 0 ? 5 + static_cast<int>(rng() % 2) : 1 + static_cast<int>(rng() % rt::kMaxDecimals);
        check({rng() & 1 ? v : -v, static_cast<bool>(rng() & 1), d});
    }
}

#ifndef _WIN32
// The dialogue's conversions through printf onto a pipe, a row of three at
// a time, each compared with the reference: the values of a run, ties and
// near ties at the last decimal, and values on every road.
TEST(PrintfDiff, ConversionsOfTheDialogue) {
    const std::uint64_t seed = korven_test::test_seed();
    KORVEN_SEED_TRACE(seed);
    korven_test::Rng rng(seed ^ 0x70726e74);
    int fd[2];
    ASSERT_EQ(pipe2(fd, O_NONBLOCK), 0);
    rt::OutStream s(fd[1], true, rt::platform::Charset::cp850);
    korven_test::FirstFailures bad;
    char buf[4096];
    for (int n = 0; n < 60000; ++n) {
        double v;
        switch (n % 4) {
        case 0: v = rng.uniform(-30, 30); break;
        case 1: v = std::ldexp(static_cast<double>(rng() >> 11), -rng.between(40, 80)); break;  // small
        case 2:  // a tie or a near tie at the fifth or sixth decimal
            v = step((static_cast<double>(rng() % 2000000) + 0.5) * std::pow(10.0, -5 - rng.below(2)),
                     rng.between(-2, 2));
            break;
        default:
            do v = from_bits(rng());
            while (!std::isfinite(v));
        }
        rt::fprintf(s, "% 2.5lf|%lf|% lf|", v, v, v);
        const ssize_t got = read(fd[0], buf, sizeof buf);
        const std::string want = ref::format_real(v, true, 5) + "|" + ref::format_real(v, false, 6) + "|" +
                                 ref::format_real(v, true, 6) + "|";
        const std::string text = got > 0 ? std::string(buf, static_cast<std::size_t>(got)) : std::string();
        if (text != want) {
            std::ostringstream what;
            what << std::hexfloat << v << "\n  got  " << text << "\n  want " << want;
            bad.add(what.str());
        }
    }
    close(fd[0]);
    close(fd[1]);
}
#endif

}  // namespace
