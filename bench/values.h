// Fixed, seeded test values for the formatter and reader benchmarks.  The
// generator is spelled out (splitmix64) so every machine and library makes
// the same values.
#pragma once

#include <cmath>
#include <cstdint>

namespace bench {

class Rng {
public:
    explicit Rng(std::uint64_t seed) : s_(seed) {}
    std::uint64_t next() {
        std::uint64_t z = (s_ += 0x9e3779b97f4a7c15ULL);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
        return z ^ (z >> 31);
    }
    // Uniform in [0, 1).
    double unit() { return static_cast<double>(next() >> 11) * 0x1p-53; }
    // Uniform integer in [lo, hi].
    long range(long lo, long hi) { return lo + static_cast<long>(next() % static_cast<std::uint64_t>(hi - lo + 1)); }
    bool coin() { return next() >> 63; }

private:
    std::uint64_t s_;
};

inline constexpr std::uint64_t kSeed = 20240501;

// f of KORVEN1, in plain double arithmetic: close enough to what the tables
// show for a benchmark's values.
inline double table_f(double x) {
    double c = std::cos(x);
    return c * c - 0.5 * x + 10;
}

}  // namespace bench
