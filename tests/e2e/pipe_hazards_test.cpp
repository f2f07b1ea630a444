// Runs in unkind surroundings: pipes left non-blocking by the parent,
// partners that feed and read slowly, output that cannot be written, and a
// kill in the middle of a run.
#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <ostream>
#include <string>

#include <sys/resource.h>

#include "session.h"
#include "transcript.h"

namespace {

using namespace std::chrono_literals;

const std::string korven1 = KORVEN1_PATH;

// "18\n1\n" and then count more tabulations of the same: the answer "s"
// and the start and spacing again.
std::string tabulations(int count) {
    std::string s = "18\n1\n";
    for (int k = 1; k < count; ++k) s += "s\n18\n1\n";
    return s;
}

const std::string kToTheEnd = "n\n20\n21\n0.0001\nx\n";

// Where the bytes the program has written stand once it waits at the
// count-th repeat question: just after that question.
std::size_t after_question(const std::string& transcript, int count) {
    std::size_t at = 0;
    for (int k = 0; k < count; ++k) {
        at = transcript.find(tx::repeat_question, at);
        if (at == std::string::npos) return at;
        at += tx::repeat_question.size();
    }
    return at;
}

// --- Non-blocking descriptors ---------------------------------------------------

// A parent may leave the pipes non-blocking: a read finds nothing yet, a
// write finds the pipe full.  Neither is the end of input or a failed
// write; the program waits and goes on.  The input comes late and in
// pieces, the output is read slowly (more than a pipe holds), standard
// error gets the power function's lines: the transcript is the one the
// same session gives through ordinary pipes.
TEST(NonBlockingPipes, SlowPartnersOnBothSidesGetTheWholeTranscript) {
    const std::string input = "1e16\n2\ns\n" + tabulations(250) + kToTheEnd;
    const e2e::Outcome reference = e2e::session(korven1, input);
    ASSERT_EQ(reference.how(), "exit 0");
    ASSERT_GT(reference.out.size(), std::size_t{65536}) << "more than a pipe holds";
    ASSERT_TRUE(reference.out.ends_with(tx::root("20.146484")));
    ASSERT_NE(reference.err.find(tx::pow_error), std::string::npos);

    e2e::RunOptions o;
    o.nonblocking = true;
    o.pace = 2ms;
    const e2e::Outcome r = e2e::run(korven1, input, o);
    EXPECT_EQ(r.how(), "exit 0");
    EXPECT_PRED_FORMAT2(e2e::same_bytes, reference.out, r.out) << "standard output";
    EXPECT_PRED_FORMAT2(e2e::same_bytes, reference.err, r.err) << "standard error";
}

// --- Output that cannot be written ----------------------------------------------

struct Unwritable {
    const char* name;
    e2e::Via out;
    bool sigpipe_ignored;
    bool endless;  // "s" answers for ever, as from `yes s`
    const char* how;
};

void PrintTo(const Unwritable& c, std::ostream* os) { *os << c.name; }

class UnwritableOutput : public testing::TestWithParam<Unwritable> {};

const std::string kWriteFailure = "No se pudo escribir la salida.\r\n";

// The first write that fails for good ends the run: the message on
// standard error and status 1, or the default SIGPIPE.  Answered "s" for
// ever, a run that does not stop there never ends.  The one-second hang
// guard is generous for a run that ends in milliseconds; nothing is timed.
TEST_P(UnwritableOutput, EndsTheRunAtTheFirstFailedWrite) {
    const Unwritable& c = GetParam();
    if (!c.sigpipe_ignored && c.out == e2e::Via::gone && e2e::windows_program(korven1))
        GTEST_SKIP() << "Windows has no SIGPIPE: a write to a pipe with no reader fails there, "
                        "as the SigpipeIgnored cases check";
    e2e::RunOptions o;
    o.out = c.out;
    o.sigpipe_ignored = c.sigpipe_ignored;
    o.endless_input = c.endless;
    o.guard = 1s;
    const e2e::Outcome r = e2e::run(korven1, c.endless ? "s\n" : "18\n1\nn\n" + std::string("20\n21\n0.0001\nx\n"), o);
    EXPECT_EQ(r.how(), c.how);
    EXPECT_EQ(e2e::escaped(r.err), e2e::escaped(r.signal != 0 ? "" : kWriteFailure));
}

INSTANTIATE_TEST_SUITE_P(
    Outputs, UnwritableOutput,
    testing::Values(Unwritable{"DevFullEndless", e2e::Via::full, false, true, "exit 1"},
                    Unwritable{"DevFullOneSession", e2e::Via::full, false, false, "exit 1"},
                    Unwritable{"GoneReaderSigpipeIgnoredEndless", e2e::Via::gone, true, true, "exit 1"},
                    Unwritable{"GoneReaderSigpipeIgnoredOneSession", e2e::Via::gone, true, false, "exit 1"},
                    Unwritable{"GoneReaderSigpipeDefault", e2e::Via::gone, false, true, "signal 13 (Broken pipe)"}),
    [](const auto& p) { return std::string(p.param.name); });

// --- Killed during a run -----------------------------------------------------------

// A signal that dumps core leaves no core file behind in a test.
void no_core_files() {
    const rlimit none{0, 0};
    setrlimit(RLIMIT_CORE, &none);
}

class KilledWhileWriting : public testing::TestWithParam<int> {};

// The output held back is written before a terminating signal ends the
// program: only the unfinished last 512-byte block may be lost.  The
// program writes its held blocks into a small pipe nobody reads yet, so it
// is caught in that write, waiting at the 73rd question with every byte up
// to it made; then the signal comes and the pipe is read to its end.
TEST_P(KilledWhileWriting, OutputHeldBackIsWrittenExceptTheUnfinishedBlock) {
    if (e2e::windows_program(korven1))
        GTEST_SKIP() << "POSIX signals do not reach a Windows program: the signal ends wine's process, "
                        "and writing the held output on a signal is POSIX behaviour";
    no_core_files();
    const int count = 73;  // as many as fit in one read of 512 bytes
    const std::string input = tabulations(count);
    ASSERT_LE(input.size(), std::size_t{512});
    const e2e::Outcome full = e2e::run(korven1, input + kToTheEnd);
    ASSERT_EQ(full.how(), "exit 0");
    const std::size_t made = after_question(full.out, count);
    ASSERT_NE(made, std::string::npos);
    ASSERT_GT(made, std::size_t{4096} + 512) << "more than the pipe holds";

    e2e::RunOptions o;
    o.keep_input_open = true;
    o.out_pipe_size = 4096;
    o.hold_output = true;
    o.signal = GetParam();
    const e2e::Outcome r = e2e::run(korven1, input, o);
    EXPECT_EQ(r.signal, GetParam()) << r.how();
    EXPECT_TRUE(full.out.starts_with(r.out)) << "not a prefix of the whole transcript";
    EXPECT_GE(r.out.size(), made - made % 512) << "more than the unfinished last block was lost, of " << made;
    EXPECT_LE(r.out.size(), made);
}

INSTANTIATE_TEST_SUITE_P(Signals, KilledWhileWriting, testing::Values(SIGTERM, SIGINT, SIGHUP, SIGQUIT),
                         [](const testing::TestParamInfo<int>& p) { return std::string(sigabbrev_np(p.param)); });

// A long run into a file, killed while it computes: the file is an exact
// prefix of the whole transcript, in whole blocks.
TEST(KilledByASignal, MidwayIntoAFileLeavesAnExactPrefix) {
    const std::string input = tabulations(30000) + kToTheEnd;
    e2e::RunOptions whole;
    whole.out = e2e::Via::file;
    const e2e::Outcome full = e2e::run(korven1, input, whole);
    ASSERT_EQ(full.how(), "exit 0");

    e2e::RunOptions o;
    o.out = e2e::Via::file;
    o.signal = SIGTERM;
    o.signal_at = std::size_t{1} << 19;
    const e2e::Outcome r = e2e::run(korven1, input, o);
    ASSERT_EQ(r.how(), "signal 15 (Terminated)") << "the run ended before the kill";
    EXPECT_GE(r.out.size(), o.signal_at);
    EXPECT_TRUE(full.out.starts_with(r.out)) << "not a prefix of the whole transcript";
    EXPECT_EQ(r.out.size() % 512, 0u) << "a block written in part";
}

}  // namespace
