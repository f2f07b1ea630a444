// The number formatter against glibc's snprintf, std::to_chars and {fmt},
// format by format, on fixed seeded sets of doubles.
//
// Sets of 4096 values:
//   table  what the programs print: tabulation points x = a + i*h and
//          f(x), bisection ends and midpoints (dyadic, 20 + k/2^n), their
//          f values and products (small, down to about 1e-12);
//   large  magnitudes 1e6 .. 1e300, log-uniform (from 1e40 ours writes the
//          exponent form, snprintf all the integer digits);
//   tiny   magnitudes 1e-300 .. 1e-7, log-uniform (all print as zeros);
//   mixed  80% table, 10% large, 10% tiny, shuffled: the headline figure.
// Signs are mixed throughout.  "ours" is rt::format_real with the flags the
// format stands for ("%lf": no blank, 6 decimals; "% 2.5lf" and "% 3.5lf":
// blank, 5 decimals; the width never pads these texts).
//
// References, each asked for the same number of decimals:
//   snprintf    the same printf format;
//   to_chars    std::to_chars(first, last, v, std::chars_format::fixed, d),
//               without the blank (it has no such flag);
//   fmt         fmt::format_to(p, "{:.6f}" or "{: .5f}", v).
// Like with like: below 1e17 the references write the same number of
// digits as ours, the double's decimal rounded once (ours rounds to 18
// significant digits first, which changes a last digit only in rare
// near-ties).  From 1e17 they write every digit of the exact value where
// ours writes 18 significant digits and zeros, and from 1e40 ours switches
// to the exponent form (46 characters) while theirs keep writing up to 309
// integer digits: on "large" they do more work, so that set is labelled
// "all digits" for them.  On "tiny" every text is zeros for all of them.
#include <charconv>
#include <cstdio>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "bench/side_by_side.h"
#include "bench/values.h"
#include "runtime/text/format.h"

namespace {

constexpr int kCount = 4096;

double table_value(bench::Rng& r) {
    switch (r.range(0, 3)) {
    case 0: {  // tabulation point
        double start = static_cast<double>(r.range(-1000, 1000)) / 10;
        static const double kSteps[] = {0.1, 0.25, 0.5, 1, 2};
        double h = kSteps[r.range(0, 4)];
        return static_cast<double>(r.range(0, 9)) * h + start;
    }
    case 1: {  // tabulated f(x)
        double x = static_cast<double>(r.range(-1000, 1000)) / 10 + static_cast<double>(r.range(0, 9));
        return bench::table_f(x);
    }
    case 2: {  // bisection end or midpoint of [20, 21], [21, 22], ...
        double lo = static_cast<double>(r.range(18, 25));
        int n = static_cast<int>(r.range(1, 24));
        return lo + static_cast<double>(r.range(0, (1L << n) - 1)) / static_cast<double>(1L << n);
    }
    default: {  // f near a root, and products of two such values
        double x = 20.146 + (r.unit() - 0.5) * std::ldexp(1.0, -static_cast<int>(r.range(0, 16)));
        double y = bench::table_f(x);
        return r.coin() ? y : y * bench::table_f(x + 0.001);
    }
    }
}

double log_uniform(bench::Rng& r, double lo10, double hi10) {
    double v = std::pow(10.0, lo10 + (hi10 - lo10) * r.unit());
    return r.coin() ? -v : v;
}

std::vector<double> make_set(const std::string& kind) {
    bench::Rng r(bench::kSeed + kind.size());
    std::vector<double> v;
    v.reserve(kCount);
    for (int k = 0; k < kCount; ++k) {
        std::string pick = kind;
        if (kind == "mixed") {
            long p = r.range(0, 9);
            pick = p == 0 ? "large" : p == 1 ? "tiny" : "table";
        }
        if (pick == "table")
            v.push_back(table_value(r));
        else if (pick == "large")
            v.push_back(log_uniform(r, 6, 300));
        else
            v.push_back(log_uniform(r, -300, -7));
    }
    return v;
}

struct Format {
    const char* text;  // the printf format
    bool space;
    int decimals;
};

void ours(benchmark::State& state, const std::vector<double>* set, Format f) {
    char buf[rt::kRealTextMax];
    std::size_t total = 0;
    for (auto _ : state) {
        for (double v : *set) {
            total += rt::format_real(buf, v, f.space, f.decimals);
            benchmark::DoNotOptimize(buf);
        }
    }
    benchmark::DoNotOptimize(total);
    state.SetItemsProcessed(state.iterations() * static_cast<long>(set->size()));
}

// Room for a reference's text: "%lf" of DBL_MAX is 316 characters.
constexpr std::size_t kRefTextMax = 512;

void libc(benchmark::State& state, const std::vector<double>* set, Format f) {
    char buf[kRefTextMax];
    std::size_t total = 0;
    for (auto _ : state) {
        for (double v : *set) {
            total += static_cast<std::size_t>(std::snprintf(buf, sizeof buf, f.text, v));
            benchmark::DoNotOptimize(buf);
        }
    }
    benchmark::DoNotOptimize(total);
    state.SetItemsProcessed(state.iterations() * static_cast<long>(set->size()));
}

void to_chars(benchmark::State& state, const std::vector<double>* set, Format f) {
    char buf[kRefTextMax];
    std::size_t total = 0;
    for (auto _ : state) {
        for (double v : *set) {
            auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, f.decimals);
            total += static_cast<std::size_t>(r.ptr - buf);
            benchmark::DoNotOptimize(buf);
        }
    }
    benchmark::DoNotOptimize(total);
    state.SetItemsProcessed(state.iterations() * static_cast<long>(set->size()));
}

void fmt_lib(benchmark::State& state, const std::vector<double>* set, Format f) {
    char buf[kRefTextMax];
    std::size_t total = 0;
    for (auto _ : state) {
        for (double v : *set) {
            char* e = f.space ? fmt::format_to(buf, "{: .5f}", v) : fmt::format_to(buf, "{:.6f}", v);
            total += static_cast<std::size_t>(e - buf);
            benchmark::DoNotOptimize(buf);
        }
    }
    benchmark::DoNotOptimize(total);
    state.SetItemsProcessed(state.iterations() * static_cast<long>(set->size()));
}

}  // namespace

int main(int argc, char** argv) {
    static const Format kFormats[] = {{"%lf", false, 6}, {"% 2.5lf", true, 5}, {"% 3.5lf", true, 5}};
    static const char* const kSets[] = {"mixed", "table", "large", "tiny"};
    static std::vector<double> sets[4];
    for (int s = 0; s < 4; ++s) sets[s] = make_set(kSets[s]);
    for (int s = 0; s < 4; ++s) {
        for (const Format& f : kFormats) {
            std::string base = std::string("format \"") + f.text + "\" " + kSets[s];
            bench::best(benchmark::RegisterBenchmark((base + "/ours").c_str(), ours, &sets[s], f));
            // On "large" the references write all the integer digits.
            const std::string all = std::string(kSets[s]) == "large" ? " (all digits)" : "";
            bench::best(benchmark::RegisterBenchmark((base + "/snprintf" + all).c_str(), libc, &sets[s], f));
            bench::best(benchmark::RegisterBenchmark((base + "/to_chars" + all).c_str(), to_chars, &sets[s], f));
            bench::best(benchmark::RegisterBenchmark((base + "/fmt" + all).c_str(), fmt_lib, &sets[s], f));
        }
    }
    return bench::run_main(argc, argv);
}
