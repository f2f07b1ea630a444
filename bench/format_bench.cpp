// The number formatter against std::to_chars, double-conversion's ToFixed,
// {fmt} (header-only, compiled formats) and glibc's snprintf, format by
// format, on fixed seeded sets of doubles, warm and cold (bench/harness.h).
//
// Sets (4,096 values warm, 131,072 distinct ones cold):
//   table  what the programs print: tabulation points x = a + i*h and
//          f(x), bisection ends and midpoints (dyadic, 20 + k/2^n), their
//          f values and products (small, down to about 1e-12);
//   large  magnitudes 1e3 .. 1e15, log-uniform: long integer parts;
//   tiny   magnitudes 1e-300 .. 1e-7, log-uniform (all print as zeros);
//   mixed  80% table, 10% large, 10% tiny, shuffled: the headline figure;
//   1e10-1e17, 1e17-1e40, 1e40-1e300  log-uniform over those magnitudes:
//          integer parts up to 18 digits, then longer ones (18 digits and
//          zeros), then the exponent form.
// From 1e40 up ours writes the exponent form, 18 significant digits (then
// zeros to 39 decimals): there the references write the same form with
// the same digits, to_chars(scientific, 17) and ToExponential(17).
// Signs are mixed throughout.  "ours" is rt::format_real with the flags the
// format stands for ("%lf": no blank, 6 decimals; "% 2.5lf": blank, 5
// decimals; the width never pads these texts, and "% 3.5lf", which the
// programs use too, is the same work).
//
// Every reference does the same work: the same number of decimals, and the
// blank before a text that does not begin with "-" written as ours writes
// it (to_chars and ToFixed have no such flag: the blank is stored first).
// Below 1e17 they all write the same digits but where ours, rounding to 18
// significant digits first, changes a last digit (near-ties) or writes
// zeros after the 18th: `check` prints how many texts differ.
#define FMT_HEADER_ONLY
#include <charconv>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include <double-conversion/double-conversion.h>
#include <fmt/compile.h>

#include "bench/harness.h"
#include "bench/values.h"
#include "runtime/text/format.h"

namespace {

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

std::vector<double> make_set(const std::string& kind, int count, std::uint64_t seed) {
    bench::Rng r(seed + kind.size());
    std::vector<double> v;
    v.reserve(static_cast<std::size_t>(count));
    for (int k = 0; k < count; ++k) {
        std::string pick = kind;
        if (kind == "mixed") {
            long p = r.range(0, 9);
            pick = p == 0 ? "large" : p == 1 ? "tiny" : "table";
        }
        if (pick == "table")
            v.push_back(table_value(r));
        else if (pick == "large")
            v.push_back(log_uniform(r, 3, 15));
        else if (pick == "tiny")
            v.push_back(log_uniform(r, -300, -7));
        else if (pick == "1e10-1e17")
            v.push_back(log_uniform(r, 10, 17));
        else if (pick == "1e17-1e40")
            v.push_back(log_uniform(r, 17, 40));
        else
            v.push_back(log_uniform(r, 40, 300));
    }
    return v;
}

struct Format {
    const char* text;  // the printf format
    bool space;
    int decimals;
};

// Room for a reference's text.
constexpr std::size_t kTextMax = 512;

// The blank of "% .5lf" where the text will not begin with "-".
char* blank(char* p, double v, bool space) {
    *p = ' ';
    return p + static_cast<int>(space && !std::signbit(v));
}

const double_conversion::DoubleToStringConverter& converter() {
    static const double_conversion::DoubleToStringConverter c(double_conversion::DoubleToStringConverter::NO_FLAGS,
                                                              "inf", "nan", 'e', -6, 21, 6, 0);
    return c;
}

// The writers: each writes v as f asks into buf and returns the length.
using Writer = std::size_t (*)(char* buf, double v, Format f);

std::size_t write_ours(char* buf, double v, Format f) { return rt::format_real(buf, v, f.space, f.decimals); }

// Where ours writes the exponent form, with 18 significant digits.
constexpr double kExponentFrom = 1e40;
constexpr int kExponentDigits = 17;  // after the first
bool exponent_form(double v) { return std::fabs(v) >= kExponentFrom; }

std::size_t write_to_chars(char* buf, double v, Format f) {
    char* p = blank(buf, v, f.space);
    const auto r = exponent_form(v)
                       ? std::to_chars(p, buf + kTextMax, v, std::chars_format::scientific, kExponentDigits)
                       : std::to_chars(p, buf + kTextMax, v, std::chars_format::fixed, f.decimals);
    return static_cast<std::size_t>(r.ptr - buf);
}

std::size_t write_double_conversion(char* buf, double v, Format f) {
    char* p = blank(buf, v, f.space);
    double_conversion::StringBuilder b(p, static_cast<int>(buf + kTextMax - p));
    if (exponent_form(v))
        converter().ToExponential(v, kExponentDigits, &b);
    else
        converter().ToFixed(v, f.decimals, &b);
    return static_cast<std::size_t>(p - buf + b.position());
}

std::size_t write_fmt(char* buf, double v, Format f) {
    char* e = f.space ? fmt::format_to(buf, FMT_COMPILE("{: .5f}"), v) : fmt::format_to(buf, FMT_COMPILE("{:.6f}"), v);
    return static_cast<std::size_t>(e - buf);
}

std::size_t write_snprintf(char* buf, double v, Format f) {
    return static_cast<std::size_t>(std::snprintf(buf, kTextMax, f.text, v));
}

struct Ref {
    const char* who;
    Writer write;
};
constexpr Ref kWriters[] = {{"ours", write_ours},
                            {"to_chars", write_to_chars},
                            {"double-conversion", write_double_conversion},
                            {"fmt", write_fmt},
                            {"snprintf", write_snprintf}};

std::uint64_t write_all(Writer w, const std::vector<double>& set, Format f, int passes) {
    char buf[kTextMax];
    std::uint64_t total = 0;
    for (int k = 0; k < passes; ++k)
        for (double v : set) {
            total += w(buf, v, f);
            total += static_cast<unsigned char>(buf[0]);
        }
    return total;
}

// How many of the set's texts a reference writes otherwise than ours (a
// different length would mean different work: that is an error).
bool compare(const Ref& ref, const std::vector<double>& set, Format f, const std::string& name) {
    int differ = 0, length = 0;
    for (double v : set) {
        char a[kTextMax], b[kTextMax];
        const std::size_t n = write_ours(a, v, f), m = ref.write(b, v, f);
        length += n != m && !exponent_form(v);  // ours has zeros to 39 decimals there
        differ += std::string_view(a, n) != std::string_view(b, m);
    }
    std::printf("same\t%s\t%s\t%d\t%zu\n", name.c_str(), ref.who, differ, set.size());
    if (length != 0) std::fprintf(stderr, "%s: %s writes %d texts of another length\n", name.c_str(), ref.who, length);
    return length == 0;
}

}  // namespace

int main(int argc, char** argv) {
    static const Format kFormats[] = {{"%lf", false, 6}, {"% 2.5lf", true, 5}};
    static const char* const kSets[] = {"mixed", "table", "large", "tiny", "1e10-1e17", "1e17-1e40", "1e40-1e300"};
    constexpr int kSetCount = static_cast<int>(std::size(kSets));
    static std::vector<double> warm[kSetCount], cold[kSetCount];
    std::vector<bench::Case> cases;
    bool same_lengths = true;
    for (int s = 0; s < kSetCount; ++s) {
        warm[s] = make_set(kSets[s], bench::kWarmItems, bench::kSeed);
        cold[s] = make_set(kSets[s], bench::kColdItems, bench::kSeed + 1000);
        for (const Format& f : kFormats) {
            const std::string name = std::string("format \"") + f.text + "\" " + kSets[s];
            for (const Ref& ref : kWriters) {
                if (ref.write != write_ours) same_lengths &= compare(ref, warm[s], f, name);
                const Writer w = ref.write;
                const std::vector<double>* ws = &warm[s];
                const std::vector<double>* cs = &cold[s];
                cases.push_back({name, ref.who, false, bench::kWarmItems,
                                 [w, ws, f](int passes) { return write_all(w, *ws, f, passes); }});
                cases.push_back({name, ref.who, true, bench::kColdItems,
                                 [w, cs, f](int passes) { return write_all(w, *cs, f, passes); }});
            }
        }
    }
    if (!same_lengths) return 1;
    return bench::run_main(argc, argv, cases);
}
