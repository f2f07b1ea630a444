// The identity check between two builds: every standard input of a corpus
// folder goes to the reference build's program and to the other build's
// (through its emulator, for a cross build), and the two must give the same
// standard output, standard error and ending, byte for byte.  A corpus file
// names its program: KORVEN1-*.in and KORVEN-*.in.  Input and output are
// pipes; every fourth file also runs from a file into a file on both sides.
//
//   identity_check --corpus DIR --reference DIR --target DIR
//                  [--emulator WORD]... [--jobs N]
//
// The two build folders hold KORVEN1 and KORVEN, KORVEN1.exe and
// KORVEN.exe, or KORVEN1.js and KORVEN.js (run by node).  The first
// differences are printed with the bytes around
// them, escaped, and a command that replays the session; the last line
// counts the sessions and how the reference's runs ended.  Exit status 0
// when every session is the same, 1 when one differs, 2 for bad usage.
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "byte_diff.h"
#include "files.h"
#include "programs.h"
#include "run.h"

namespace {

namespace fs = std::filesystem;

// Differences printed in full; the others are only counted.
constexpr int kShownDifferences = 10;
// Bytes shown on each side of the first difference.
constexpr std::size_t kContext = 60;

struct Config {
    fs::path corpus, reference, target;
    std::vector<std::string> emulator;
    unsigned jobs = std::max(1u, std::thread::hardware_concurrency());
};

// The program of a build folder, with the suffix the build gave it (none,
// ".exe" for Windows, ".js" for WebAssembly).
std::string program_in(const fs::path& build, const std::string& name) {
    const fs::path plain = build / name;
    if (fs::exists(plain)) return plain.string();
    for (const char* suffix : {".exe", ".js"})
        if (fs::exists(build / (name + suffix))) return (build / (name + suffix)).string();
    return plain.string();
}

std::string quoted(const std::string& word) {
    if (word.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789/._-+=,:") ==
        std::string::npos)
        return word;
    std::string s = "'";
    for (char ch : word) s += ch == '\'' ? std::string("'\\''") : std::string(1, ch);
    return s + "'";
}

// Where two byte strings first part, or an empty text when they are equal.
std::string first_difference(const char* what, const std::string& ref, const std::string& other) {
    if (ref == other) return "";
    const std::size_t at = korven_test::first_difference_at(ref, other);
    std::ostringstream m;
    m << "  " << what << " differs at byte " << at << " (lengths " << ref.size() << " and " << other.size()
      << ")\n    reference: " << korven_test::around(ref, at, kContext)
      << "\n    target:    " << korven_test::around(other, at, kContext) << "\n";
    return m.str();
}

struct Side {
    std::string program;                 // what is started
    std::vector<std::string> arguments;  // after it
    std::string shown;                   // as a shell command
};

Side side(const Config& c, const fs::path& build, const std::string& name, bool emulated) {
    Side s;
    const std::string path = program_in(build, name);
    std::vector<std::string> words = emulated ? c.emulator : std::vector<std::string>{};
    words.push_back(path);
    s.program = words.front();
    s.arguments.assign(words.begin() + 1, words.end());
    for (const auto& w : words) s.shown += (s.shown.empty() ? "" : " ") + quoted(w);
    return s;
}

e2e::Outcome run(const Side& s, const std::string& input, e2e::Via via) {
    e2e::RunOptions options;
    options.args = s.arguments;
    options.in = via;
    options.out = via;
    return e2e::run(s.program, input, options);
}

// Empty when both builds give the same on this input, else what differs.
std::string compare(const Side& ref, const Side& other, const std::string& input, e2e::Via via, e2e::Outcome& r) {
    r = run(ref, input, via);
    const e2e::Outcome t = run(other, input, via);
    std::string d =
        first_difference("standard output", r.out, t.out) + first_difference("standard error", r.err, t.err);
    if (r.how() != t.how()) d += "  ending: reference " + r.how() + ", target " + t.how() + "\n";
    if (!r.exited()) d += "  the reference did not end by itself: " + r.how() + "\n";
    return d;
}

struct Tally {
    std::mutex mu;
    long sessions = 0, differing = 0;
    std::map<std::string, long> endings;  // of the reference's runs
};

void check_all(const Config& c, const std::vector<fs::path>& files, Tally& tally) {
    std::map<std::string, std::pair<Side, Side>> sides;
    for (const korven_test::ListedProgram& p : korven_test::kListedPrograms)
        sides[p.name] = {side(c, c.reference, p.name, false), side(c, c.target, p.name, true)};
    std::atomic<std::size_t> next{0};
    auto worker = [&] {
        for (std::size_t k; (k = next++) < files.size();) {
            const fs::path& file = files[k];
            const std::string stem = file.filename().string();
            const auto& [ref, other] = sides.at(stem.substr(0, stem.find('-')));
            const std::string input = korven_test::read_file(file);
            e2e::Outcome r;
            std::string d = compare(ref, other, input, e2e::Via::pipe, r);
            if (d.empty() && k % 4 == 0) {
                d = compare(ref, other, input, e2e::Via::file, r);
                if (!d.empty()) d = "  (standard input and output are files)\n" + d;
            }
            std::lock_guard<std::mutex> lock(tally.mu);
            ++tally.sessions;
            ++tally.endings[r.how()];
            if (d.empty()) continue;
            if (++tally.differing <= kShownDifferences)
                std::printf("DIFFERENT: %s\n%s  input: \"%s\"\n  replay: %s < %s\n          %s < %s\n",
                            file.string().c_str(), d.c_str(), e2e::escaped(input.substr(0, 400)).c_str(),
                            ref.shown.c_str(), quoted(file.string()).c_str(), other.shown.c_str(),
                            quoted(file.string()).c_str());
        }
    };
    std::vector<std::thread> pool;
    for (unsigned k = 0; k < c.jobs; ++k) pool.emplace_back(worker);
    for (auto& t : pool) t.join();
}

bool parse(int argc, char** argv, Config& c) {
    for (int k = 1; k + 1 < argc; k += 2) {
        const std::string opt = argv[k], value = argv[k + 1];
        if (opt == "--corpus")
            c.corpus = value;
        else if (opt == "--reference")
            c.reference = value;
        else if (opt == "--target")
            c.target = value;
        else if (opt == "--emulator")
            c.emulator.push_back(value);
        else if (opt == "--jobs")
            c.jobs = static_cast<unsigned>(std::max(1, std::atoi(value.c_str())));
        else
            return false;
    }
    return argc % 2 == 1 && !c.corpus.empty() && !c.reference.empty() && !c.target.empty();
}

}  // namespace

int main(int argc, char** argv) {
    Config c;
    if (!parse(argc, argv, c)) {
        std::fprintf(stderr, "usage: %s --corpus DIR --reference DIR --target DIR [--emulator WORD]... [--jobs N]\n",
                     argv[0]);
        return 2;
    }
    // The corpus is read here, not written.
    ::unsetenv("KORVEN_CORPUS_DIR");
    std::vector<fs::path> files;
    if (fs::is_directory(c.corpus))
        for (const auto& entry : fs::directory_iterator(c.corpus)) {
            const std::string name = entry.path().filename().string();
            if (entry.path().extension() == ".in" && korven_test::listed(name.substr(0, name.find('-'))))
                files.push_back(entry.path());
        }
    std::sort(files.begin(), files.end());
    if (files.empty()) {
        std::fprintf(stderr, "identity_check: no NAME-*.in of a listed program in %s\n", c.corpus.string().c_str());
        return 1;
    }
    Tally tally;
    check_all(c, files, tally);
    std::string endings;
    for (const auto& [how, n] : tally.endings) endings += (endings.empty() ? "" : ", ") + how + " " + std::to_string(n);
    std::printf("identity: %ld sessions, %ld different; reference %s, target %s; the reference's runs: %s\n",
                tally.sessions, tally.differing, c.reference.string().c_str(), c.target.string().c_str(),
                endings.c_str());
    return tally.differing == 0 ? 0 : 1;
}
