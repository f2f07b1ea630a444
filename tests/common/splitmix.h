// SplitMix64, the generator of every seeded test (through rng.h) and of the
// benchmarks' inputs.  It is spelled out here, not taken from <random>, so
// a seed gives the same numbers on every machine and library: seed 0 gives
// 0xe220a8397b1dcdaf first.
#pragma once

#include <cstdint>

namespace korven_test {

class SplitMix64 {
public:
    explicit SplitMix64(std::uint64_t seed) : state_(seed) {}

    std::uint64_t next() {
        std::uint64_t z = (state_ += 0x9e3779b97f4a7c15ULL);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
        return z ^ (z >> 31);
    }

private:
    std::uint64_t state_;
};

}  // namespace korven_test
