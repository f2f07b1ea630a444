// Calls cos_x80 N times, for counting its instructions with callgrind:
//
//   cos_count N SEED [uniform|binades|tiny|binade:E] [ours|cos|cosl]
//
// The arguments are 4,096 seeded doubles, made before the calls and taken
// in turn: "uniform" (the default) draws them uniformly from (-1e6, 1e6),
// where nearly every one needs the argument reduction, as the programs'
// arguments do; "binades" gives every binade from 2^-30 to 1e6 the same
// share, so that small arguments, which need none, weigh more; "tiny"
// draws |x| from the binades 2^-60 to 2^-30 (cos x rounds to 1 or just
// below it), and "binade:E" from [2^E, 2^(E+1)) alone.  The cost
// per call is the difference of two counts over the difference of their
// N, which cancels the start-up and the set-up.  "cos" and "cosl" call
// glibc's instead of ours: its double cos (11 fewer bits, not correctly
// rounded, the reference for speed) and its extended cosl.
//
// It also prints, on standard error, the wall time of the calls in
// nanoseconds a call (bench/run takes the median of a few runs).
//
// bench/run counts it and writes the figures into bench/README.md's table.
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "runtime/numeric/cos80.h"

namespace {

constexpr int kArgs = 4096;  // a power of two, for the index mask
constexpr double kRange = 1e6;

// splitmix64: a seeded sequence, the same on every machine.
std::uint64_t next(std::uint64_t& state) {
    std::uint64_t z = (state += 0x9E3779B97F4A7C15);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EB;
    return z ^ (z >> 31);
}

double from_bits(std::uint64_t bits) {
    double x;
    std::memcpy(&x, &bits, sizeof x);
    return x;
}

// Uniform in (-1e6, 1e6): a random 53-bit fraction of the range.
double uniform(std::uint64_t& state) {
    const std::uint64_t r = next(state);
    const double u = static_cast<double>(r >> 11) * 0x1p-53;  // [0, 1)
    return (r & 1 ? -u : u) * kRange;
}

// A random exponent from 2^-30 up to 2^19, a random significand and sign,
// kept below 1e6.
double by_binades(std::uint64_t& state) {
    for (;;) {
        const std::uint64_t r = next(state);
        const std::uint64_t field = 1023 - 30 + (r >> 58) % 50;
        const double x = from_bits((r & (1ULL << 63)) | field << 52 | (next(state) & ((1ULL << 52) - 1)));
        if (x < kRange && x > -kRange) return x;
    }
}

// A random significand and sign in the binades from 2^lo to 2^hi.
double in_binades(std::uint64_t& state, int lo, int hi) {
    const std::uint64_t r = next(state);
    const std::uint64_t field =
        static_cast<std::uint64_t>(1023 + lo) + (r >> 40) % static_cast<std::uint64_t>(hi - lo + 1);
    return from_bits((r & (1ULL << 63)) | field << 52 | (next(state) & ((1ULL << 52) - 1)));
}

// The cosine called, as the bits it gives.
std::uint64_t ours(double x) {
    const rt::X80 c = rt::cos_x80(x);
    return c.mant ^ c.sign_exp;
}
std::uint64_t glibc_cos(double x) {
    std::uint64_t b;
    const double c = std::cos(x);
    std::memcpy(&b, &c, sizeof b);
    return b;
}
std::uint64_t glibc_cosl(double x) {
    const long double c = std::cos(static_cast<long double>(x));
    std::uint64_t b;
    std::memcpy(&b, &c, sizeof b);
    return b;
}

}  // namespace

int main(int argc, char** argv) {
    const char* mode = argc >= 4 ? argv[3] : "uniform";
    const bool binades = std::strcmp(mode, "binades") == 0;
    const bool tiny = std::strcmp(mode, "tiny") == 0;
    const bool one_binade = std::strncmp(mode, "binade:", 7) == 0;
    const int binade = one_binade ? std::atoi(mode + 7) : 0;
    const char* which = argc == 5 ? argv[4] : "ours";
    std::uint64_t (*cosine)(double) = std::strcmp(which, "ours") == 0   ? ours
                                      : std::strcmp(which, "cos") == 0  ? glibc_cos
                                      : std::strcmp(which, "cosl") == 0 ? glibc_cosl
                                                                        : nullptr;
    if (argc < 3 || argc > 5 || (!binades && !tiny && !one_binade && std::strcmp(mode, "uniform") != 0) || !cosine) {
        std::fprintf(stderr, "usage: cos_count N SEED [uniform|binades|tiny|binade:E] [ours|cos|cosl]\n");
        return 2;
    }
    const long n = std::strtol(argv[1], nullptr, 0);
    std::uint64_t state = std::strtoull(argv[2], nullptr, 0);
    static double xs[kArgs];
    for (double& x : xs)
        x = binades      ? by_binades(state)
            : tiny       ? in_binades(state, -60, -31)
            : one_binade ? in_binades(state, binade, binade)
                         : uniform(state);
    // Fold every result in, so that no call can be left out.
    std::uint64_t sum = 0;
    const auto t0 = std::chrono::steady_clock::now();
    for (long i = 0; i < n; ++i) sum += cosine(xs[i & (kArgs - 1)]);
    const auto t1 = std::chrono::steady_clock::now();
    std::printf("%016llx\n", static_cast<unsigned long long>(sum));
    std::fprintf(stderr, "ns per call\t%.2f\n",
                 n > 0 ? std::chrono::duration<double, std::nano>(t1 - t0).count() / static_cast<double>(n) : 0.0);
    return 0;
}
