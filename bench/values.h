// Fixed, seeded test values for the formatter and reader benchmarks, from
// the tests' own SplitMix64, so every machine and library makes the same
// values.
#pragma once

#include <cmath>
#include <cstdint>

#include "tests/common/splitmix.h"

namespace bench {

class Rng : public korven_test::SplitMix64 {
public:
    using SplitMix64::SplitMix64;
    // Uniform in [0, 1).
    double unit() { return static_cast<double>(next() >> 11) * 0x1p-53; }
    // Uniform integer in [lo, hi].
    long range(long lo, long hi) { return lo + static_cast<long>(next() % static_cast<std::uint64_t>(hi - lo + 1)); }
    bool coin() { return next() >> 63; }
};

inline constexpr std::uint64_t kSeed = 20240501;

// f of KORVEN1, in plain double arithmetic: close enough to what the tables
// show for a benchmark's values.
inline double table_f(double x) {
    double c = std::cos(x);
    return c * c - 0.5 * x + 10;
}

}  // namespace bench
