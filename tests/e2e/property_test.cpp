// Random input piped into both programs.  Whatever the bytes, a run must end
// by itself (within the runner's hang guard), with exit status 0, 1 or 3,
// never by a signal, with no sanitizer report, and in one of the shapes
// those statuses stand for:
//   0  the session reached a verdict: standard output ends with the root or
//      the singularity verdict, standard error holds at most pow's lines;
//   1  the bracket loop could read no number again: output ends with the
//      upper-end prompt, standard error with one message line;
//   3  a floating-point fault: standard error ends with the fault line and
//      the termination line.
// Standard output always begins with the title, every line end is CR LF and
// no terminal control byte appears, since output is not a terminal.  Every
// fourth input is also run from a file into a file, which must give the
// same bytes as the pipes.
//
// Environment:
//   KORVEN_SEED           the seed (default fixed); printed on failure
//   KORVEN_PROPERTY_RUNS  runs in total over all the cases, two a program (default 4000)
//   KORVEN_PROPERTY_JOBS  programs run at once (default 4 to 8)
// A failing input is written to a file in the working directory, named in
// the failure message, and can be replayed with `program < file`.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <ostream>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "dialogue/texts.h"
#include "env_count.h"
#include "programs.h"
#include "rng.h"
#include "run.h"
#include "seed.h"
#include "transcript.h"

namespace {

constexpr std::uint64_t kDefaultSeed = 0x4b4f5256454eULL;
constexpr long kDefaultRuns = 4000;

// Draws from SplitMix64, which is the same on every platform, so a seed and
// a run index always give the same input.
using korven_test::Rng;

// --- Generators ---------------------------------------------------------------

// Bytes that matter to the number reader and the keys.
const std::string kInteresting = "0123456789.+-eE \n\n\n\t\r,sSnNINFAx\x1a\x03\x1b";

std::string random_bytes(Rng& g) {
    const int len = g.below(g.chance(80) ? 120 : 1200);
    const bool uniform = g.chance(30);
    std::string s;
    for (int k = 0; k < len; ++k) {
        if (uniform || g.chance(30))
            s += static_cast<char>(g.below(256));
        else
            s += kInteresting[static_cast<std::size_t>(g.below(static_cast<int>(kInteresting.size())))];
    }
    return s;
}

std::string digits(Rng& g, int n) {
    std::string s;
    for (int k = 0; k < n; ++k) s += static_cast<char>('0' + g.below(10));
    return s;
}

// A number in one of the forms the reader takes, or nearly takes.
std::string random_number(Rng& g) {
    static const std::vector<std::string> special = {"0",
                                                     "-0",
                                                     "1",
                                                     "2",
                                                     "-1",
                                                     "+INF",
                                                     "-INF",
                                                     "+NAN",
                                                     "-NAN",
                                                     "1e999",
                                                     "-1e999",
                                                     "1e-400",
                                                     "3e-324",
                                                     "4.9e-324",
                                                     "0e5000",
                                                     "1e5000",
                                                     "1e-5000",
                                                     "9007199254740992",
                                                     "-9007199254740992",
                                                     "1e16",
                                                     "1e308",
                                                     "1.7976931348623157e308",
                                                     ".5",
                                                     "5.",
                                                     "3e+",
                                                     "1e",
                                                     "-",
                                                     ".",
                                                     "+IN",
                                                     "INF",
                                                     "1,5",
                                                     "22,5",
                                                     "123456789012345678901234567890",
                                                     "0.000000000000000000000000001",
                                                     "2e4932"};
    switch (g.below(8)) {
    case 0: return g.pick(special);
    case 1: return (g.chance(30) ? "-" : "") + digits(g, 1 + g.below(4));
    case 2: return (g.chance(30) ? "-" : "") + digits(g, 1 + g.below(3)) + "." + digits(g, g.below(25));
    case 3:
        return (g.chance(30)   ? "-"
                : g.chance(20) ? "+"
                               : "") +
               digits(g, 1 + g.below(3)) + "e" + (g.chance(50) ? "-" : "") + digits(g, 1 + g.below(3));
    case 4: return (g.chance(50) ? "20." : "21.") + digits(g, 1 + g.below(17));  // near KORVEN1's roots
    case 5: return (g.chance(50) ? "1." : "2.") + digits(g, 1 + g.below(17));    // near KORVEN's pole
    case 6: return "0." + std::string(static_cast<std::size_t>(g.below(12)), '0') + digits(g, 1 + g.below(3));
    default: return std::to_string(g.below(50) - 10);
    }
}

std::string garbage(Rng& g) {
    std::string s;
    const int len = 1 + g.below(6);
    for (int k = 0; k < len; ++k)
        s += g.chance(50) ? kInteresting[static_cast<std::size_t>(g.below(static_cast<int>(kInteresting.size())))]
                          : static_cast<char>(g.below(256));
    return s;
}

std::string key(Rng& g, bool repeat) {
    static const std::vector<std::string> others = {"n", "N", "x", " ", "\x1b", "\x03", "0", "\xa2"};
    if (repeat) return g.chance(50) ? "s" : "S";
    return g.pick(others);
}

// A session of plausible answers, each now and then replaced by garbage,
// glued with varied separators, and sometimes cut short.
std::string plausible(Rng& g, const korven_test::FunctionFacts& f) {
    std::vector<std::string> answers;
    std::set<std::size_t> keys;  // the answers that are keys
    auto number = [&] { return g.chance(3) ? garbage(g) : random_number(g); };
    const int passes = 1 + g.below(3);
    for (int p = 0; p < passes; ++p) {
        answers.push_back(number());
        answers.push_back(g.chance(50) ? std::to_string(g.below(5) - 1) : number());
        keys.insert(answers.size());
        answers.push_back(g.chance(3) ? garbage(g) : key(g, p + 1 < passes));
    }
    const int attempts = 1 + g.below(4);
    for (int t = 0; t < attempts; ++t) {
        // The last attempt is often a bracket this program accepts.
        const bool good = t + 1 == attempts && g.chance(75);
        using korven_test::Aim;
        switch (good && f.aim != Aim::none ? (f.aim == Aim::roots_20_to_22 ? 0 : 1) : g.below(4)) {
        case 0:  // around KORVEN1's roots
            answers.push_back(g.chance(50) ? "20" : g.chance(50) ? "21.5" : "20." + digits(g, 1 + g.below(8)));
            answers.push_back(g.chance(50) ? "21" : g.chance(50) ? "22" : "21." + digits(g, 1 + g.below(8)));
            break;
        case 1:  // around KORVEN's pole
            answers.push_back(g.chance(50) ? "1" : "1." + digits(g, 1 + g.below(6)));
            answers.push_back(g.chance(50) ? "4" : "2." + digits(g, 1 + g.below(6)));
            break;
        default: answers.push_back(number()); answers.push_back(number());
        }
    }
    static const std::vector<std::string> tolerances = {"0.0001", "0.001", "1e-9", "0",    "-1",    "2",
                                                        "1e300",  "+NAN",  "+INF", "-INF", "1e-300"};
    answers.push_back(g.chance(70) ? g.pick(tolerances) : number());
    if (g.chance(80)) {
        keys.insert(answers.size());
        answers.push_back(g.chance(10) ? garbage(g) : key(g, false));
    }

    // A key is taken from the next byte after any CR or LF, so before a key
    // only line ends separate; elsewhere blanks and tabs do too.
    static const std::vector<std::string> line_ends = {"\n", "\n", "\r\n", "\n\n"};
    static const std::vector<std::string> separators = {"\n", "\n", "\n", "\r\n", " ", "\t", "\n\n"};
    std::string s;
    for (std::size_t k = 0; k < answers.size(); ++k) {
        const bool key_next = k + 1 < answers.size() && keys.count(k + 1);
        s += answers[k] + g.pick(key_next && g.chance(90) ? line_ends : separators);
    }
    if (g.chance(15)) s.resize(static_cast<std::size_t>(g.below(static_cast<int>(s.size()) + 1)));
    if (g.chance(5)) s.insert(static_cast<std::size_t>(g.below(static_cast<int>(s.size()) + 1)), "\x1a");
    return s;
}

// --- The property ---------------------------------------------------------------

bool ends_with(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// What precedes the last part of standard error must be pow's lines only
// (where f may write them: KORVEN1) or nothing (KORVEN).
bool only_pow_lines(std::string_view s, const korven_test::FunctionFacts& f) {
    if (!f.pow_lines) return s.empty();
    while (!s.empty()) {
        if (s.substr(0, tx::pow_error.size()) != tx::pow_error) return false;
        s.remove_prefix(tx::pow_error.size());
    }
    return true;
}

// Empty when the run has the property, else what is wrong.
std::string check(const e2e::Outcome& r, const korven_test::FunctionFacts& f) {
    for (const char* report : {"ERROR: AddressSanitizer", "runtime error:", "LeakSanitizer", "Sanitizer"})
        if (r.err.find(report) != std::string::npos) return std::string("sanitizer report (") + report + ")";
    if (!r.exited()) return "did not end by itself: " + r.how();
    if (r.status != 0 && r.status != 1 && r.status != 3) return "unexpected " + r.how();

    if (r.out.compare(0, tx::title.size(), tx::title) != 0) return "standard output does not begin with the title";
    if (r.out.find('\x1b') != std::string::npos) return "a terminal control byte in redirected output";
    for (const std::string* s : {&r.out, &r.err})
        for (std::size_t at = s->find('\n'); at != std::string::npos; at = s->find('\n', at + 1))
            if (at == 0 || (*s)[at - 1] != '\r') return "a line end that is not CR LF";

    switch (r.status) {
    case 0: {
        if (!only_pow_lines(r.err, f)) return "exit 0 with unexpected standard error";
        if (ends_with(r.out, tx::singularity)) return "";
        const std::string lead = "\r\n\r\n\t La raiz es ";
        const std::size_t at = r.out.rfind(lead);
        if (at == std::string::npos || !ends_with(r.out, " ")) return "exit 0 without a verdict at the end";
        const std::string c = r.out.substr(at + lead.size(), r.out.size() - at - lead.size() - 1);
        if (c.empty() || c.find_first_of(" \t\r\n") != std::string::npos) return "exit 0 with a malformed root";
        return "";
    }
    case 1: {
        if (!ends_with(r.out, tx::upper_prompt)) return "exit 1 but output does not end at the upper-end prompt";
        // The message, and the line that says why, after any power-function lines.
        const std::string head = std::string(dialogue::ending::kNoBracket) + "\r\n";
        const std::size_t at = r.err.rfind(head);
        if (at == std::string::npos) return "exit 1 without the message";
        const std::string_view why = std::string_view(r.err).substr(at + head.size());
        const bool one_line = why.ends_with("\r\n") && why.find('\n') + 1 == why.size();
        const bool known = why.substr(0, why.size() - 2) == dialogue::ending::kInputEnded ||
                           why.starts_with(dialogue::ending::kStoppedAt);
        if (!only_pow_lines(std::string_view(r.err).substr(0, at), f) || !one_line || !known)
            return "exit 1 with unexpected standard error";
        return "";
    }
    default:
        for (const char* kind : {"Domain", "Divide by 0", "Overflow"}) {
            const std::string lines = tx::fault(kind);
            if (ends_with(r.err, lines)) {
                if (!only_pow_lines(std::string_view(r.err).substr(0, r.err.size() - lines.size()), f))
                    return "fault with unexpected standard error before it";
                return "";
            }
        }
        return "exit 3 without the fault and termination lines";
    }
}

enum class Kind { bytes, answers };

struct Case {
    std::string name;
    std::string program;
    korven_test::FunctionFacts facts;
    Kind kind;
};

// Random bytes and plausible answers for each listed program.
std::vector<Case> cases() {
    std::vector<Case> all;
    for (const korven_test::ListedProgram& p : korven_test::kListedPrograms)
        for (Kind kind : {Kind::bytes, Kind::answers})
            all.push_back({std::string(p.name) + (kind == Kind::bytes ? "_bytes" : "_answers"), p.path,
                           korven_test::facts_of(p), kind});
    return all;
}

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class RandomInput : public testing::TestWithParam<Case> {};

TEST_P(RandomInput, EveryRunEndsCleanly) {
    const Case& c = GetParam();
    const std::uint64_t seed = korven_test::test_seed(kDefaultSeed);
    const long runs =
        std::max<long>(1, static_cast<long>(korven_test::env_count("KORVEN_PROPERTY_RUNS", kDefaultRuns)) /
                              static_cast<long>(cases().size()));
    const unsigned hw = std::max(1u, std::thread::hardware_concurrency());
    const unsigned jobs = static_cast<unsigned>(korven_test::env_count("KORVEN_PROPERTY_JOBS", std::clamp(hw, 4u, 8u)));

    // Each run's input depends on the seed, the case and the run's index only.
    std::uint64_t salt = 0;
    for (char ch : c.name) salt = salt * 131 + static_cast<unsigned char>(ch);
    auto input_of = [&](long index) {
        Rng g{seed ^ (salt * 0x9e3779b97f4a7c15ULL) ^ (static_cast<std::uint64_t>(index) << 20)};
        g.next();
        return c.kind == Kind::bytes ? random_bytes(g) : plausible(g, c.facts);
    };

    std::atomic<long> next{0};
    std::atomic<bool> failed{false};
    std::mutex mu;
    std::vector<std::string> failures;
    std::vector<long> statuses(4, 0);

    auto worker = [&] {
        std::vector<long> mine(4, 0);
        for (long index; !failed && (index = next++) < runs;) {
            const std::string input = input_of(index);
            const e2e::Outcome r = e2e::run(c.program, input);
            std::string wrong = check(r, c.facts);
            if (wrong.empty() && index % 4 == 0) {
                // Redirected to and from files, the same bytes.
                e2e::RunOptions files;
                files.in = e2e::Via::file;
                files.out = e2e::Via::file;
                const e2e::Outcome f = e2e::run(c.program, input, files);
                if (f.out != r.out || f.err != r.err || f.how() != r.how())
                    wrong = "with files instead of pipes: " + f.how() + ", " + std::to_string(f.out.size()) +
                            " bytes of output instead of " + std::to_string(r.out.size()) +
                            (f.err != r.err ? ", other standard error" : "");
            }
            if (wrong.empty()) {
                ++mine[static_cast<std::size_t>(r.status)];
                continue;
            }
            failed = true;
            const std::string file =
                std::filesystem::absolute("korven-property-" + c.name + "-seed" + std::to_string(seed) + "-run" +
                                          std::to_string(index) + ".in")
                    .string();
            std::ofstream(file, std::ios::binary) << input;
            std::lock_guard<std::mutex> lock(mu);
            failures.push_back(wrong + "\n  seed " + std::to_string(seed) + " (KORVEN_SEED), run " +
                               std::to_string(index) + ", " + r.how() + "\n  input written to " + file +
                               "; replay: " + c.program + " < " + file + "\n  input: \"" +
                               e2e::escaped(input.substr(0, 2000)) + "\"" + "\n  standard error: \"" +
                               e2e::escaped(r.err.substr(0, 2000)) + "\"" + "\n  standard output ends: \"" +
                               e2e::escaped(r.out.substr(r.out.size() > 600 ? r.out.size() - 600 : 0)) + "\"");
        }
        std::lock_guard<std::mutex> lock(mu);
        for (std::size_t k = 0; k < 4; ++k) statuses[k] += mine[k];
    };
    std::vector<std::thread> pool;
    for (unsigned k = 0; k < std::max(1u, jobs); ++k) pool.emplace_back(worker);
    for (auto& t : pool) t.join();

    for (const auto& f : failures) ADD_FAILURE() << f;
    // Shown in the log: how the runs ended, so a generator that stopped
    // reaching a verdict or a fault would be noticed.
    std::printf("%s: seed %llu, %ld runs: exit 0 %ld, exit 1 %ld, exit 3 %ld\n", c.name.c_str(),
                static_cast<unsigned long long>(seed), runs, statuses[0], statuses[1], statuses[3]);
    if (c.kind == Kind::answers && failures.empty() && runs >= 200) {
        // The plausible answers must reach every ending, or they test little.
        EXPECT_GT(statuses[0], 0);
        EXPECT_GT(statuses[1], 0);
        EXPECT_GT(statuses[3], 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Programs, RandomInput, testing::ValuesIn(cases()),
                         [](const testing::TestParamInfo<Case>& p) { return p.param.name; });

}  // namespace
