// The bits of an extended value as the x87 stores them in memory: a 64-bit
// significand with an explicit integer bit, then 16 bits of sign and biased
// exponent.  The software arithmetic, the cosine and the decimal reader all
// speak this form, so none of them depends on what long double is.
//
//   1.0    -> mant 0x8000000000000000, sign_exp 0x3FFF
//   -2.0   -> mant 0x8000000000000000, sign_exp 0xC000
//   +inf   -> mant 0x8000000000000000, sign_exp 0x7FFF
//   the quiet NaN the x87 makes on its own ("real indefinite")
//          -> mant 0xC000000000000000, sign_exp 0xFFFF
#pragma once

#include <cstdint>

namespace rt {

inline constexpr int kX80Bias = 16383;
inline constexpr std::uint16_t kX80ExpMax = 0x7FFF;  // infinities and NaNs

struct X80 {
    std::uint64_t mant;
    std::uint16_t sign_exp;

    constexpr bool negative() const { return (sign_exp & 0x8000) != 0; }
    constexpr int biased_exp() const { return sign_exp & 0x7FFF; }
    friend constexpr bool operator==(X80, X80) = default;
};

}  // namespace rt
