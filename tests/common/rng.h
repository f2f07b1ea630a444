// The seeded generator of the tests: SplitMix64 (splitmix.h) and the draws
// they make of it.  It is also a uniform random bit generator (rng() gives
// 64 bits), but a test draws through these members rather than through a
// <random> distribution, whose results differ between libraries.
#pragma once

#include <cstdint>
#include <vector>

#include "splitmix.h"

namespace korven_test {

class Rng : public SplitMix64 {
public:
    using result_type = std::uint64_t;
    using SplitMix64::SplitMix64;

    static constexpr result_type min() { return 0; }
    static constexpr result_type max() { return ~result_type{0}; }
    result_type operator()() { return next(); }

    // 0 .. n - 1 (n > 0), lo .. hi, a percentage and a coin.
    int below(int n) { return static_cast<int>(next() % static_cast<std::uint64_t>(n)); }
    int between(int lo, int hi) { return lo + below(hi - lo + 1); }
    bool chance(int percent) { return below(100) < percent; }
    bool coin() { return (next() & 1) != 0; }
    // Uniform in [lo, hi), from the top 53 bits.
    double uniform(double lo, double hi) { return lo + (hi - lo) * (static_cast<double>(next() >> 11) * 0x1p-53); }
    template <class T>
    const T& pick(const std::vector<T>& v) {
        return v[static_cast<std::size_t>(below(static_cast<int>(v.size())))];
    }
};

}  // namespace korven_test
