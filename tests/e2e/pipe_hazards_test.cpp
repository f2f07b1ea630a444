// Runs in unkind surroundings: pipes left non-blocking by the parent,
// partners that feed and read slowly, output that cannot be written, and a
// kill in the middle of a run.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include "runtime/streams/messages.h"
#include "session.h"
#include "temp_files.h"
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

const std::string kWriteFailure = std::string(rt::messages::kWriteFailed) + "\r\n";

// The first write that fails for good ends the run: the message on
// standard error and status 1.  A reader that has gone ends it by the
// default SIGPIPE (status 141 in a shell) without a message, as it ends
// cat, grep or yes, however much was to be written; with SIGPIPE ignored
// (by the parent) the write fails and the message and status 1 follow.  Answered "s" for
// ever, a run that does not stop there never ends.  The one-second hang
// guard is generous for a run that ends in milliseconds; a program started
// through an emulator (qemu, wine, node) gets ten, since its start alone
// can take a second on a loaded machine.  Nothing is timed.
TEST_P(UnwritableOutput, EndsTheRunAtTheFirstFailedWrite) {
    const Unwritable& c = GetParam();
    if (!c.sigpipe_ignored && c.out == e2e::Via::gone && e2e::windows_program(korven1))
        GTEST_SKIP() << "Windows has no SIGPIPE: a write to a pipe with no reader fails there, "
                        "as the SigpipeIgnored cases check";
    e2e::RunOptions o;
    o.out = c.out;
    o.sigpipe_ignored = c.sigpipe_ignored;
    o.endless_input = c.endless;
    o.guard = e2e::emulated_program(korven1) ? 10s : 1s;
    const e2e::Outcome r = e2e::run(korven1, c.endless ? "s\n" : "18\n1\nn\n" + std::string("20\n21\n0.0001\nx\n"), o);
    EXPECT_EQ(r.how(), c.how);
    EXPECT_EQ(e2e::escaped(r.err), e2e::escaped(r.signal != 0 ? "" : kWriteFailure));
}

INSTANTIATE_TEST_SUITE_P(
    Outputs, UnwritableOutput,
    testing::Values(
        Unwritable{"DevFullEndless", e2e::Via::full, false, true, "exit 1"},
        Unwritable{"DevFullOneSession", e2e::Via::full, false, false, "exit 1"},
        // No file takes the place of a closed standard output, node's
        // /dev/null neither.
        Unwritable{"ClosedOneSession", e2e::Via::closed, false, false, "exit 1"},
        Unwritable{"GoneReaderSigpipeIgnoredEndless", e2e::Via::gone, true, true, "exit 1"},
        Unwritable{"GoneReaderSigpipeIgnoredOneSession", e2e::Via::gone, true, false, "exit 1"},
        Unwritable{"GoneReaderSigpipeDefaultEndless", e2e::Via::gone, false, true, "signal 13 (Broken pipe)"},
        Unwritable{"GoneReaderSigpipeDefaultOneSession", e2e::Via::gone, false, false, "signal 13 (Broken pipe)"}),
    [](const auto& p) { return std::string(p.param.name); });

// --- Killed during a run -----------------------------------------------------------

// A signal that dumps core leaves no core file behind in a test.
void no_core_files() {
    const rlimit none{0, 0};
    setrlimit(RLIMIT_CORE, &none);
}

struct BlockedWrite {
    const char* name;
    int signal;
    bool reader_stops;  // the output pipe is never read again (else read at once after the signal)
};

void PrintTo(const BlockedWrite& c, std::ostream* os) { *os << c.name; }

class KilledWhileWriting : public testing::TestWithParam<BlockedWrite> {};

// The program writes its held blocks into a small pipe nobody reads yet,
// so it is caught in that write, waiting at the 73rd question with every
// byte up to it made; then one signal comes.  If the pipe is read then, the
// output held back is written before the signal ends the program: only the
// unfinished last 512-byte block may be lost.  If the reader has stopped
// for good, the write is given up and the one signal still ends the
// program (without it the run waits until the hang guard): what the pipe
// took is a prefix of the transcript.
TEST_P(KilledWhileWriting, OneSignalEndsTheRunAndTheReaderGetsAPrefix) {
    const BlockedWrite& c = GetParam();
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
    o.stopped_reader = c.reader_stops;
    o.signal = c.signal;
    o.guard = 10s;
    const e2e::Outcome r = e2e::run(korven1, input, o);
    EXPECT_EQ(r.signal, c.signal) << r.how();
    EXPECT_TRUE(full.out.starts_with(r.out)) << "not a prefix of the whole transcript";
    EXPECT_LE(r.out.size(), made);
    if (!c.reader_stops) {
        EXPECT_GE(r.out.size(), made - made % 512) << "more than the unfinished last block was lost, of " << made;
    }
}

INSTANTIATE_TEST_SUITE_P(Signals, KilledWhileWriting,
                         testing::Values(BlockedWrite{"SIGTERM", SIGTERM, false}, BlockedWrite{"SIGINT", SIGINT, false},
                                         BlockedWrite{"SIGHUP", SIGHUP, false}, BlockedWrite{"SIGQUIT", SIGQUIT, false},
                                         BlockedWrite{"SIGTERMReaderStopped", SIGTERM, true},
                                         BlockedWrite{"SIGINTReaderStopped", SIGINT, true},
                                         BlockedWrite{"SIGHUPReaderStopped", SIGHUP, true}),
                         [](const auto& p) { return std::string(p.param.name); });

// What a run under gdb gave: gdb's own report, and the bytes the program
// wrote into its output file.
struct UnderGdb {
    std::string report;
    std::string written;
};

// Runs KORVEN1 under gdb on input, its output into a file: gdb stops it on
// entry to the platform's write, runs the commands given there, and
// delivers SIGTERM.
UnderGdb run_under_gdb(const std::string& input, const std::vector<std::string>& at_write) {
    std::string in_path, out_path;
    const int in_fd = korven_test::make_temp_file("korven-gdb-in", in_path);
    const int out_fd = korven_test::make_temp_file("korven-gdb-out", out_path);
    EXPECT_GE(in_fd, 0);
    EXPECT_GE(out_fd, 0);
    EXPECT_EQ(::write(in_fd, input.data(), input.size()), static_cast<ssize_t>(input.size()));
    ::close(in_fd);
    ::close(out_fd);
    e2e::RunOptions o;
    o.args = {"gdb",
              "-nx",
              "-batch",
              "-ex",
              "break rt::platform::write",
              "-ex",
              "run < '" + in_path + "' > '" + out_path + "'"};
    for (const std::string& c : at_write) o.args.insert(o.args.end(), {"-ex", c});
    o.args.insert(o.args.end(), {"-ex", "signal SIGTERM", korven1});
    o.guard = 60s;
    const e2e::Outcome g = e2e::run("/usr/bin/env", "", o);
    UnderGdb r{g.out + g.err, {}};
    const int fd = ::open(out_path.c_str(), O_RDONLY | O_CLOEXEC);
    char buf[65536];
    for (ssize_t n; fd >= 0 && (n = ::read(fd, buf, sizeof buf)) > 0;)
        r.written.append(buf, static_cast<std::size_t>(n));
    if (fd >= 0) ::close(fd);
    ::unlink(in_path.c_str());
    ::unlink(out_path.c_str());
    return r;
}

bool gdb_can_run(const std::string& program) {
    return !e2e::emulated_program(program) && std::system("command -v gdb >/dev/null 2>&1") == 0;
}

// A signal that comes just as the held blocks are handed to the system
// (gdb stops the program on entry to the platform's write and delivers
// SIGTERM there): the blocks are written by the signal's handler or by the
// write, never dropped between the two.
TEST(KilledWhileWriting, ASignalAsTheHeldWriteBeginsLosesNoHeldBlock) {
    if (!gdb_can_run(korven1)) GTEST_SKIP() << "gdb is not installed or cannot run this program";
    no_core_files();
    const int count = 73;
    const std::string input = tabulations(count);
    const e2e::Outcome full = e2e::run(korven1, input + kToTheEnd);
    ASSERT_EQ(full.how(), "exit 0");
    const std::size_t made = after_question(full.out, count);
    ASSERT_NE(made, std::string::npos);

    const UnderGdb g = run_under_gdb(input, {});
    ASSERT_NE(g.report.find("SIGTERM"), std::string::npos) << "gdb did not stop and signal the program:\n" << g.report;
    EXPECT_EQ(g.written.size(), made - made % 512) << "the held blocks are " << made - made % 512 << " bytes";
    EXPECT_TRUE(full.out.starts_with(g.written)) << "not a prefix of the whole transcript";
}

// A signal that comes as a write ends, once it has last looked for one:
// the write's bytes are out and the signal ends the run there, by its own
// status.  gdb delivers it after the write's second look at the noted
// signal (a read watchpoint), and lets both it and the alarm through.
TEST(KilledWhileWriting, ASignalAsTheWriteEndsEndsTheRunByThatSignal) {
    if (!gdb_can_run(korven1)) GTEST_SKIP() << "gdb is not installed or cannot run this program";
    no_core_files();
    const std::string input = "18\n1\n" + kToTheEnd;
    const e2e::Outcome full = e2e::run(korven1, input);
    ASSERT_EQ(full.how(), "exit 0");
    const UnderGdb g = run_under_gdb(
        input, {"handle SIGTERM SIGALRM nostop noprint pass", "delete",
                "rwatch -l 'rt::platform::(anonymous namespace)::g'.pending", "continue", "continue", "delete"});
    EXPECT_NE(g.report.find("Program terminated with signal SIGTERM"), std::string::npos) << g.report;
    EXPECT_TRUE(full.out.starts_with(g.written)) << "not a prefix of the whole transcript";
}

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

// Started with SIGTERM ignored, as nohup leaves a signal: a SIGTERM at a
// prompt changes nothing, and the run ends as it would without it, at the
// end of its input.  node sets every signal back to its default action
// before its first line of JavaScript runs, leaving no trace of what the
// parent ignored: there the signal ends the run (doc/developing.md).
TEST(IgnoredAtStart, ASignalIgnoredAtStartStaysIgnored) {
    if (e2e::windows_program(korven1)) GTEST_SKIP() << "POSIX signals do not reach a Windows program";
    const std::string input = "18\n1\nn20\n21\n";
    const e2e::Outcome plain = e2e::run(korven1, input);
    e2e::RunOptions o;
    o.ignored_signal = SIGTERM;
    o.keep_input_open = true;
    o.signal = SIGTERM;
    o.signal_at_read = true;
    o.end_input_after_signal = true;
    const e2e::Outcome r = e2e::run(korven1, input, o);
    if (korven1.ends_with(".js")) {
        EXPECT_EQ(r.how(), "signal 15 (Terminated)") << "node kept the signal ignored: say so in doc/developing.md";
        return;
    }
    EXPECT_EQ(r.how(), plain.how());
    EXPECT_PRED_FORMAT2(e2e::same_bytes, plain.out, r.out);
    EXPECT_PRED_FORMAT2(e2e::same_bytes, plain.err, r.err);
}

}  // namespace
