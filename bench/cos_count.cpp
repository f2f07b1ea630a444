// Calls cos_x80 N times, for counting its instructions with callgrind:
//
//   cos_count N SEED
//
// The arguments are 4,096 seeded doubles with |x| < 1e6 (a random
// magnitude from 2^-30 to 1e6, random sign), made before the calls and
// taken in turn.  The per-call cost is the difference of two counts over
// the difference of their N, which cancels the start-up and the set-up.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "runtime/cos80.h"

namespace {

constexpr int kArgs = 4096;  // a power of two, for the index mask

// splitmix64: a seeded sequence, the same on every machine.
std::uint64_t next(std::uint64_t& state) {
    std::uint64_t z = (state += 0x9E3779B97F4A7C15);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EB;
    return z ^ (z >> 31);
}

// A double with a random exponent from 2^-30 up to 2^19 and a random
// significand, kept below 1e6.
double argument(std::uint64_t& state) {
    for (;;) {
        const std::uint64_t r = next(state);
        const std::uint64_t field = 1023 - 30 + (r >> 58) % 50;
        const std::uint64_t bits = (r & (1ULL << 63)) | field << 52 | (next(state) & ((1ULL << 52) - 1));
        double x;
        std::memcpy(&x, &bits, sizeof x);
        if (x < 1e6 && x > -1e6) return x;
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: cos_count N SEED\n");
        return 2;
    }
    const long n = std::strtol(argv[1], nullptr, 0);
    std::uint64_t state = std::strtoull(argv[2], nullptr, 0);
    static double xs[kArgs];
    for (double& x : xs) x = argument(state);
    // Fold every result in, so that no call can be left out.
    std::uint64_t sum = 0;
    for (long i = 0; i < n; ++i) {
        const rt::X80 c = rt::cos_x80(xs[i & (kArgs - 1)]);
        sum += c.mant ^ c.sign_exp;
    }
    std::printf("%016llx\n", static_cast<unsigned long long>(sum));
    return 0;
}
