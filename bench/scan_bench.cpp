// The number reader against fast_float, the standard library's
// std::from_chars (double, general format) and glibc's strtod, on the same
// texts: typed numbers, one a line, read from first to last, warm (4,096
// numbers) and cold (131,072 distinct ones), as bench/harness.h runs them.
//
// Forms:
//   integers  "18", "-3", "100000": 1 to 6 digits, some signed;
//   decimals  "20.146484", "0.0001", ".5", "-2.5": up to 3 integer and 1 to
//             6 decimal digits;
//   exponents "1e-4", "-2.5e1", "6.02E+23": 1 to 4 digits, exponents mostly
//             within 12, one in ten up to 300;
//   long      18 to 25 significant digits, with or without a point;
//   mixed     30% integers, 40% decimals, 15% exponents, 15% long, shuffled:
//             the headline figure;
//   session   what a session types: tabulation starts "-49.5", spacings
//             "0.25", brackets "20" "21", tolerances "0.0001".
// "ours" is rt::scan_real over an rt::Input on the whole text (the stream's
// own get/unget, CR and Ctrl-Z checks included); "strtod" walks the same
// text with its end pointer; "from_chars" and "fast_float" do too, skipping
// the new line and a "+" themselves (they take neither).
//
// "scan_bench lines" counts the reader's instructions a byte on lines of
// 10^6 bytes, read through a file descriptor as the programs read: under
// callgrind each is labelled "line|<blanks|digits|zeros>|<bytes>".
#include <bit>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <fast_float/fast_float.h>
#include <unistd.h>

#include "bench/harness.h"
#include "bench/values.h"
#include "runtime/streams/input.h"
#include "runtime/text/scan.h"

namespace {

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

// A number as a session types it.
std::string typed(bench::Rng& r) {
    char b[32];
    switch (r.range(0, 4)) {
    case 0: std::snprintf(b, sizeof b, "%.1f", static_cast<double>(r.range(0, 999) - 500) / 10); break;
    case 1: return std::string(r.coin() ? "0.5" : r.coin() ? "0.25" : r.coin() ? "1" : "2");
    case 2: return std::to_string(r.range(15, 25));
    case 3: return std::string(r.coin() ? "0.0001" : r.coin() ? "0.001" : "1e-6");
    default: std::snprintf(b, sizeof b, "%ld", r.range(-100, 100)); break;
    }
    return b;
}

std::string make_text(const std::string& kind, int count, std::uint64_t seed) {
    bench::Rng r(seed + 7 * kind.size());
    std::string text;
    for (int k = 0; k < count; ++k) {
        if (kind == "session") {
            text += typed(r);
            text += '\n';
            continue;
        }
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

int read_ours(std::string_view text, std::uint64_t& sum) {
    rt::Input in(text);
    double v;
    int n = 0;
    while (rt::scan_real(in, &v) == 1) {
        sum += std::bit_cast<std::uint64_t>(v);
        ++n;
    }
    return n;
}

int read_strtod(std::string_view text, std::uint64_t& sum) {
    const char* p = text.data();  // the texts end with a new line and a NUL
    int n = 0;
    for (;;) {
        char* end;
        double v = std::strtod(p, &end);
        if (end == p) break;
        p = end;
        sum += std::bit_cast<std::uint64_t>(v);
        ++n;
    }
    return n;
}

// from_chars and fast_float::from_chars take no blanks and no "+".
template <class Parse>
int read_with(std::string_view text, std::uint64_t& sum, Parse parse) {
    const char* p = text.data();
    const char* end = p + text.size();
    int n = 0;
    for (;;) {
        while (p < end && (*p == '\n' || *p == ' ')) ++p;
        if (p < end && *p == '+') ++p;
        double v;
        const char* next = parse(p, end, v);
        if (next == nullptr) break;
        p = next;
        sum += std::bit_cast<std::uint64_t>(v);
        ++n;
    }
    return n;
}

int read_from_chars(std::string_view text, std::uint64_t& sum) {
    return read_with(text, sum, [](const char* p, const char* end, double& v) -> const char* {
        const auto r = std::from_chars(p, end, v, std::chars_format::general);
        return r.ec == std::errc() ? r.ptr : nullptr;
    });
}

int read_fast_float(std::string_view text, std::uint64_t& sum) {
    return read_with(text, sum, [](const char* p, const char* end, double& v) -> const char* {
        const auto r = fast_float::from_chars(p, end, v);
        return r.ec == std::errc() ? r.ptr : nullptr;
    });
}

using Reader = int (*)(std::string_view, std::uint64_t&);
struct Ref {
    const char* who;
    Reader read;
};
constexpr Ref kReaders[] = {
    {"ours", read_ours}, {"fast_float", read_fast_float}, {"from_chars", read_from_chars}, {"strtod", read_strtod}};

std::uint64_t read_all(Reader read, const std::string& text, int passes) {
    std::uint64_t sum = 0;
    for (int k = 0; k < passes; ++k) read(text, sum);
    return sum;
}

// Every reader must read every number, or the figures compare different
// work.  (The values agree but on "long", where ours keeps 18 significant
// digits and the others all of them.)
bool same_work(const std::string& name, const std::string& text, int count) {
    bool ok = true;
    for (const Ref& ref : kReaders) {
        std::uint64_t sum = 0;
        const int n = ref.read(text, sum);
        if (n != count) {
            std::fprintf(stderr, "%s: %s read %d numbers of %d\n", name.c_str(), ref.who, n, count);
            ok = false;
        }
    }
    return ok;
}

// Lines of 10^6 bytes through a file, as the programs read standard input:
// blanks before a number, a fraction of 10^6 digits, and zeros after "1.".
int lines() {
    constexpr std::size_t kBytes = 1'000'000;
    // A run of one byte, the last two bytes given.
    const auto run = [](char c, char before_end, char last) {
        std::string s(kBytes, c);
        s[kBytes - 2] = before_end;
        s[kBytes - 1] = last;
        return s;
    };
    std::pair<const char*, std::string> kLines[] = {
        {"blanks", run(' ', '7', '\n')}, {"digits", run('3', '3', '\n')}, {"zeros", run('0', '0', '\n')}};
    kLines[1].second.replace(0, 2, "0.");  // a fraction: as an integer it would overflow
    kLines[2].second.replace(0, 2, "1.");
    for (const auto& [what, text] : kLines) {
        char path[] = "/tmp/scan_bench_XXXXXX";
        const int fd = mkstemp(path);
        if (fd < 0 || write(fd, text.data(), text.size()) != static_cast<long>(text.size())) return 1;
        lseek(fd, 0, SEEK_SET);
        rt::Input in(fd);
        double v = 0;
#ifdef BENCH_HAVE_CALLGRIND
        const std::string label = std::string("line|") + what + "|" + std::to_string(text.size());
        CALLGRIND_ZERO_STATS;
#endif
        const int r = rt::scan_real(in, &v);
#ifdef BENCH_HAVE_CALLGRIND
        CALLGRIND_DUMP_STATS_AT(label.c_str());
#endif
        close(fd);
        unlink(path);
        std::printf("line %s: %d, %g\n", what, r, v);
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && std::string_view(argv[1]) == "lines") return lines();
    static const char* const kKinds[] = {"mixed", "integers", "decimals", "exponents", "long", "session"};
    static std::string warm[6], cold[6];
    std::vector<bench::Case> cases;
    bool ok = true;
    for (int k = 0; k < 6; ++k) {
        warm[k] = make_text(kKinds[k], bench::kWarmItems, bench::kSeed);
        cold[k] = make_text(kKinds[k], bench::kColdItems, bench::kSeed + 1000);
        const std::string name = std::string("scan ") + kKinds[k];
        ok &= same_work(name, warm[k], bench::kWarmItems) && same_work(name, cold[k], bench::kColdItems);
        for (const Ref& ref : kReaders) {
            const Reader read = ref.read;
            const std::string* ws = &warm[k];
            const std::string* cs = &cold[k];
            cases.push_back({name, ref.who, false, bench::kWarmItems,
                             [read, ws](int passes) { return read_all(read, *ws, passes); }});
            cases.push_back({name, ref.who, true, bench::kColdItems,
                             [read, cs](int passes) { return read_all(read, *cs, passes); }});
        }
    }
    if (!ok) return 1;
    return bench::run_main(argc, argv, cases);
}
