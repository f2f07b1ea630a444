// Writes decimal_pow10.h, the reader's tables of powers of ten, with GMP's
// exact integers: the program that made them, kept beside them.  CTest
// runs it with --check and the committed header, which it must reproduce
// byte for byte.
//
//   decimal_pow10_gen                     the header on standard output
//   decimal_pow10_gen --check FILE        status 0 where FILE is the same
//
// Build: c++ -std=c++20 -I. runtime/numeric/decimal_pow10_gen.cpp -lgmp
#include <algorithm>
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <gmp.h>

#include "runtime/numeric/table_gen.h"

namespace {

// The tables' extent: rows 10^28 apart from 10^-4984 to 10^4928, and the
// rows of the double range, 10^-342 to 10^342.
constexpr long kStep = 28;
constexpr long kFirstRow = -178;
constexpr long kLastRow = 176;
constexpr long kNear = 342;

// One row: 10^n as t * 2^exp2, t the 128-bit integer in [2^127, 2^128)
// rounded down, exact where nothing was cut off.
//   t = 10**n >> (L - 128) for n >= 0 (L: the bit length of 10**n; a left
//       shift when L < 128)
//   t = 2**s // 10**-n for n < 0, with s such that 2**127 <= t < 2**128
std::string row_code(long n) {
    mpz_t p, t, back;
    mpz_inits(p, t, back, nullptr);
    mpz_ui_pow_ui(p, 10, static_cast<unsigned long>(n < 0 ? -n : n));
    long exp2;
    bool exact;
    if (n >= 0) {
        exp2 = static_cast<long>(mpz_sizeinbase(p, 2)) - 128;
        if (exp2 >= 0) {
            mpz_fdiv_q_2exp(t, p, static_cast<mp_bitcnt_t>(exp2));
            mpz_mul_2exp(back, t, static_cast<mp_bitcnt_t>(exp2));
            exact = mpz_cmp(back, p) == 0;
        } else {
            mpz_mul_2exp(t, p, static_cast<mp_bitcnt_t>(-exp2));
            exact = true;
        }
    } else {
        const long s = static_cast<long>(mpz_sizeinbase(p, 2)) + 127;  // 2^s / p in [2^127, 2^128)
        mpz_ui_pow_ui(t, 2, static_cast<unsigned long>(s));
        mpz_fdiv_q(t, t, p);
        if (mpz_sizeinbase(t, 2) > 128) {
            std::fprintf(stderr, "10^%ld: no 128-bit row\n", n);
            std::exit(1);
        }
        exp2 = -s;
        exact = false;
    }
    const std::uint64_t lo = mpz_get_ui(t);
    mpz_fdiv_q_2exp(t, t, 64);
    const std::uint64_t hi = mpz_get_ui(t);
    mpz_clears(p, t, back, nullptr);
    char buf[96];
    std::snprintf(buf, sizeof buf, "    {0x%016" PRIX64 "ULL, 0x%016" PRIX64 "ULL, %ld, %s},", hi, lo, exp2,
                  exact ? "true" : "false");
    return buf;
}

// The rows of n in ns, their comments aligned two blanks after the
// longest row, as the source's format has them.
std::string table(const std::vector<long>& ns) {
    std::vector<std::string> code;
    std::size_t width = 0;
    for (const long n : ns) {
        code.push_back(row_code(n));
        width = std::max(width, code.back().size());
    }
    std::string out;
    for (std::size_t i = 0; i < ns.size(); ++i)
        out += code[i] + std::string(width - code[i].size() + 2, ' ') + "// 10^" + std::to_string(ns[i]) + "\n";
    return out;
}

std::string header() {
    std::vector<long> rows, near;
    for (long i = kFirstRow; i <= kLastRow; ++i) rows.push_back(i * kStep);
    for (long n = -kNear; n <= kNear; ++n) near.push_back(n);
    return "// Powers of ten for the decimal conversion.  In the first table, row i\n"
           "// holds 10^n, with n = 28 * (i + kPow10FirstRow) from -4984 to 4928, as\n"
           "// hi:lo * 2^exp2:\n"
           "// hi:lo is the 128-bit integer in [2^127, 2^128) that is 10^n * 2^-exp2\n"
           "// rounded down, and exact says nothing was cut off (10^0 and 10^28 only).\n"
           "// Made with exact integer arithmetic by decimal_pow10_gen.cpp (GMP):\n"
           "//\n"
           "//   t = 10**n >> (L - 128) for n >= 0 (L: the bit length of 10**n; a left\n"
           "//       shift when L < 128)\n"
           "//   t = 2**s // 10**-n for n < 0, with s such that 2**127 <= t < 2**128\n"
           "//\n"
           "// unit_reader_exact checks every row of both tables against GMP.\n"
           "#pragma once\n"
           "\n"
           "#include <cstdint>\n"
           "\n"
           "namespace rt::detail {\n"
           "\n"
           "struct Pow10Row {\n"
           "    std::uint64_t hi, lo;\n"
           "    std::int16_t exp2;\n"
           "    bool exact;\n"
           "};\n"
           "\n"
           "// Rows are 10^28 apart: the rest of an exponent, 0 to 27, is a factor\n"
           "// 5^r < 2^63 that a 64-bit mantissa takes exactly in 128 bits.\n"
           "inline constexpr int kPow10Step = " +
           std::to_string(kStep) +
           ";\n"
           "// The first row, 10^-4984, is below every exponent that can give a non-zero\n"
           "// extended value; the last, 10^4928, covers exponents up to 4955.\n"
           "inline constexpr int kPow10FirstRow = " +
           std::to_string(kFirstRow) +
           ";\n"
           "\n"
           "inline constexpr Pow10Row kPow10Rows[] = {\n" +
           table(rows) +
           "};\n"
           "\n"
           "// The powers of the double range, 10^-342 to 10^342, each in a row of its\n"
           "// own in the same form, so that the usual numbers take one 64-by-128-bit\n"
           "// product.  (10^-342 times an 18-digit mantissa is below the smallest\n"
           "// double, and 10^309 times any is beyond the largest.)  Made the same way;\n"
           "// exact for 10^0 to 10^55 (5^55 < 2^128).\n"
           "inline constexpr int kPow10Near = " +
           std::to_string(kNear) +
           ";\n"
           "inline constexpr Pow10Row kPow10NearRows[] = {\n" +
           table(near) +
           "};\n"
           "\n"
           "}  // namespace rt::detail\n";
}

}  // namespace

int main(int argc, char** argv) { return table_gen::write_or_check(argc, argv, header()); }
