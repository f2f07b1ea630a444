// The reader's conversion against MPFR: m * 10^k rounded to extended on
// every decimal exponent the reader can reach, ties and the ends of the
// extended range, then the double the reader stores; and the table of
// powers of ten against GMP.
//
// MPFR emulates the x87 format with 64-bit precision, exponents from
// -16444 to 16384 (MPFR's significands are in [1/2, 1)) and
// mpfr_subnormalize for the denormals, so its result is the correctly
// rounded extended value; the double is then rounded from that extended
// value, as the reader does, and not from the decimal.
#include <gtest/gtest.h>

#include <cfloat>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include <gmp.h>
#include <mpfr.h>

#include "env_count.h"
#include "first_failures.h"
#include "rng.h"
#include "runtime/numeric/decimal_pow10.h"
#include "runtime/numeric/decimal_to_x80.h"
#include "runtime/streams/input.h"
#include "runtime/text/scan.h"
#include "seed.h"
#include "show_x80.h"

namespace {

using u64 = std::uint64_t;

constexpr u64 kTen18 = 1'000'000'000'000'000'000ULL;

// The exact value m * 10^k as a GMP rational.
struct Exact {
    mpq_t q;
    Exact(u64 m, long k) {
        mpq_init(q);
        mpz_t p;
        mpz_init(p);
        mpz_ui_pow_ui(p, 10, static_cast<unsigned long>(k < 0 ? -k : k));
        mpz_set_ui(mpq_numref(q), m);
        if (k >= 0)
            mpz_mul(mpq_numref(q), mpq_numref(q), p);
        else
            mpz_set(mpq_denref(q), p);
        mpq_canonicalize(q);
        mpz_clear(p);
    }
    ~Exact() { mpq_clear(q); }
    Exact(const Exact&) = delete;
    Exact& operator=(const Exact&) = delete;
};

// An MPFR number rounded into a binary format with prec bits and MPFR
// exponents from emin to emax, denormals included.
struct Rounded {
    mpfr_t v;
    Rounded(const mpq_t q, mpfr_prec_t prec, mpfr_exp_t emin, mpfr_exp_t emax) {
        const mpfr_exp_t old_min = mpfr_get_emin(), old_max = mpfr_get_emax();
        mpfr_set_emin(emin);
        mpfr_set_emax(emax);
        mpfr_init2(v, prec);
        const int t = mpfr_set_q(v, q, MPFR_RNDN);
        mpfr_subnormalize(v, t, MPFR_RNDN);
        mpfr_set_emin(old_min);
        mpfr_set_emax(old_max);
    }
    ~Rounded() { mpfr_clear(v); }
    Rounded(const Rounded&) = delete;
    Rounded& operator=(const Rounded&) = delete;
};

// MPFR's exponent range of the extended format and of the double.
constexpr mpfr_exp_t kExtMin = -16444, kExtMax = 16384;
constexpr mpfr_exp_t kDblMin = -1073, kDblMax = 1024;

// The extended value of an MPFR number with 64 bits, in the x87 layout.
rt::X80 to_x80(const mpfr_t x) {
    if (mpfr_inf_p(x)) return rt::kX80Infinity;
    if (mpfr_zero_p(x)) return {0, 0};
    mpz_t z;
    mpz_init(z);
    const mpfr_exp_t e = mpfr_get_z_2exp(z, x);  // x = z * 2^e, z of 64 bits
    const u64 mant = mpz_get_ui(z);
    mpz_clear(z);
    const long top = static_cast<long>(e) + 63;
    if (top >= 1 - rt::kX80Bias) return {mant, static_cast<std::uint16_t>(top + rt::kX80Bias)};
    const long shift = (1 - rt::kX80Bias - 63) - static_cast<long>(e);  // a denormal: unit 2^-16445
    return {mant >> shift, 0};
}

rt::X80 mpfr_x80(u64 m, long k) {
    Exact x(m, k);
    Rounded r(x.q, 64, kExtMin, kExtMax);
    return to_x80(r.v);
}

// What the reader stores for a positive extended value x (given by its
// exact rational): zero below 2^-1074, DBL_MAX beyond it, else x rounded
// to a double.
double stored(const mpq_t x) {
    Rounded e(x, 64, kExtMin, kExtMax);
    if (mpfr_zero_p(e.v)) return 0;
    if (mpfr_cmp_ui_2exp(e.v, 1, -1074) < 0) return 0;
    mpq_t back;
    mpq_init(back);
    mpfr_get_q(back, e.v);
    Rounded d(back, 53, kDblMin, kDblMax);
    mpq_clear(back);
    const double v = mpfr_get_d(d.v, MPFR_RNDN);  // exact now
    return std::isinf(v) ? DBL_MAX : v;
}

using korven_test::show;

u64 bits(double v) {
    u64 b;
    std::memcpy(&b, &v, sizeof b);
    return b;
}

double read(const std::string& text) {
    rt::Input in(text);
    double v = -1;
    EXPECT_EQ(rt::scan_real(in, &v), 1) << text;
    return v;
}

// Random 18-digit mantissas tried on every exponent:
// KORVEN_READER_MANTISSAS, default 3.
const long kRandomMantissas = static_cast<long>(korven_test::env_count("KORVEN_READER_MANTISSAS", 3));

// The mantissas tried on every exponent: the ends and a few random ones.
std::vector<u64> mantissas(korven_test::Rng& rng) {
    std::vector<u64> ms = {1, kTen18 - 1, ~0ULL, 5, 999999999999999999ULL / 7};
    for (long i = 0; i < kRandomMantissas; ++i) ms.push_back(1 + rng() % (kTen18 - 1));
    ms.push_back(1 + rng() % 1000000);
    return ms;
}

// t * 2^exp2 <= 10^n < (t + 1) * 2^exp2 with t = hi:lo in [2^127, 2^128),
// and exact when the first is an equality.
void check_row(const rt::detail::Pow10Row& row, long n) {
    SCOPED_TRACE(testing::Message() << "10^" << n);
    mpz_t t, a, b, unit;
    mpz_inits(t, a, b, unit, nullptr);
    mpz_set_ui(t, row.hi);
    mpz_mul_2exp(t, t, 64);
    mpz_add_ui(t, t, row.lo);
    EXPECT_EQ(mpz_sizeinbase(t, 2), 128u);
    // All sides scaled to integers: a = t * 2^max(exp2, 0) * 10^max(-n, 0),
    // b = 10^max(n, 0) * 2^max(-exp2, 0).
    mpz_ui_pow_ui(unit, 10, static_cast<unsigned long>(n < 0 ? -n : 0));
    mpz_mul_2exp(unit, unit, static_cast<mp_bitcnt_t>(row.exp2 > 0 ? row.exp2 : 0));
    mpz_mul(a, t, unit);
    mpz_ui_pow_ui(b, 10, static_cast<unsigned long>(n > 0 ? n : 0));
    mpz_mul_2exp(b, b, static_cast<mp_bitcnt_t>(row.exp2 < 0 ? -row.exp2 : 0));
    EXPECT_LE(mpz_cmp(a, b), 0);
    EXPECT_EQ(row.exact, mpz_cmp(a, b) == 0);
    mpz_add(a, a, unit);
    EXPECT_GT(mpz_cmp(a, b), 0);
    mpz_clears(t, a, b, unit, nullptr);
}

TEST(Pow10Table, RowsAreThePowersRoundedDown) {
    for (std::size_t i = 0; i < std::size(rt::detail::kPow10Rows); ++i)
        check_row(rt::detail::kPow10Rows[i],
                  (static_cast<long>(i) + rt::detail::kPow10FirstRow) * rt::detail::kPow10Step);
    for (std::size_t i = 0; i < std::size(rt::detail::kPow10NearRows); ++i)
        check_row(rt::detail::kPow10NearRows[i], static_cast<long>(i) - rt::detail::kPow10Near);
}

// Every step of the conversion's ladder, on every exponent from below the
// smallest denormal to beyond the largest extended, and with either sign:
// the whole ladder, the wide product with the exact way behind it (which
// the reader takes where the near product cannot decide), and the exact
// way alone.
TEST(DecimalToX80, EveryExponentAgainstMpfr) {
    const std::uint64_t seed = korven_test::test_seed();
    KORVEN_SEED_TRACE(seed);
    korven_test::Rng rng(seed);
    korven_test::FirstFailures bad;
    for (long k = -4990; k <= 4950; ++k) {
        for (u64 m : mantissas(rng)) {
            const rt::X80 want = mpfr_x80(m, k);
            const rt::X80 quick = rt::decimal_to_x80(false, m, k);
            const rt::X80 wide = rt::detail::decimal_to_x80_wide(false, m, k);
            const rt::X80 exact = rt::detail::decimal_to_x80_exact(false, m, k);
            if (quick != want || wide != want || exact != want)
                bad.add(std::to_string(m) + "e" + std::to_string(k) + ": quick " + show(quick) + ", wide " +
                        show(wide) + ", exact " + show(exact) + ", want " + show(want));
            const rt::X80 neg = rt::decimal_to_x80(true, m, k);
            if (neg.mant != want.mant || neg.sign_exp != (want.sign_exp | rt::kX80SignBit))
                bad.add("-" + std::to_string(m) + "e" + std::to_string(k) + ": " + show(neg) + ", want " + show(want) +
                        " with the sign bit");
        }
    }
}

// c * 2^e rounded to a double as the reader stores it (DBL_MAX beyond it).
double nearest_double(u64 c, long e) {
    mpq_t q;
    mpq_init(q);
    mpz_set_ui(mpq_numref(q), c);
    if (e >= 0)
        mpz_mul_2exp(mpq_numref(q), mpq_numref(q), static_cast<mp_bitcnt_t>(e));
    else
        mpz_mul_2exp(mpq_denref(q), mpq_denref(q), static_cast<mp_bitcnt_t>(-e));
    mpq_canonicalize(q);
    const Rounded d(q, 53, kDblMin, kDblMax);
    mpq_clear(q);
    const double v = mpfr_get_d(d.v, MPFR_RNDN);
    return std::isinf(v) ? DBL_MAX : v;
}

// The one-product step in front of the ladder, on every exponent of the
// double range: where it decides and its result is a normal double, that
// double is the one the exact value rounded to extended rounds to; and the
// reader, which takes the step or falls back where it cannot decide, reads
// the same from the text (up to 18 digits).  Mantissas of every length, and runs of
// neighbouring ones walked until the step's low 11 bits land on each side
// of the window where it gives up, and in it.
TEST(DecimalToX80, OneProductStepAgainstMpfr) {
    const std::uint64_t seed = korven_test::test_seed();
    KORVEN_SEED_TRACE(seed);
    korven_test::Rng rng(seed ^ 3);
    korven_test::FirstFailures bad;
    // The low 11 bits sought: both edges of the window 0x3FD..0x400, inside
    // it, and the carry out of them.
    const u64 kRests[] = {0x3FB, 0x3FC, 0x3FD, 0x400, 0x401, 0x402, 0x7FE, 0x7FF, 0x000, 0x001};
    long seen[std::size(kRests)] = {};
    long decided = 0, undecided = 0;
    const auto check = [&](u64 m, long k) {
        rt::Unpacked u;
        const bool decides = rt::decimal_to_x80_for_double(m, k, u);
        Exact x(m, k);
        const double want = stored(x.q);
        const std::string text = std::to_string(m) + "e" + std::to_string(k);
        // The reader keeps 18 significant digits: longer mantissas only
        // through the step.
        if (m < kTen18 && bits(read(text)) != bits(want)) {
            std::ostringstream what;
            what << text << ": read " << std::hexfloat << read(text) << ", want " << want;
            bad.add(what.str());
        }
        if (!decides) {
            ++undecided;
            return;
        }
        if (u.up != 0 || (u.c >> 63) == 0) bad.add(text + ": not a normalised significand");
        if (u.top < -1022 || u.top > 1023) return;  // not a normal double: the reader takes the ladder
        ++decided;
        const double got = nearest_double(u.c, u.top - 63);
        if (bits(got) != bits(want)) {
            std::ostringstream what;
            what << text << ": step " << std::hexfloat << got << ", want " << want;
            bad.add(what.str());
        }
    };
    for (long k = -rt::detail::kPow10Near; k <= rt::detail::kPow10Near; ++k) {
        for (int length = 1; length <= 20; ++length) {
            const u64 top = length == 20 ? ~0ULL : u64{1} << (length * 3 + 3);  // 1 to 64 bits
            check(1 + rng() % top, k);
        }
        for (int run = 0; run < 4; ++run) {
            u64 m = rng() >> rng() % 64;
            bool wanted[std::size(kRests)] = {};
            for (int step = 0; step < 8192 && m != 0; ++step, ++m) {
                rt::Unpacked u;
                rt::decimal_to_x80_for_double(m, k, u);
                for (std::size_t i = 0; i < std::size(kRests); ++i) {
                    if ((u.c & 0x7FF) != kRests[i] || wanted[i]) continue;
                    wanted[i] = true;
                    ++seen[i];
                    check(m, k);
                }
            }
        }
    }
    for (std::size_t i = 0; i < std::size(kRests); ++i) EXPECT_GT(seen[i], 0) << "low bits " << kRests[i];
    EXPECT_GT(decided, 0);
    EXPECT_GT(undecided, 0);
}

// m * 10^k exactly halfway between two extended values: m * 5^k odd with
// 65 bits (k from 3 to 27, m < 10^18), and its doubles m * 2^t.  The tie
// goes to the even significand.
TEST(DecimalToX80, TiesGoToEven) {
    const std::uint64_t seed = korven_test::test_seed();
    KORVEN_SEED_TRACE(seed);
    korven_test::Rng rng(seed);
    int ties = 0;
    for (int k = 3; k <= 27; ++k) {
        const u64 p5 = [k] {
            u64 p = 1;
            for (int i = 0; i < k; ++i) p *= 5;
            return p;
        }();
        const unsigned __int128 lo = static_cast<unsigned __int128>(1) << 64;
        for (int n = 0; n < 200; ++n) {
            u64 m = static_cast<u64>((lo + rng() % static_cast<u64>(lo / p5)) / p5) | 1;
            const unsigned __int128 v = static_cast<unsigned __int128>(m) * p5;
            if (v < lo || v >= 2 * lo || m >= kTen18) continue;
            for (int t = 0; t < 3 && m < kTen18; ++t, m *= 2) {
                SCOPED_TRACE(testing::Message() << m << "e" << k);
                const rt::X80 got = rt::decimal_to_x80(false, m, k);
                EXPECT_EQ(show(got), show(mpfr_x80(m, k)));
                EXPECT_EQ(got.mant & 1, 0u);
                EXPECT_EQ(show(rt::detail::decimal_to_x80_wide(false, m, k)), show(got));
                EXPECT_EQ(show(rt::detail::decimal_to_x80_exact(false, m, k)), show(got));
                ++ties;
            }
        }
    }
    EXPECT_GT(ties, 1000);
}

// The ends of the extended range.
TEST(DecimalToX80, EndsOfTheRange) {
    const struct {
        u64 m;
        long k;
        const char* what;
        rt::X80 want;  // mant 0 and sign_exp 1: only compared with MPFR
    } cases[] = {
        {1, 0, "one", {0x8000000000000000ULL, 0x3FFF}},
        {5, -1, "a half", {0x8000000000000000ULL, 0x3FFE}},
        {118973149535723176ULL, 4915, "just below the largest finite", {0, 1}},
        {1189731495357231765ULL, 4914, "at the largest finite, 1.189731495357231765e4932", {~0ULL, 0x7FFE}},
        {118973149535723177ULL, 4915, "beyond it", rt::kX80Infinity},
        {1, 4932, "1e4932", {0, 1}},
        {2, 4932, "2e4932", rt::kX80Infinity},
        {1, 4933, "1e4933", rt::kX80Infinity},
        {~0ULL, 4932, "the largest mantissa", rt::kX80Infinity},
        {336210314311209350ULL, -4949, "just below the smallest normal 2^-16382", {0, 1}},
        {336210314311209351ULL, -4949, "just above it", {0x800000000000000AULL, 0x0001}},
        {4, -4951, "the smallest denormal 2^-16445", {1, 0}},
        {182259976594123730ULL, -4968, "below half of it", {0, 0}},
        {182259976594123731ULL, -4968, "above half of it", {1, 0}},
        {1, -4951, "1e-4951", {0, 0}},
        {~0ULL, -4971, "the largest mantissa at the smallest exponent", {0, 0}},
        {~0ULL, -4970, "one exponent up: above half of the smallest denormal", {1, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const rt::X80 got = rt::decimal_to_x80(false, c.m, c.k);
        EXPECT_EQ(show(got), show(mpfr_x80(c.m, c.k)));
        if (c.want.mant != 0 || c.want.sign_exp != 1) {
            EXPECT_EQ(show(got), show(c.want));
        }
    }
}

// Through the reader, on every exponent: typed as digits and an exponent,
// and with the point inside the digits.
TEST(ScanRealExact, EveryExponentAgainstMpfr) {
    const std::uint64_t seed = korven_test::test_seed();
    KORVEN_SEED_TRACE(seed);
    korven_test::Rng rng(seed ^ 1);
    korven_test::FirstFailures bad;
    for (long k = -4990; k <= 4950; ++k) {
        for (u64 m : {u64{1}, kTen18 - 1, 1 + rng() % (kTen18 - 1), 1 + rng() % 100000}) {
            if (rt::decimal_to_x80(false, m, k).biased_exp() == rt::kX80ExpMax) continue;  // the Overflow fault
            Exact x(m, k);
            const double want = k > 4932 ? DBL_MAX : k < -4932 ? 0 : stored(x.q);
            const std::string digits = std::to_string(m);
            const long point = static_cast<long>(rng() % digits.size());
            const std::string texts[] = {
                digits + "e" + std::to_string(k),
                digits.substr(0, static_cast<std::size_t>(point)) + "." +
                    digits.substr(static_cast<std::size_t>(point)) + "e" +
                    std::to_string(k + static_cast<long>(digits.size()) - point),
            };
            for (const std::string& text : texts) {
                // A typed exponent beyond 4932 decides alone.
                const long typed = std::strtol(text.c_str() + text.find('e') + 1, nullptr, 10);
                const double expect = typed > 4932 ? DBL_MAX : typed < -4932 ? 0 : want;
                const double got = read(text);
                if (bits(got) != bits(expect)) {
                    std::ostringstream what;
                    what << text << ": " << std::hexfloat << got << ", want " << expect;
                    bad.add(what.str());
                }
            }
        }
    }
}

// Decimals whose extended value is exactly halfway between two doubles
// (the extended significand ends in binary 1 followed by ten 0s) but which
// are not themselves: the reader rounds the extended value, ties to even,
// so some of them read differently from the decimal rounded to a double
// directly.  Found by search, checked against MPFR.
TEST(ScanRealExact, DoubleRoundingFromExtended) {
    const std::uint64_t seed = korven_test::test_seed();
    KORVEN_SEED_TRACE(seed);
    korven_test::Rng rng(seed ^ 2);
    // About 2000 tries per case: KORVEN_READER_MIDPOINTS cases, default 400.
    const long wanted = static_cast<long>(korven_test::env_count("KORVEN_READER_MIDPOINTS", 400));
    long found = 0, differ = 0;
    for (long tries = 0; found < wanted && tries < 50'000 * wanted; ++tries) {
        const u64 m = 100'000'000'000'000'000ULL + rng() % (kTen18 - 100'000'000'000'000'000ULL);
        const long k = static_cast<long>(rng() % 640) - 340;
        const rt::X80 x = rt::decimal_to_x80(false, m, k);
        const bool subnormal_double = x.biased_exp() < rt::kX80Bias - 1022;
        const int low_bits = subnormal_double ? 0 : 11;  // halfway for a normal double
        if (low_bits == 0 || (x.mant & 0x7FF) != 0x400) continue;
        Exact e(m, k);
        Rounded direct(e.q, 53, kDblMin, kDblMax);
        ++found;
        const double want = stored(e.q);
        const std::string text = std::to_string(m) + "e" + std::to_string(k);
        EXPECT_EQ(bits(read(text)), bits(want)) << text;
        if (mpfr_get_d(direct.v, MPFR_RNDN) != want) ++differ;
    }
    EXPECT_EQ(found, wanted);
    if (wanted >= 100) {
        EXPECT_GT(differ, 0);
    }
}

// The boundaries of the double, each against MPFR's chain and its known
// bits.
TEST(ScanRealExact, EndsOfTheDouble) {
    const struct {
        const char* text;
        u64 m;
        long k;
        u64 want;
    } cases[] = {
        {"3e-324", 3, -324, 0},
        {"4.9e-324", 49, -325, 0},
        {"4.95e-324", 495, -326, 1},
        {"5e-324", 5, -324, 1},
        {"7.4e-324", 74, -325, 1},
        {"7.42e-324", 742, -326, 2},
        {"1e-320", 1, -320, 0x7E8},
        {"2.2250738585072009e-308", 22250738585072009, -324, 0x000FFFFFFFFFFFFF},
        {"2.2250738585072014e-308", 22250738585072014, -324, 0x0010000000000000},
        {"1.7976931348623157e308", 17976931348623157, 292, 0x7FEFFFFFFFFFFFFF},
        {"1.7976931348623158e308", 17976931348623158, 292, 0x7FEFFFFFFFFFFFFF},
        {"1e999", 1, 999, 0x7FEFFFFFFFFFFFFF},
        {"1.18973149535723176e4932", 118973149535723176, 4915, 0x7FEFFFFFFFFFFFFF},
    };
    for (const auto& c : cases) {
        Exact e(c.m, c.k);
        EXPECT_EQ(bits(stored(e.q)), c.want) << c.text;
        EXPECT_EQ(bits(read(c.text)), c.want) << c.text;
    }
}

}  // namespace
