// A fixed sample of arguments for each correctly rounded function and the
// digest of the function's results over it.  The build for this machine
// checks every result of the sample against MPFR and the digest against
// the one written here (math80_test.cpp); every platform's build, MPFR or
// not, checks the digest (math_functions_test.cpp): so each platform gives
// the very bits MPFR confirmed.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

#include "runtime/numeric/atan80.h"
#include "runtime/numeric/bits.h"
#include "runtime/numeric/exp80.h"
#include "runtime/numeric/log80.h"
#include "runtime/numeric/sin80.h"
#include "runtime/numeric/sqrt80.h"
#include "splitmix.h"

namespace math_sample {

inline constexpr int kCount = 20000;

inline double from_bits(std::uint64_t b) {
    double x;
    std::memcpy(&x, &b, sizeof x);
    return x;
}

// Doubles with a random significand and sign and a biased exponent field
// from lo to hi, drawn from a fixed seed.
inline std::vector<double> arguments(std::uint64_t seed, unsigned lo, unsigned hi, bool sign) {
    korven_test::SplitMix64 g(seed);
    std::vector<double> v;
    for (int i = 0; i < kCount; ++i) {
        const std::uint64_t field = lo + g.next() % (hi - lo + 1);
        const std::uint64_t s = sign ? g.next() & (1ULL << 63) : 0;
        v.push_back(from_bits(s | field << 52 | (g.next() & ((1ULL << 52) - 1))));
    }
    return v;
}

// FNV-1a over the ten bytes of each result.
class Digest {
public:
    void add(rt::X80 v) {
        for (int i = 0; i < 8; ++i) byte(static_cast<std::uint8_t>(v.mant >> (8 * i)));
        byte(static_cast<std::uint8_t>(v.sign_exp));
        byte(static_cast<std::uint8_t>(v.sign_exp >> 8));
    }
    std::uint64_t value() const { return h_; }

private:
    void byte(std::uint8_t b) { h_ = (h_ ^ b) * 0x100000001B3ULL; }
    std::uint64_t h_ = 0xCBF29CE484222325ULL;
};

// exp as an infinity where it overflows the extended range and a zero
// where it lies below its normal range.
inline rt::X80 exp_or_edge(double x) {
    rt::X80 r{};
    switch (rt::exp_x80(x, &r)) {
    case rt::ExpRange::overflow: return rt::kX80Infinity;
    case rt::ExpRange::underflow: return rt::X80{};
    case rt::ExpRange::normal: break;
    }
    return r;
}

// The samples: each function, its arguments' seed and range, and the
// digest of its results (sqrt and log over the normal positive doubles,
// the others with subnormals and zeros).
struct Sample {
    const char* name;
    rt::X80 (*f)(double);
    std::uint64_t seed;
    unsigned lo, hi;  // biased exponent fields
    bool sign;
    std::uint64_t digest;
};
inline const Sample kSamples[] = {
    {"sqrt", rt::sqrt_x80, 1, 1, 2046, false, 0x8C56705C813FD346},
    {"exp", exp_or_edge, 2, 1023 - 66, 1023 + 13, true, 0x54CBFEB69AC302F1},
    {"log", rt::log_x80, 3, 1, 2046, false, 0x8DA3511B6481B30B},
    {"atan", rt::atan_x80, 4, 0, 2046, true, 0x0D47F4D4988BE8D6},
    {"sin", rt::sin_x80, 5, 0, 1023 + 52, true, 0xEC3734CD82467F7E},
    {"tan", rt::tan_x80, 6, 0, 1023 + 52, true, 0xDABFE352585A561F},
};

inline std::uint64_t digest_of(const Sample& s, const std::vector<double>& args) {
    Digest d;
    for (double x : args) d.add(s.f(x));
    return d.value();
}

inline std::vector<double> arguments(const Sample& s) { return arguments(s.seed, s.lo, s.hi, s.sign); }

}  // namespace math_sample
