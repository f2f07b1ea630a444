// Writes seeded random sessions of each program of functions/programs.txt
// into a corpus folder for
// the identity check: standard inputs that drive the numbers of a run over
// wide ranges, since those are what could come out differently on another
// platform.  Four kinds, in these shares:
//   65%  a session that reaches a bisection: one to three tabulations from
//        starts and spacings of every magnitude, a few rejected brackets,
//        then a bracket around f's roots or its pole (programs.h) whose ends
//        lie anywhere from next to it to 1e300 away, and a tolerance from
//        1e-300 to 10, zero or negative;
//   15%  a session aimed at a floating-point fault: KORVEN evaluated at its
//        pole, a tabulation or a bracket end that overflows, NaNs;
//   10%  answers of any form (long digit strings, exponents, infinities,
//        words), some of them garbage;
//   10%  bytes of any value.
//
//   identity_corpus DIR
// writes DIR/NAME-random-N.in for each program (KORVEN1-random-0.in, ...)
// and N below the count, replacing the files of an earlier run.
//
// Environment:
//   KORVEN_IDENTITY_SESSIONS  sessions per program (default 1000)
//   KORVEN_IDENTITY_SEED      the seed (default fixed)
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "env_count.h"
#include "programs.h"
#include "rng.h"

namespace {

constexpr std::uint64_t kDefaultSeed = 0x49444e54ULL;
constexpr long kDefaultSessions = 1000;

// The tests' SplitMix64: the same sequence on every machine for a seed.
using korven_test::Rng;

std::string digits(Rng& g, int n) {
    std::string s;
    for (int k = 0; k < n; ++k) s += static_cast<char>('0' + g.below(10));
    return s;
}

// A magnitude 10^e with e in [lo, hi], as a text with 1 to 17 significant
// digits, written plainly or with an exponent ("0.00042", "4.2e-4").
std::string magnitude(Rng& g, int lo, int hi) {
    const int e = g.between(lo, hi);
    const std::string m = std::to_string(1 + g.below(9)) + digits(g, g.below(17));
    if (g.chance(60) || e > 40 || e < -40) {
        std::string s = m.substr(0, 1);
        if (m.size() > 1) s += "." + m.substr(1);
        return s + (g.chance(50) ? "e" : "E") + std::to_string(e);
    }
    if (e >= 0) {
        std::string whole = m.substr(0, std::min<std::size_t>(m.size(), static_cast<std::size_t>(e) + 1));
        whole += std::string(static_cast<std::size_t>(e) + 1 - whole.size(), '0');
        const std::string frac = m.size() > whole.size() ? m.substr(whole.size()) : "";
        return frac.empty() ? whole : whole + "." + frac;
    }
    return "0." + std::string(static_cast<std::size_t>(-e - 1), '0') + m;
}

// A double of random bits, finite, with all 17 digits.
std::string any_double(Rng& g) {
    for (;;) {
        const std::uint64_t bits = g.next();
        double d;
        static_assert(sizeof d == sizeof bits);
        std::memcpy(&d, &bits, sizeof d);
        if (!std::isfinite(d)) continue;
        char buf[40];
        std::snprintf(buf, sizeof buf, "%.17g", d);
        return buf;
    }
}

// A number of any form the reader might meet.
std::string any_number(Rng& g) {
    static const std::vector<const char*> words = {"INF",
                                                   "+INF",
                                                   "-INF",
                                                   "NAN",
                                                   "+NAN",
                                                   "-NAN",
                                                   "inf",
                                                   "nan",
                                                   "1e999",
                                                   "-1e999",
                                                   "1e-999",
                                                   "0",
                                                   "-0",
                                                   "2",
                                                   "1.7976931348623157e308",
                                                   "1.7976931348623159e308",
                                                   "4.9406564584124654e-324",
                                                   "2.4703282292062328e-324",
                                                   "2.2250738585072011e-308",
                                                   "1e4933",
                                                   "1e-4951",
                                                   ".",
                                                   "-",
                                                   "+",
                                                   "e5",
                                                   "1e",
                                                   "1e+",
                                                   "0x1p4",
                                                   "1,5",
                                                   "..5"};
    switch (g.below(6)) {
    case 0: return g.pick(words);
    case 1: return any_double(g);
    case 2: return (g.chance(40) ? "-" : "") + magnitude(g, -330, 330);
    case 3: return (g.chance(30) ? "-" : g.chance(10) ? "+" : "") + digits(g, 1 + g.below(40));
    case 4:
        return digits(g, g.below(3)) + "." + digits(g, 1 + g.below(40)) +
               (g.chance(30) ? "e" + std::to_string(g.between(-40, 40)) : "");
    default: return (g.chance(40) ? "-" : "") + magnitude(g, -8, 8);
    }
}

std::string garbage(Rng& g) {
    static const std::string interesting = "0123456789.+-eE \t\r\n,sSnNIAFx\x1a\x03\x1b";
    std::string s;
    for (int k = 1 + g.below(8); k > 0; --k)
        s += g.chance(50) ? interesting[static_cast<std::size_t>(g.below(static_cast<int>(interesting.size())))]
                          : static_cast<char>(g.below(256));
    return s;
}

// What a user answers to the reader, garbage now and then (which stops
// the bracket loop for good: the reader cannot get past it).
std::string answer(Rng& g, const std::string& number) { return g.chance(2) ? garbage(g) : number; }

// An input under construction: answers for the reader and keys, each
// followed by a separator.  Off a terminal a key is the next byte that is
// not CR or LF, so only line ends may come between an answer and a key.
struct Session {
    Rng& g;
    std::string s;
    void number(const std::string& text) {
        static const std::vector<const char*> separators = {"\n", "\n", "\n", "\r\n", " ", "\t", "\n\n", "  \n"};
        s += text + g.pick(separators);
    }
    void before_key() {
        static const std::vector<const char*> line_ends = {"\n", "\r\n", "\n\n"};
        const std::size_t end = s.find_last_not_of(" \t\r\n");
        s.resize(end == std::string::npos ? 0 : end + 1);
        s += g.pick(line_ends);
    }
    void key(const std::string& k) {
        before_key();
        s += k;
    }
};

// A start or a spacing of the tabulation, of any magnitude.
std::string tab_value(Rng& g, bool spacing) {
    if (g.chance(10)) return any_number(g);
    if (spacing && g.chance(10)) return g.chance(50) ? "0" : "-1";
    return (g.chance(35) ? "-" : "") + magnitude(g, -20, g.chance(90) ? 6 : 300);
}

void tabulations(Session& t, Rng& g) {
    static const std::vector<const char*> others = {"n", "N", "x", " ", "\x1b", "\x03", "0", "\xa2"};
    const int passes = 1 + g.below(3);
    for (int p = 0; p < passes; ++p) {
        t.number(answer(g, tab_value(g, false)));
        t.number(answer(g, tab_value(g, true)));
        t.key(p + 1 < passes ? (g.chance(50) ? "s" : "S") : g.pick(others));
    }
}

// A bracket end on one side of a point: next to it (x + 1e-15) up to far
// away (x + 1e300).
std::string beyond(Rng& g, double from, int side) {
    const int e = g.chance(70) ? g.between(-15, 8) : g.between(9, 300);
    const std::string d = magnitude(g, e, e);
    if (e > 15 || std::fabs(from) < 1e-300) return (side < 0 ? "-" : "") + d;
    char buf[48];
    std::snprintf(buf, sizeof buf, "%.17g", from + side * std::strtod(d.c_str(), nullptr));
    return buf;
}

std::string tolerance(Rng& g) {
    static const std::vector<const char*> odd = {"0", "-1", "-0.001", "1e-300", "4.9e-324", "+INF", "+NAN", "1e300"};
    if (g.chance(15)) return g.pick(odd);
    return magnitude(g, g.chance(85) ? -12 : -300, 1);
}

// Rejected brackets first, then, mostly, one the program takes.
void brackets(Session& t, Rng& g, const korven_test::FunctionFacts& f) {
    for (int k = g.below(3); k > 0; --k) {
        t.number((g.chance(50) ? "-" : "") + magnitude(g, -5, 5));
        t.number((g.chance(50) ? "-" : "") + magnitude(g, -5, 5));
    }
    if (g.chance(5)) return;                // input may end inside the bracket loop
    if (f.aim == korven_test::Aim::none) {  // nowhere known to aim at
        t.number((g.chance(50) ? "-" : "") + magnitude(g, -5, 5));
        t.number((g.chance(50) ? "-" : "") + magnitude(g, -5, 5));
    } else if (g.chance(15) && f.aim == korven_test::Aim::roots_20_to_22) {  // both ends in between the roots
        t.number(beyond(g, 20.5, -1));
        t.number(beyond(g, 21.5, 1));
    } else {
        t.number(beyond(g, f.lo, -1));
        t.number(beyond(g, f.hi, 1));
    }
}

void finish(Session& t, Rng& g) {
    t.number(answer(g, tolerance(g)));
    if (g.chance(85)) t.key(g.chance(50) ? "\n" : std::string(1, static_cast<char>(g.between(1, 255))));
}

std::string bisection(Rng& g, const korven_test::FunctionFacts& f) {
    Session t{g, {}};
    tabulations(t, g);
    brackets(t, g, f);
    finish(t, g);
    return t.s;
}

// A run aimed at a fault: f at KORVEN's pole, values that overflow, NaNs.
std::string fault(Rng& g, const korven_test::FunctionFacts& f) {
    Session t{g, {}};
    static const std::vector<const char*> starts = {"2",     "0",      "1",       "1.5",  "-2",
                                                    "1e308", "-1e308", "1.7e308", "+NAN", "+INF"};
    static const std::vector<const char*> spacings = {"0.5", "1", "0.25", "0.125", "1e308", "-1e308", "2e307", "+INF"};
    t.number(g.pick(starts));
    t.number(g.pick(spacings));
    t.key(g.chance(20) ? "s" : "n");
    if (g.chance(20)) {
        t.number(g.pick(starts));
        t.number(g.pick(spacings));
        t.key("n");
    }
    // Ends whose midpoints reach 2 exactly, or products that overflow.
    static const std::vector<const char*> pairs = {
        "0 4", "1 3", "-6 10", "1.5 2.5", "-1e300 1e300", "1.9 2.1", "1e308 1.7e308", "-1.7e308 1e308", "2 2", "1 2"};
    const std::string pair = g.pick(pairs);
    const std::size_t blank = pair.find(' ');
    t.number(pair.substr(0, blank));
    t.number(pair.substr(blank + 1));
    // A bracket the program takes, in case it refused that one.
    t.number(beyond(g, f.lo, -1));
    t.number(beyond(g, f.hi, 1));
    finish(t, g);
    return t.s;
}

std::string anything(Rng& g) {
    Session t{g, {}};
    for (int k = g.between(2, 12); k > 0; --k) {
        if (g.chance(15))
            t.key(g.chance(50) ? "s" : std::string(1, static_cast<char>(g.below(256))));
        else
            t.number(answer(g, any_number(g)));
    }
    return t.s;
}

std::string bytes(Rng& g) {
    std::string s;
    for (int k = g.below(g.chance(80) ? 200 : 2000); k > 0; --k) s += static_cast<char>(g.below(256));
    return s;
}

std::string session(Rng& g, const korven_test::FunctionFacts& f) {
    const int kind = g.below(100);
    if (kind < 65) return bisection(g, f);
    if (kind < 80) return fault(g, f);
    if (kind < 90) return anything(g);
    return bytes(g);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s CORPUS_DIR\n", argv[0]);
        return 2;
    }
    namespace fs = std::filesystem;
    const fs::path dir = argv[1];
    const std::uint64_t seed = korven_test::env_count("KORVEN_IDENTITY_SEED", kDefaultSeed);
    const long sessions = static_cast<long>(korven_test::env_count("KORVEN_IDENTITY_SESSIONS", kDefaultSessions));
    fs::create_directories(dir);
    for (const auto& entry : fs::directory_iterator(dir))
        if (entry.path().filename().string().find("-random-") != std::string::npos) fs::remove(entry.path());
    for (const korven_test::ListedProgram& program : korven_test::kListedPrograms) {
        const korven_test::FunctionFacts facts = korven_test::facts_of(program);
        std::uint64_t salt = 0;  // each program its own sessions
        for (const char* c = program.name; *c != 0; ++c) salt = salt * 131 + static_cast<unsigned char>(*c);
        for (long n = 0; n < sessions; ++n) {
            Rng g(seed ^ (static_cast<std::uint64_t>(n) << 20) ^ (salt << 32));
            g.next();
            const fs::path file = dir / (std::string(program.name) + "-random-" + std::to_string(n) + ".in");
            std::ofstream(file, std::ios::binary) << session(g, facts);
        }
    }
    std::printf("%ld random sessions of each program (seed %llu, KORVEN_IDENTITY_SEED) in %s\n", sessions,
                static_cast<unsigned long long>(seed), dir.string().c_str());
    return 0;
}
