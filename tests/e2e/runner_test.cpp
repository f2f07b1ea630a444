// The runner the end-to-end tests stand on: it must feed and drain large
// amounts without blocking, keep standard output and standard error apart,
// and tell an exit status, a signal and a hang apart.
#include <gtest/gtest.h>

#include "run.h"

namespace {

using e2e::Outcome;
using e2e::RunOptions;
using e2e::Via;

Outcome shell(const std::string& script, std::string_view input = "", RunOptions options = {}) {
    options.args = {"-c", script};
    return e2e::run("/bin/sh", input, options);
}

TEST(Runner, FeedsAndDrainsMoreThanAPipeHoldsEveryWay) {
    std::string input;
    for (int k = 0; input.size() < (1u << 20); ++k) input += std::to_string(k) + (k % 7 ? " " : "\n");
    for (Via in : {Via::pipe, Via::file}) {
        for (Via out : {Via::pipe, Via::file}) {
            RunOptions options;
            options.in = in;
            options.out = out;
            Outcome r = e2e::run("/bin/cat", input, options);
            EXPECT_EQ("exit 0", r.how());
            EXPECT_TRUE(r.out == input) << "output of " << r.out.size() << " bytes for " << input.size();
        }
    }
}

TEST(Runner, KeepsTheStreamsApartAndGivesTheStatus) {
    Outcome r = shell("printf out; printf err >&2; exit 3");
    EXPECT_EQ("out", r.out);
    EXPECT_EQ("err", r.err);
    EXPECT_EQ("exit 3", r.how());
    EXPECT_TRUE(r.exited());
}

TEST(Runner, ReportsATerminatingSignal) {
    Outcome r = shell("kill -SEGV $$");
    EXPECT_EQ(11, r.signal);
    EXPECT_FALSE(r.exited());
}

TEST(Runner, KillsAChildThatHangs) {
    RunOptions options;
    options.guard = std::chrono::milliseconds(300);
    Outcome r = shell("exec sleep 60", "", options);
    EXPECT_TRUE(r.hung);
    EXPECT_FALSE(r.exited());
}

TEST(Runner, KillsAChildThatOutputsWithoutEnd) {
    for (Via out : {Via::pipe, Via::file}) {
        RunOptions options;
        options.out = out;
        options.out_cap = 1 << 20;
        Outcome r = shell("exec yes", "", options);
        EXPECT_TRUE(r.capped) << r.how();
    }
}

TEST(Runner, ChildHasNoTerminal) {
    // Neither the standard streams nor a controlling terminal.
    Outcome r = shell("[ -t 0 ] || [ -t 1 ] || [ -t 2 ] && exit 9; (: </dev/tty) 2>/dev/null && exit 8; exit 0");
    EXPECT_EQ("exit 0", r.how());
}

TEST(Runner, EndOfInputAfterTheBytes) {
    Outcome r = shell("cat; echo end", "abc");
    EXPECT_EQ("abcend\n", r.out);
}

}  // namespace
