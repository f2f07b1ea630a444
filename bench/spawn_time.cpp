// Times whole sessions: each program started with posix_spawn (no shell),
// with an empty environment, its standard input and output redirected to
// files, and waited for.
//
//   spawn_time ROUNDS IN OUT PROG [ARG...] [-- IN OUT PROG [ARG...]]...
//
// After one warm-up round, ROUNDS rounds, the programs in a new random
// order each round; one line per round, the wall microseconds of each
// program in the order given, separated by blanks.  A program that fails
// to start or ends with a status other than 0 stops it (status 1).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

namespace {

struct Run {
    const char* in;
    const char* out;
    std::vector<char*> argv;  // terminated by nullptr
};

// One run of r, in microseconds, or -1.
long run_once(const Run& r) {
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 0, r.in, O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&fa, 1, r.out, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    char* no_env[] = {nullptr};
    pid_t pid;
    const auto t0 = std::chrono::steady_clock::now();
    const int e = posix_spawn(&pid, r.argv[0], &fa, nullptr, r.argv.data(), no_env);
    int status = 0;
    if (e == 0) waitpid(pid, &status, 0);
    const auto t1 = std::chrono::steady_clock::now();
    posix_spawn_file_actions_destroy(&fa);
    if (e != 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
    return static_cast<long>(std::chrono::duration_cast<std::chrono::microseconds>(t1 - t0).count());
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 5) {
        std::fprintf(stderr, "usage: spawn_time ROUNDS IN OUT PROG [ARG...] [-- IN OUT PROG [ARG...]]...\n");
        return 2;
    }
    const int rounds = std::atoi(argv[1]);
    std::vector<Run> runs;
    for (int k = 2; k < argc;) {
        if (k + 2 >= argc) return 2;
        Run r{argv[k], argv[k + 1], {}};
        for (k += 2; k < argc && std::string(argv[k]) != "--"; ++k) r.argv.push_back(argv[k]);
        r.argv.push_back(nullptr);
        runs.push_back(r);
        ++k;  // past "--"
    }
    std::vector<std::size_t> order(runs.size());
    for (std::size_t k = 0; k < order.size(); ++k) order[k] = k;
    std::mt19937 shuffle(20261225);
    std::vector<long> us(runs.size());
    for (int round = -1; round < rounds; ++round) {
        std::shuffle(order.begin(), order.end(), shuffle);
        for (std::size_t k : order) {
            us[k] = run_once(runs[k]);
            if (us[k] < 0) {
                std::fprintf(stderr, "spawn_time: %s failed\n", runs[k].argv[0]);
                return 1;
            }
        }
        if (round < 0) continue;
        for (std::size_t k = 0; k < us.size(); ++k) std::printf(k ? " %ld" : "%ld", us[k]);
        std::printf("\n");
    }
    return 0;
}
