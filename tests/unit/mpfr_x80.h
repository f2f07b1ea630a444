// MPFR beside the extended format for the tests that check the runtime's
// functions against it: a scoped MPFR number, an MPFR value as an X80, and
// an MPFR function's value correctly rounded to the X80's 64 bits.
#pragma once

#include <cstdint>

#include <mpfr.h>

#include "runtime/numeric/bits.h"

namespace korven_test {

// An MPFR number freed at the end of its scope.
struct Mp {
    mpfr_t v;
    explicit Mp(mpfr_prec_t prec) { mpfr_init2(v, prec); }
    ~Mp() { mpfr_clear(v); }
    Mp(const Mp&) = delete;
    Mp& operator=(const Mp&) = delete;
};

// An MPFR value of at most 64 bits as the extended format (a zero with its
// sign; no infinity or NaN comes here).
inline rt::X80 to_x80(const mpfr_t v) {
    if (mpfr_zero_p(v)) return rt::X80{0, static_cast<std::uint16_t>(mpfr_signbit(v) ? 0x8000 : 0)};
    mpz_t z;
    mpz_init(z);
    const mpfr_exp_t e = mpfr_get_z_2exp(z, v);
    const bool negative = mpz_sgn(z) < 0;
    mpz_abs(z, z);
    // Scale the integer up to 64 bits exactly.
    const long shift = 64 - static_cast<long>(mpz_sizeinbase(z, 2));
    mpz_mul_2exp(z, z, static_cast<mp_bitcnt_t>(shift));
    const std::uint64_t mant = mpz_get_ui(z);
    mpz_clear(z);
    const long biased = static_cast<long>(e) - shift + 63 + rt::kX80Bias;
    return rt::X80{mant, static_cast<std::uint16_t>((negative ? 0x8000 : 0) | biased)};
}

using MpfrFunction = int (*)(mpfr_ptr, mpfr_srcptr, mpfr_rnd_t);

// MPFR's value of f(x), correctly rounded to 64 bits (with its own
// exponent range, so that nothing over- or underflows there).
inline rt::X80 mpfr_rounded(MpfrFunction f, double x) {
    Mp r(64);
    mpfr_set_d(r.v, x, MPFR_RNDN);
    f(r.v, r.v, MPFR_RNDN);
    return to_x80(r.v);
}

}  // namespace korven_test
