// The number reader against the reference of reference.h (a table-driven
// lexer and a big-integer value of its own), over large seeded random sets
// and the boundaries: the 18th digit, midpoints between doubles,
// subnormals, DBL_MAX and the ends of the extended range.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "escape.h"
#include "first_failures.h"
#include "reference.h"
#include "rng.h"
#include "runtime/streams/input.h"
#include "runtime/text/scan.h"
#include "seed.h"

namespace {

using korven_test::Rng;

// The text of a case, readable and not too long for a failure message.
std::string printable(const std::string& s) {
    const std::string r = korven_test::escaped(s);
    return r.size() > 300 ? r.substr(0, 300) + "..." : r;
}

int pick(Rng& rng, int lo, int hi) { return lo + static_cast<int>(rng() % static_cast<std::uint64_t>(hi - lo + 1)); }

std::string digits(Rng& rng, int n) {
    std::string s;
    for (int k = 0; k < n; ++k) s += static_cast<char>('0' + rng() % 10);
    return s;
}

// A typed exponent, or none.
std::string exponent(Rng& rng) {
    int e;
    switch (rng() % 8) {
    case 0:
    case 1: return "";
    case 2: return rng() % 2 ? "e" : "E+";
    case 3: e = pick(rng, -4960, 4960); break;
    case 4: e = pick(rng, 4925, 4940) * (rng() % 2 ? 1 : -1); break;
    case 5: e = pick(rng, -340, 320); break;
    default: e = pick(rng, -30, 30);
    }
    std::string s = rng() % 2 ? "e" : "E";
    if (e < 0 || rng() % 4 == 0) s += e < 0 ? '-' : '+';
    if (rng() % 10 == 0) s += std::string(static_cast<std::size_t>(pick(rng, 1, 5)), '0');
    return s + std::to_string(std::abs(e));
}

// A number as a person or a program might type it: sign, leading zeros,
// 1 to 30 digits with the point anywhere, an exponent.
std::string random_number(Rng& rng) {
    std::string s;
    switch (rng() % 4) {
    case 0: s += '-'; break;
    case 1: s += '+'; break;
    }
    std::string m = std::string(static_cast<std::size_t>(rng() % 3 == 0 ? pick(rng, 0, 30) : 0), '0') +
                    digits(rng, pick(rng, 1, 30));
    if (rng() % 3 != 0) m.insert(rng() % (m.size() + 1), ".");
    if (m == ".") m = "0.";
    return s + m + exponent(rng);
}

// The decimal text of m * 2^e, cut to n significant digits, written as
// d.ddd...e<x>, with a last-digit nudge of -1, 0 or +1.
std::string near_exact(std::uint64_t m, int e, int n, int nudge) {
    ref::Exact x = ref::exact_decimal(m, e);
    std::string d = x.digits.substr(0, std::min<std::size_t>(static_cast<std::size_t>(n), x.digits.size()));
    const int point = static_cast<int>(x.digits.size()) + x.exp10;  // digits before the point
    if (nudge > 0) {
        std::size_t i = d.size();
        while (i > 0 && d[i - 1] == '9') d[--i] = '0';
        if (i == 0) return "1e" + std::to_string(point);
        ++d[i - 1];
    } else if (nudge < 0) {
        std::size_t i = d.size();
        while (i > 0 && d[i - 1] == '0') d[--i] = '9';
        if (i == 0) return "0";
        --d[i - 1];
    }
    return d.substr(0, 1) + "." + d.substr(1) + "e" + std::to_string(point - 1);
}

// Texts at the places where the reader's decisions change: midpoints
// between neighbouring doubles (including subnormal ones and the one above
// DBL_MAX), cut at and around the 18th digit.
std::string boundary_number(Rng& rng) {
    std::uint64_t b;
    switch (rng() % 6) {
    case 0:
        b = rng() % 4096;  // the smallest subnormals
        break;
    case 1: b = ref::bits_of(DBL_MAX) - rng() % 4096; break;
    case 2: b = ref::bits_of(DBL_MIN) + rng() % 8192 - 4096; break;
    default:
        do b = rng() & ~(1ULL << 63);
        while (b >= 0x7ff0000000000000ULL);
    }
    // b's double and its successor; their midpoint is (2m + 1) * 2^(e-1).
    std::uint64_t m = b & ((1ULL << 52) - 1);
    int be = static_cast<int>(b >> 52);
    int e = be == 0 ? -1074 : be - 1075;
    if (be != 0) m |= 1ULL << 52;
    const std::uint64_t mid = 2 * m + 1;
    const int n = pick(rng, 15, 22);
    std::string s =
        rng() % 3 == 0 ? near_exact(2 * m, e - 1, n, pick(rng, -1, 1)) : near_exact(mid, e - 1, n, pick(rng, -1, 1));
    if (rng() % 2) s.insert(0, "-");
    return s;
}

const std::string kSeparators[] = {" ", "\n", "\t", "\r\n", "\r", "  \n", "\v\f"};
const std::string kGarbage[] = {
    ",",    "x",     "e",   "E",         ".",    "+",    "-",  "I",  "N",    "INF",
    "NAN",  "+IN",   "-NA", "+INFINITY", "-NAN", "+INF", "..", "e5", "\x1A", std::string(1, '\0'),
    "\xA2", "0x1p3", "1,5", "--",        "+.",   "-.e"};

// A stream of numbers, separators and garbage, sometimes run together.
std::string random_stream(Rng& rng) {
    std::string s;
    const int tokens = pick(rng, 1, 12);
    for (int t = 0; t < tokens; ++t) {
        const auto kind = rng() % 10;
        if (kind < 5) {
            s += random_number(rng);
        } else if (kind < 6) {
            s += boundary_number(rng);
        } else if (kind < 8) {
            const std::string& g = kGarbage[rng() % std::size(kGarbage)];
            if (g == "\x1A" && rng() % 4 != 0) continue;  // not too often: it ends everything
            s += g;
        }
        if (rng() % 4 != 0) s += kSeparators[rng() % std::size(kSeparators)];
    }
    return s;
}

// The reader and the reference side by side over one text, with a random
// script of reads and keys; after each read that stored nothing, stuck()
// too (the question is only asked there).  Returns an empty string when they agree, else what
// differed.
std::string compare_stream(const std::string& text, Rng& rng, std::size_t* numbers) {
    rt::Input in(text);
    ref::Stream want(text);
    for (int step = 0; step < 400; ++step) {
        const std::string at = "step " + std::to_string(step) + ": ";
        if (rng() % 12 == 0) {
            const int a = rt::stream_key(in), b = want.key();
            if (a != b) return at + "key " + std::to_string(a) + ", want " + std::to_string(b);
            continue;
        }
        const ref::Read r = want.scan_real();
        if (r.overflow) return "";  // the reader would end the run here: checked elsewhere
        double v = 12345.25;
        const int ret = rt::scan_real(in, &v);
        const double expect = r.ret == 1 ? r.value : 12345.25;
        if (ret != r.ret || !ref::same_double(v, expect)) {
            char b[160];
            std::snprintf(b, sizeof b, "read %d %a, want %d %a", ret, v, r.ret, expect);
            return at + b;
        }
        if (ret != 1 && rt::scan_stuck(in) != want.stuck())
            return at + "stuck " + std::to_string(rt::scan_stuck(in)) + " after the read";
        if (ret == 1) ++*numbers;
        if (ret == -1 && rng() % 2) return "";
    }
    return "";
}

TEST(ScanRealDiff, NumbersAgainstReference) {
    const std::uint64_t seed = korven_test::test_seed();
    KORVEN_SEED_TRACE(seed);
    Rng rng(seed);
    korven_test::FirstFailures bad;
    std::size_t overflows = 0, count = 0;
    for (int n = 0; n < 300000; ++n) {
        std::string text = n % 3 == 0 ? boundary_number(rng) : random_number(rng);
        const char* tail[] = {"", "\n", " 7", ",", "x", "\r\n"};
        text += tail[rng() % std::size(tail)];
        ref::Stream want(text);
        const ref::Read r = want.scan_real();
        if (r.overflow) {
            ++overflows;
            continue;
        }
        ++count;
        rt::Input in(text);
        double v = 12345.25;
        const int ret = rt::scan_real(in, &v);
        const int key = rt::stream_key(in), want_key = want.key();
        if (ret != r.ret || !ref::same_double(v, r.value) || key != want_key) {
            std::ostringstream what;
            what << "\"" << printable(text) << "\": read " << ret << " " << std::hexfloat << v << ", want " << r.ret
                 << " " << r.value << std::defaultfloat << "; then key " << key << ", want " << want_key;
            bad.add(what.str());
        }
    }
    EXPECT_GT(count, 0u);
    // The generator reaches beyond the extended range now and then.
    EXPECT_GT(overflows, 0u);
}

// The short forms the quick reads take in one word, at every length and
// point position: with or without the new line the last read left and a
// sign, digits with the point anywhere (or none), each kind of byte after
// them, and text after that, so that what is buffered runs out anywhere
// from inside the number to well past it.
TEST(ScanRealDiff, ShortFormsAtEveryLength) {
    const std::uint64_t seed = korven_test::test_seed();
    KORVEN_SEED_TRACE(seed);
    Rng rng(seed ^ 0x73686f7274);
    korven_test::FirstFailures bad;
    const std::string kAfter[] = {"\n", " ", "\t", "e5", "E-3", "e+", "\r\n", "\x1A", "x", ".", ",", "-"};
    for (int length = 0; length <= 11; ++length) {
        for (int point = -1; point <= length; ++point) {  // -1: no point
            for (const char* lead : {"", "\n", "-", "+", "\n-", "\n+", "\n\n"}) {
                for (const std::string& after : kAfter) {
                    for (int pad = 0; pad <= 14; pad += 2) {
                        std::string number = digits(rng, length);
                        if (point >= 0) number.insert(static_cast<std::size_t>(point), ".");
                        const std::string text = lead + number + after + digits(rng, pad);
                        ref::Stream want(text);
                        const ref::Read r = want.scan_real();
                        // In a block of its own size: with the sanitizers on,
                        // a look one byte past it fails.
                        const std::vector<char> block(text.begin(), text.end());
                        rt::Input in(std::string_view(block.data(), block.size()));
                        double v = 12345.25;
                        const int ret = rt::scan_real(in, &v);
                        const int key = rt::stream_key(in), want_key = want.key();
                        const double expect = r.ret == 1 ? r.value : 12345.25;
                        if (ret != r.ret || !ref::same_double(v, expect) || key != want_key) {
                            std::ostringstream what;
                            what << "\"" << printable(text) << "\": read " << ret << " " << std::hexfloat << v
                                 << ", want " << r.ret << " " << expect << std::defaultfloat << "; then key " << key
                                 << ", want " << want_key;
                            bad.add(what.str());
                        }
                    }
                }
            }
        }
    }
}

TEST(ScanRealDiff, StreamsAgainstReferenceLexer) {
    const std::uint64_t seed = korven_test::test_seed();
    KORVEN_SEED_TRACE(seed);
    Rng rng(seed ^ 0x73747265616d);
    korven_test::FirstFailures bad;
    std::size_t numbers = 0;
    for (int n = 0; n < 40000; ++n) {
        const std::string text = random_stream(rng);
        const std::string diff = compare_stream(text, rng, &numbers);
        if (!diff.empty()) bad.add("\"" + printable(text) + "\": " + diff);
    }
    EXPECT_GT(numbers, 40000u);
}

}  // namespace
