// The number reader against glibc's strtod and the standard library's
// std::from_chars (double, general format), on the same texts: 4096 typed
// numbers, one a line, read from first to last.
//
// Forms:
//   integers  "18", "-3", "100000": 1 to 6 digits, some signed;
//   decimals  "20.146484", "0.0001", ".5", "-2.5": up to 3 integer and 1 to
//             6 decimal digits;
//   exponents "1e-4", "-2.5e1", "6.02E+23": 1 to 4 digits, exponents mostly
//             within 12, one in ten up to 300;
//   long      18 to 25 significant digits, with or without a point;
//   mixed     30% integers, 40% decimals, 15% exponents, 15% long, shuffled:
//             the headline figure.
// "ours" is rt::scan_real over an rt::Input on the whole text (the stream's
// own get/unget, CR and Ctrl-Z checks included); "strtod" walks the same
// text with its end pointer; "from_chars" does too, skipping the new line
// and a "+" itself (from_chars takes neither).
//
// "scan_bench count <set> <ours|strtod|from_chars> <times>" reads one set
// that many times and nothing else: under callgrind, the difference of the
// counts for two values of times, divided, is the count per number.
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "bench/side_by_side.h"
#include "bench/values.h"
#include "runtime/streams/input.h"
#include "runtime/text/scan.h"

namespace {

constexpr int kCount = 4096;

void digits(bench::Rng& r, std::string& s, int n, bool first_nonzero) {
    for (int k = 0; k < n; ++k) s += static_cast<char>('0' + (k == 0 && first_nonzero ? r.range(1, 9) : r.range(0, 9)));
}

void sign(bench::Rng& r, std::string& s) {
    long p = r.range(0, 19);
    if (p < 4)
        s += '-';
    else if (p == 4)
        s += '+';
}

std::string number(bench::Rng& r, const std::string& kind) {
    std::string s;
    sign(r, s);
    if (kind == "integers") {
        long n = r.range(1, 6);
        if (n == 1 && r.range(0, 9) == 0)
            s += '0';
        else
            digits(r, s, static_cast<int>(n), true);
    } else if (kind == "decimals") {
        long n = r.range(0, 3);
        if (n == 0 && r.coin())
            s += '0';
        else
            digits(r, s, static_cast<int>(n), true);
        s += '.';
        digits(r, s, static_cast<int>(r.range(1, 6)), false);
    } else if (kind == "exponents") {
        digits(r, s, 1, true);
        long n = r.range(0, 3);
        if (n > 0) {
            s += '.';
            digits(r, s, static_cast<int>(n), false);
        }
        s += r.coin() ? 'e' : 'E';
        long p = r.range(0, 3);
        if (p == 0)
            s += '-';
        else if (p == 1)
            s += '+';
        long e = r.range(0, 9) == 0 ? r.range(13, 300) : r.range(0, 12);
        s += std::to_string(e);
    } else {  // long
        int n = static_cast<int>(r.range(18, 25));
        int point = static_cast<int>(r.range(0, n));  // digits before the point; n: none
        if (point == 0) s += "0.";
        digits(r, s, point == 0 ? n : point, true);
        if (point > 0 && point < n) {
            s += '.';
            digits(r, s, n - point, false);
        }
    }
    return s;
}

std::string make_text(const std::string& kind) {
    bench::Rng r(bench::kSeed + 7 * kind.size());
    std::string text;
    for (int k = 0; k < kCount; ++k) {
        std::string pick = kind;
        if (kind == "mixed") {
            long p = r.range(0, 19);
            pick = p < 6 ? "integers" : p < 14 ? "decimals" : p < 17 ? "exponents" : "long";
        }
        text += number(r, pick);
        text += '\n';
    }
    return text;
}

int read_ours(std::string_view text, double& sum) {
    rt::Input in(text);
    double v;
    int n = 0;
    while (rt::scan_real(in, &v) == 1) {
        sum += v;
        ++n;
    }
    return n;
}

int read_strtod(const std::string& text, double& sum) {
    const char* p = text.c_str();
    int n = 0;
    for (;;) {
        char* end;
        double v = std::strtod(p, &end);
        if (end == p) break;
        p = end;
        sum += v;
        ++n;
    }
    return n;
}

int read_from_chars(const std::string& text, double& sum) {
    const char* p = text.data();
    const char* end = p + text.size();
    int n = 0;
    for (;;) {
        while (p < end && (*p == '\n' || *p == ' ')) ++p;
        if (p < end && *p == '+') ++p;
        double v;
        const auto [next, ec] = std::from_chars(p, end, v, std::chars_format::general);
        if (ec != std::errc()) break;
        p = next;
        sum += v;
        ++n;
    }
    return n;
}

void ours(benchmark::State& state, const std::string* text) {
    double sum = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(read_ours(*text, sum));
    }
    benchmark::DoNotOptimize(sum);
    state.SetItemsProcessed(state.iterations() * kCount);
}

void libc(benchmark::State& state, const std::string* text) {
    double sum = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(read_strtod(*text, sum));
    }
    benchmark::DoNotOptimize(sum);
    state.SetItemsProcessed(state.iterations() * kCount);
}

void from_chars(benchmark::State& state, const std::string* text) {
    double sum = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(read_from_chars(*text, sum));
    }
    benchmark::DoNotOptimize(sum);
    state.SetItemsProcessed(state.iterations() * kCount);
}

// "scan_bench count <set> <reader> <times>": reads one set that many times
// and nothing else, for instruction counts under callgrind (the difference
// between two counts of times, divided, is the count per number).
int count(char** argv) {
    const std::string text = make_text(argv[2]);
    const std::string reader = argv[3];
    const long times = std::strtol(argv[4], nullptr, 10);
    double sum = 0;
    long n = 0;
    for (long k = 0; k < times; ++k)
        n += reader == "ours"     ? read_ours(text, sum)
             : reader == "strtod" ? read_strtod(text, sum)
                                  : read_from_chars(text, sum);
    std::printf("%ld numbers, sum %.17g\n", n, sum);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 5 && std::string_view(argv[1]) == "count") return count(argv);
    static const char* const kKinds[] = {"mixed", "integers", "decimals", "exponents", "long"};
    static std::string texts[5];
    for (int k = 0; k < 5; ++k) {
        texts[k] = make_text(kKinds[k]);
        // Every reader must see every number, or the figures compare
        // different work.
        double s1 = 0, s2 = 0, s3 = 0;
        int a = read_ours(texts[k], s1), b = read_strtod(texts[k], s2), c = read_from_chars(texts[k], s3);
        if (a != kCount || b != kCount || c != kCount) {
            std::fprintf(stderr, "%s: ours read %d numbers, strtod %d, from_chars %d, of %d\n", kKinds[k], a, b, c,
                         kCount);
            return 1;
        }
        std::string base = std::string("scan ") + kKinds[k];
        bench::best(benchmark::RegisterBenchmark((base + "/ours").c_str(), ours, &texts[k]));
        bench::best(benchmark::RegisterBenchmark((base + "/strtod").c_str(), libc, &texts[k]));
        bench::best(benchmark::RegisterBenchmark((base + "/from_chars").c_str(), from_chars, &texts[k]));
    }
    return bench::run_main(argc, argv);
}
