// The micro-benchmarks' harness: cases measured side by side, in many
// rounds, each round in a new random order, and each case reported as the
// median of its rounds; and, under callgrind, each case's instructions.
//
// A case is one implementation ("who": "ours", "to_chars", ...) on one set
// of inputs, warm or cold:
//   warm  the set's 4,096 inputs over and over, as a loop in a program
//         repeats its numbers: the branch predictor learns them;
//   cold  131,072 distinct inputs, each seen once per sample: it cannot.
// Its body goes over its inputs a number of times (a sample: kWarmPasses
// warm, once cold) and returns a value that depends on all of it, so that
// nothing is left out.
//
//   PROGRAM time [ROUNDS]   medians of ROUNDS rounds (default 31), one line
//                           per case:  time <set> <who> <temp> <ns/item>
//   PROGRAM count           each warm case's one pass over its set, between
//                           callgrind's zero and dump requests (run under callgrind with
//                           --collect-atstart=no; bench/run reads the dumps,
//                           labelled "<set>|<who>|warm|<items>")
//   PROGRAM check           only the checks that all see the same work
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

#if __has_include(<valgrind/callgrind.h>)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wold-style-cast"
#pragma GCC diagnostic ignored "-Wuseless-cast"
#include <valgrind/callgrind.h>
#pragma GCC diagnostic pop
#define BENCH_HAVE_CALLGRIND 1
#endif

namespace bench {

inline constexpr int kWarmItems = 4096;
inline constexpr int kColdItems = 131072;
// A warm sample goes over its set this many times.
inline constexpr int kWarmPasses = 8;

struct Case {
    std::string set, who;
    bool cold;
    long items;  // per pass
    std::function<std::uint64_t(int passes)> body;
    int passes() const { return cold ? 1 : kWarmPasses; }
};

inline std::uint64_t g_sink;  // where every sample's result goes

inline double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// Every case once as a warm-up, then ROUNDS rounds in random orders.
inline void time_cases(const std::vector<Case>& cases, int rounds) {
    std::vector<std::vector<double>> ns(cases.size());
    std::vector<std::size_t> order(cases.size());
    for (std::size_t k = 0; k < order.size(); ++k) order[k] = k;
    std::mt19937 shuffle(20261225);
    for (int r = -1; r < rounds; ++r) {
        std::shuffle(order.begin(), order.end(), shuffle);
        for (std::size_t k : order) {
            const auto t0 = std::chrono::steady_clock::now();
            g_sink += cases[k].body(cases[k].passes());
            const auto t1 = std::chrono::steady_clock::now();
            if (r >= 0)
                ns[k].push_back(std::chrono::duration<double, std::nano>(t1 - t0).count() /
                                static_cast<double>(cases[k].items * cases[k].passes()));
        }
    }
    for (std::size_t k = 0; k < cases.size(); ++k)
        std::printf("time\t%s\t%s\t%s\t%.3f\n", cases[k].set.c_str(), cases[k].who.c_str(),
                    cases[k].cold ? "cold" : "warm", median(ns[k]));
}

// The warm cases' instructions: one pass over the set each.
inline void count_cases(const std::vector<Case>& cases) {
#ifdef BENCH_HAVE_CALLGRIND
    for (const Case& c : cases) {
        if (c.cold) continue;
        g_sink += c.body(1);  // caches and tables touched first
        const std::string label = c.set + "|" + c.who + "|warm|" + std::to_string(c.items);
        CALLGRIND_ZERO_STATS;
        g_sink += c.body(1);
        CALLGRIND_DUMP_STATS_AT(label.c_str());
    }
#else
    (void)cases;
    std::fprintf(stderr, "built without valgrind/callgrind.h: no counts\n");
#endif
}

inline int run_main(int argc, char** argv, const std::vector<Case>& cases) {
    const std::string mode = argc > 1 ? argv[1] : "time";
    if (mode == "time")
        time_cases(cases, argc > 2 ? std::atoi(argv[2]) : 31);
    else if (mode == "count")
        count_cases(cases);
    else if (mode != "check") {
        std::fprintf(stderr, "usage: %s time [ROUNDS] | count | check\n", argv[0]);
        return 2;
    }
    std::fprintf(stderr, "sink %016llx\n", static_cast<unsigned long long>(g_sink));
    return 0;
}

}  // namespace bench
