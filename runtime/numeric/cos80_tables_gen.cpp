// Writes cos80_tables.h, the cosine's two tables, from MPFR: the program
// that made them, kept beside them.  CTest runs it with --check and the
// committed header, which it must reproduce byte for byte.
//
//   cos80_tables_gen                      the header on standard output
//   cos80_tables_gen --check FILE         status 0 where FILE is the same
//
// Build: c++ -std=c++20 -I. runtime/numeric/cos80_tables_gen.cpp -lmpfr -lgmp
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <string>

#include <mpfr.h>

#include "runtime/numeric/cos80.h"
#include "runtime/numeric/table_gen.h"

namespace {

using u64 = std::uint64_t;

// An MPFR number of a given precision, cleared on leaving.
struct Mp {
    mpfr_t v;
    explicit Mp(mpfr_prec_t bits) { mpfr_init2(v, bits); }
    ~Mp() { mpfr_clear(v); }
    Mp(const Mp&) = delete;
    Mp& operator=(const Mp&) = delete;
};

// value * 2^bits rounded to nearest as an integer, in two 64-bit words,
// most significant first, as "0x...., 0x....".
std::string words(const mpfr_t value, int bits) {
    Mp t(2000);
    mpfr_mul_2si(t.v, value, bits, MPFR_RNDN);
    mpz_t z;
    mpz_init(z);
    mpfr_get_z(z, t.v, MPFR_RNDN);
    u64 w[2];
    for (int i = 1; i >= 0; --i) {
        w[i] = mpz_get_ui(z);  // the low 64 bits
        mpz_fdiv_q_2exp(z, z, 64);
    }
    mpz_clear(z);
    char buf[48];
    std::snprintf(buf, sizeof buf, "0x%016" PRIX64 ", 0x%016" PRIX64, w[0], w[1]);
    return buf;
}

// The fast path's table: sin and cos of j/256 at 300 bits, to 128 bits.
std::string sin_cos_table() {
    std::string out;
    for (int j = 1; j <= rt::cos80::kTableSize; ++j) {
        Mp s(300), c(300), a(300);
        mpfr_set_ui(a.v, static_cast<unsigned long>(j), MPFR_RNDN);
        mpfr_div_ui(a.v, a.v, rt::cos80::kTableSteps, MPFR_RNDN);
        mpfr_sin_cos(s.v, c.v, a.v, MPFR_RNDN);
        out += "    {{" + words(s.v, 128) + "}, {" + words(c.v, 128) + "}},\n";
    }
    return out;
}

// The folded path's table: for g = j/256, cos(g pi/2), its product with
// (pi/2)^2/2 and sin(g pi/2) times pi/2, at 400 bits, to 127 bits.
std::string fold_table() {
    Mp pi(2000), h(2000);
    mpfr_const_pi(pi.v, MPFR_RNDN);
    mpfr_div_ui(h.v, pi.v, 2, MPFR_RNDN);
    std::string out;
    for (int j = 0; j < rt::cos80::kFoldSteps; ++j) {
        Mp s(400), c(400), a(400), ch(400), sh(400);
        mpfr_mul_ui(a.v, pi.v, static_cast<unsigned long>(j), MPFR_RNDN);
        mpfr_div_ui(a.v, a.v, 2 * rt::cos80::kFoldSteps, MPFR_RNDN);
        mpfr_sin_cos(s.v, c.v, a.v, MPFR_RNDN);
        mpfr_sqr(ch.v, h.v, MPFR_RNDN);
        mpfr_div_ui(ch.v, ch.v, 2, MPFR_RNDN);
        mpfr_mul(ch.v, ch.v, c.v, MPFR_RNDN);
        mpfr_mul(sh.v, s.v, h.v, MPFR_RNDN);
        out += "    {{" + words(c.v, 127) + "},\n";
        out += "     {" + words(ch.v, 127) + "},\n";
        out += "     {" + words(sh.v, 127) + "}},\n";
    }
    return out;
}

std::string header() {
    return "// The cosine's two tables (cos80.h says what each entry holds), written by\n"
           "// cos80_tables_gen.cpp from MPFR; included once, by cos80.cpp.\n"
           "#pragma once\n"
           "\n"
           "#include \"runtime/numeric/cos80.h\"\n"
           "\n"
           "namespace rt::cos80 {\n"
           "\n"
           "// mpfr_sin_cos of j/256 at 300 bits, times 2^128, rounded to nearest with\n"
           "// mpfr_get_z and cut into 64-bit words.\n"
           "const SinCos kTable[kTableSize] = {\n" +
           sin_cos_table() +
           "};\n"
           "\n"
           "// mpfr_sin_cos of j pi/512 at 400 bits, the products at 400 bits, times\n"
           "// 2^127, rounded to nearest with mpfr_get_z.\n"
           "const FoldEntry kFold[kFoldSteps] = {\n" +
           fold_table() +
           "};\n"
           "\n"
           "}  // namespace rt::cos80\n";
}

}  // namespace

int main(int argc, char** argv) { return table_gen::write_or_check(argc, argv, header()); }
