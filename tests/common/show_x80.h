// An 80-bit value's bits made readable for failure messages: the
// significand and the sign and exponent in hex, 1.0 -> "8000000000000000:3fff".
#pragma once

#include <cinttypes>
#include <cstdio>
#include <string>

#include "runtime/numeric/bits.h"

namespace korven_test {

inline std::string show(rt::X80 x) {
    char buf[24];
    std::snprintf(buf, sizeof buf, "%016" PRIx64 ":%04x", x.mant, static_cast<unsigned>(x.sign_exp));
    return buf;
}

}  // namespace korven_test
