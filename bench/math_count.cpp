// Calls one of the correctly rounded functions N times, for counting its
// instructions with callgrind:
//
//   math_count N SEED sqrt|exp|log|atan|sin|tan
//
// The arguments are 4,096 seeded doubles, made before the calls and taken
// in turn, where each function is met in a course's exercises: sqrt and
// log over (0, 1000), exp over (-50, 50), atan over (-10, 10), sin and
// tan over (-100, 100).  The cost per call is the difference of two
// counts over the difference of their N, which cancels the start-up and
// the set-up:
//
//   valgrind --tool=callgrind build/bench/math_count 10000 1 exp
//   valgrind --tool=callgrind build/bench/math_count 20000 1 exp
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "runtime/numeric/atan80.h"
#include "runtime/numeric/exp80.h"
#include "runtime/numeric/log80.h"
#include "runtime/numeric/sin80.h"
#include "runtime/numeric/sqrt80.h"

namespace {

constexpr int kArgs = 4096;  // a power of two, for the index mask

// splitmix64: a seeded sequence, the same on every machine.
std::uint64_t next(std::uint64_t& state) {
    std::uint64_t z = (state += 0x9E3779B97F4A7C15);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EB;
    return z ^ (z >> 31);
}

// Uniform in (lo, hi).
double uniform(std::uint64_t& state, double lo, double hi) {
    return lo + (hi - lo) * (static_cast<double>(next(state) >> 11) * 0x1p-53);
}

rt::X80 exp_of(double x) {
    rt::X80 r{};
    rt::exp_x80(x, &r);
    return r;
}

struct Function {
    const char* name;
    rt::X80 (*f)(double);
    double lo, hi;
};
const Function kFunctions[] = {
    {"sqrt", rt::sqrt_x80, 0, 1000}, {"exp", exp_of, -50, 50},        {"log", rt::log_x80, 0, 1000},
    {"atan", rt::atan_x80, -10, 10}, {"sin", rt::sin_x80, -100, 100}, {"tan", rt::tan_x80, -100, 100},
};

}  // namespace

int main(int argc, char** argv) {
    const Function* fn = nullptr;
    for (const Function& f : kFunctions)
        if (argc == 4 && std::strcmp(argv[3], f.name) == 0) fn = &f;
    if (!fn) {
        std::fprintf(stderr, "usage: math_count N SEED sqrt|exp|log|atan|sin|tan\n");
        return 2;
    }
    const long n = std::strtol(argv[1], nullptr, 0);
    std::uint64_t state = std::strtoull(argv[2], nullptr, 0);
    static double xs[kArgs];
    for (double& x : xs) {
        do x = uniform(state, fn->lo, fn->hi);
        while (x == 0 || x == 1);  // log's exact case; sqrt and log take x > 0
    }
    // Fold every result in, so that no call can be left out.
    std::uint64_t sum = 0;
    for (long i = 0; i < n; ++i) {
        const rt::X80 r = fn->f(xs[i & (kArgs - 1)]);
        sum += r.mant ^ r.sign_exp;
    }
    std::printf("%016llx\n", static_cast<unsigned long long>(sum));
    return 0;
}
