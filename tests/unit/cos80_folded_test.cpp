// The cosine's folded path (1/2 <= |x| < 2^20) against the paths behind
// it: wherever it rounds, its result must be the fast or the slow path's,
// bit for bit.  Seeded arguments over its range and at its edges: the ends
// of the range, the borders between the table's cells, and the arguments
// nearest to even and odd multiples of pi/2.  No MPFR here, so that the
// cross builds run it too; cos80_test.cpp holds its error against MPFR.
//
// KORVEN_FOLD_ARGS sets the number of uniform arguments (default
// 1,000,000), KORVEN_SEED the seed.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "env_count.h"
#include "rng.h"
#include "runtime/numeric/cos80.h"
#include "seed.h"
#include "show_x80.h"

namespace {

using rt::X80;
using u64 = std::uint64_t;

using korven_test::show;

double from_bits(u64 b) {
    double x;
    std::memcpy(&x, &b, sizeof x);
    return x;
}

u64 bits_of(double x) {
    u64 b;
    std::memcpy(&b, &x, sizeof b);
    return b;
}

// The cosine as it was before the folded path: the fast path, else the
// slow one.
X80 reference(double x) {
    X80 r;
    return rt::cos80::fast(x, &r) ? r : rt::cos80::slow(x);
}

struct Tally {
    long total = 0;
    long decided = 0;
    long bad = 0;
};

// One argument: the folded path, where it rounds, and cos_x80 against the
// reference.
void compare(double x, Tally* t) {
    const X80 want = reference(x);
    X80 got;
    ++t->total;
    if (rt::cos80::folded(x, &got)) {
        ++t->decided;
        if (!(got == want)) {
            ++t->bad;
            ADD_FAILURE() << std::hexfloat << x << ": folded " << show(got) << ", reference " << show(want);
        }
    }
    EXPECT_EQ(show(rt::cos_x80(x)), show(want)) << std::hexfloat << x;
}

// Uniform in (-2^20, 2^20), where the programs' arguments lie: the folded
// path must agree everywhere and round nearly all (it leaves the arguments
// below 1/2 and those within 1/512 of an odd multiple of pi/2, 0.2%, and
// about one in a million near a middle).
TEST(Cos80Folded, AgreesOverTheUniformRange) {
    const u64 seed = korven_test::test_seed();
    KORVEN_SEED_TRACE(seed);
    korven_test::Rng rng(seed);
    const long n = static_cast<long>(korven_test::env_count("KORVEN_FOLD_ARGS", 1000000));
    Tally t;
    for (long i = 0; i < n && t.bad < 20; ++i) compare(rng.uniform(-0x1p20, 0x1p20), &t);
    EXPECT_EQ(t.bad, 0);
    EXPECT_GT(t.decided, t.total / 100 * 99);
    std::printf("folded path rounded %ld of %ld uniform arguments\n", t.decided, t.total);
}

// Every binade of the range with the same weight, and the one on each
// side, which the folded path must leave alone.
TEST(Cos80Folded, AgreesInEveryBinade) {
    const u64 seed = korven_test::test_seed() + 1;
    KORVEN_SEED_TRACE(seed);
    korven_test::Rng rng(seed);
    for (int e = -2; e <= 20; ++e) {
        SCOPED_TRACE(e);
        Tally t;
        for (int i = 0; i < 20000 && t.bad < 20; ++i) {
            const double x = std::ldexp(1.0 + static_cast<double>(rng() >> 12) * 0x1p-52, e);
            compare(rng.coin() ? -x : x, &t);
        }
        EXPECT_EQ(t.bad, 0);
        if (e == -2 || e == 20) {
            EXPECT_EQ(t.decided, 0);
        } else {
            EXPECT_GT(t.decided, t.total / 100 * 98);
        }
    }
}

// The ends of the range: 1/2 is in it, the double below is not; 2^20 is
// not, the double below is.
TEST(Cos80Folded, EndsOfTheRange) {
    struct Case {
        u64 bits;
        bool in_range;
    };
    const Case cases[] = {
        {0x3FE0000000000000, true},   // 1/2
        {0x3FDFFFFFFFFFFFFF, false},  // just below
        {0x3FE921FB54442D18, true},   // the largest double below pi/4
        {0x3FE921FB54442D19, true},   // the smallest above
        {0x412FFFFFFFFFFFFF, true},   // 2^20 - ulp
        {0x4130000000000000, false},  // 2^20
        {0x0000000000000001, false},  // the smallest subnormal
        {0x433FFFFFFFFFFFFF, false},  // 2^53 - 1
    };
    Tally t;
    for (const Case& c : cases) {
        for (u64 sign : {0ULL, 1ULL << 63}) {
            const double x = from_bits(c.bits | sign);
            SCOPED_TRACE(testing::Message() << std::hexfloat << x);
            EXPECT_EQ(rt::cos80::folded_approx(x).bound != ~0ULL, c.in_range);
            compare(x, &t);
        }
    }
    EXPECT_EQ(t.bad, 0);
}

// The doubles around the borders between cells, g = (j + 1/2)/256 from
// an even multiple of pi/2 on either side, where round(g 256) changes and
// |u| is largest; j = 255 is the border with the cell the path leaves to
// the others.  And around the multiples themselves: g near 0 (cos near
// +-1) and near 1 (cos near 0).
TEST(Cos80Folded, AgreesAtTheBordersOfItsCells) {
    const u64 seed = korven_test::test_seed() + 2;
    KORVEN_SEED_TRACE(seed);
    korven_test::Rng rng(seed);
    Tally t;
    for (int j = 0; j <= 256; ++j) {
        for (int round = 0; round < 8 && t.bad < 20; ++round) {
            const double n = 1 + rng.below(333333);  // (2n + 2) pi/2 stays below 2^20
            const double g = j == 256 ? 0.0 : (j + 0.5) / 256.0;
            for (double y : {2 * n + g, 2 * n + 2 - g, 2 * n + 1 - g / 512, 2 * n + 1 + g / 512}) {
                const u64 b = bits_of(y * 1.5707963267948966);
                for (int d = -4; d <= 4; ++d) compare(from_bits(b + static_cast<u64>(d)), &t);
            }
        }
    }
    EXPECT_EQ(t.bad, 0);
    std::printf("folded path rounded %ld of %ld arguments at cell borders\n", t.decided, t.total);
}

}  // namespace
