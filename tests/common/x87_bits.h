// An x87 long double and its stored bits (rt::X80), for the tests that
// take the x87 itself as the reference for the software arithmetic.  Only
// where long double is the x87's 80-bit format.
#pragma once

#include <cstring>

#include "runtime/numeric/x80.h"

namespace korven_test {

inline long double x87_from_bits(rt::X80 b) {
    long double x = 0;
    std::memcpy(&x, &b.mant, sizeof b.mant);
    std::memcpy(reinterpret_cast<char*>(&x) + sizeof b.mant, &b.sign_exp, sizeof b.sign_exp);
    return x;
}

inline rt::X80 x87_bits(long double x) {
    rt::X80 b{};
    std::memcpy(&b.mant, &x, sizeof b.mant);
    std::memcpy(&b.sign_exp, reinterpret_cast<const char*>(&x) + sizeof b.mant, sizeof b.sign_exp);
    return b;
}

}  // namespace korven_test
