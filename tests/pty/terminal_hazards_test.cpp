// Runs that go wrong around the program rather than in it: keys typed ahead
// in one burst, a line longer than the input buffer, job control while a
// key is awaited, a terminal stopped with Ctrl-S, standard descriptors closed at start, the end of a run at
// a terminal (a signal among them), a terminal without line editing, one
// left non-blocking, one without cursor control.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <ostream>
#include <sstream>
#include <thread>

#include <dirent.h>
#include <fcntl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include "dialogue/texts.h"
#include "dialogue_steps.h"
#include "runtime/streams/messages.h"

namespace pty_test {
namespace {

// --- Keys typed ahead ---------------------------------------------------------

struct Burst {
    const char* name;
    const char* key;  // the bytes of the key, as the terminal sends them
};

void PrintTo(const Burst& c, std::ostream* os) { *os << c.name; }

class KeyAndAnswersInOneWrite : public ::testing::TestWithParam<Burst> {};

// The key at the repeat question, the three answers after it and the final
// key arrive in one write, as a paste or fast typing gives them.  The first
// key answers the question; each Enter after it still ends a line for the
// number reads, so the bracket and the tolerance are read as typed; the
// last key, typed ahead of its prompt, ends the run.
TEST_P(KeyAndAnswersInOneWrite, TheSummaryShowsTheBracketAndToleranceAsTypedAndTheFinalKeyEnds) {
    const Burst& k = GetParam();
    PtySession s({KORVEN1_PATH});
    ASSERT_TRUE(tabulate(s, "18", "1"));
    ASSERT_TRUE(s.wait_raw());
    s.send(std::string(k.key) + "20\r21\r0.0001\r" + k.key);
    EXPECT_EQ(describe_status(s.finish()), "exit 0");
    EXPECT_EQ(s.screen().lines(), korven1_bisection_20_21());
    expect_same_settings(s.settings_before(), s.settings());
}

INSTANTIATE_TEST_SUITE_P(Keys, KeyAndAnswersInOneWrite,
                         ::testing::Values(Burst{"n", "n"}, Burst{"Enter", "\r"}, Burst{"CtrlC", "\x03"},
                                           Burst{"CtrlZ", "\x1a"},
                                           // An Escape followed at once by digits is the Escape key
                                           // alone: a digit cannot continue an escape sequence.
                                           Burst{"Escape", "\x1b"},
                                           // Whole sequences are one key, and what follows them stays.
                                           Burst{"ArrowUp", "\x1b[A"}, Burst{"F1", "\x1bOP"}, Burst{"F5", "\x1b[15~"},
                                           Burst{"ShiftF1", "\x1b[1;2P"}, Burst{"Utf8Letter", "\xc3\xb1"}),
                         [](const auto& p) { return std::string(p.param.name); });

// "s" and the next start and spacing in one write: the second table is
// made from them.
TEST(TypedAhead, RepeatAnswerAndTheNextTabulationInOneWrite) {
    PtySession s({KORVEN1_PATH});
    ASSERT_TRUE(tabulate(s, "18", "1"));
    ASSERT_TRUE(s.wait_raw());
    s.send("s20\r1\r");
    ASSERT_TRUE(s.wait_text(tab_row(" 29.000000", "-3.940410")));
    ASSERT_TRUE(at_prompt(s, kQuestion));
    EXPECT_TRUE(s.screen().contains(tab_row(" 20.000000", " 0.166531"))) << s.screen().dump();
    ASSERT_TRUE(s.press("n"));
    ASSERT_TRUE(bracket(s, "20", "21"));
    ASSERT_TRUE(tolerance(s, "0.0001"));
    ASSERT_TRUE(s.wait_text(blanks(9) + "La raiz es 20.146484"));
    ASSERT_TRUE(s.press("x"));
    EXPECT_EQ(describe_status(s.finish()), "exit 0");
}

// A line longer than the input buffer (512 bytes): the key prompt after it
// takes the key typed after the whole line, not a byte of the line's rest.
TEST(TypedAhead, AKeyPromptAfterALineLongerThanTheBufferWaitsForItsKey) {
    PtySession s({KORVEN_PATH});
    ASSERT_TRUE(at_prompt(s, kStartPrompt));
    ASSERT_TRUE(s.type_line("3"));
    ASSERT_TRUE(at_prompt(s, kSpacingPrompt));
    ASSERT_TRUE(s.type_line("1" + blanks(600)));
    ASSERT_TRUE(s.wait_text(rtrim(kQuestion)));
    ASSERT_TRUE(s.press("s"));
    ASSERT_TRUE(at_prompt(s, kStartPrompt)) << "the answer was not the key pressed";
    ASSERT_TRUE(tabulate(s, "3", "1"));
    ASSERT_TRUE(korven_quick_root(s));
    ASSERT_TRUE(s.press("x"));
    EXPECT_EQ(describe_status(s.finish()), "exit 0");
}

// --- A job-control shell ------------------------------------------------------

// /proc/PID/NAME (stat, syscall), or "" once the process is gone (it may
// go while it is read).
std::string proc_file(pid_t pid, const char* name) {
    std::string stat;
    const int fd = open(("/proc/" + std::to_string(pid) + "/" + name).c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return stat;
    char buf[1024];
    ssize_t n;
    while ((n = read(fd, buf, sizeof buf)) > 0) stat.append(buf, static_cast<std::size_t>(n));
    close(fd);
    return stat;
}

std::string proc_stat(pid_t pid) { return proc_file(pid, "stat"); }

// The state letter of a process ('R', 'S', 'T' stopped, ...), or 0 once it
// is gone.
char process_state(pid_t pid) {
    const std::string stat = proc_stat(pid);
    const std::size_t paren = stat.rfind(')');
    return paren == std::string::npos || paren + 2 >= stat.size() ? 0 : stat[paren + 2];
}

pid_t parent_of(pid_t pid) {
    const std::string stat = proc_stat(pid);
    const std::size_t paren = stat.rfind(')');
    if (paren == std::string::npos) return -1;
    std::istringstream rest(stat.substr(paren + 2));
    char state;
    pid_t ppid = -1;
    rest >> state >> ppid;
    return ppid;
}

// Waits for a child of parent to appear and returns it (-1 on the guard).
pid_t wait_child(pid_t parent) {
    const auto start = std::chrono::steady_clock::now();
    while (std::chrono::steady_clock::now() - start < kHangGuard) {
        if (DIR* d = opendir("/proc")) {
            pid_t found = -1;
            while (dirent* e = readdir(d)) {
                const pid_t pid = static_cast<pid_t>(std::atoi(e->d_name));
                if (pid > 0 && parent_of(pid) == parent) found = pid;
            }
            closedir(d);
            if (found > 0) return found;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ADD_FAILURE() << "Hang guard ran out waiting for the shell to start the program";
    return -1;
}

bool wait_stopped(pid_t pid) {
    const auto start = std::chrono::steady_clock::now();
    while (std::chrono::steady_clock::now() - start < kHangGuard) {
        if (process_state(pid) == 'T') return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ADD_FAILURE() << "Hang guard ran out waiting for the program to stop; state " << process_state(pid);
    return false;
}

// An interactive sh on the terminal: it runs the program as a job in the
// foreground and takes the terminal back when the job stops, as a
// person's shell does.  The prompt is "$ ".
Launch shell() {
    Launch l{"/bin/sh", {"-i"}};
    l.environment = {"PS1=$ ", "ENV=", "HISTFILE=/dev/null"};
    return l;
}

const std::string kShellPrompt = "$ ";

// Starts program at the shell's prompt; returns its process id.
pid_t start_job(PtySession& s, const std::string& program) {
    if (!at_prompt(s, kShellPrompt) || !s.type_line(program)) return -1;
    return wait_child(s.pid());
}

// Stops the program by sig while it waits for a key, checks the terminal
// while it is stopped, and brings it back with fg.
void stop_and_resume(PtySession& s, pid_t job, int sig, const termios& before) {
    ASSERT_TRUE(s.wait_raw());
    ASSERT_EQ(kill(job, sig), 0);
    ASSERT_TRUE(wait_stopped(job));
    ASSERT_TRUE(at_prompt(s, kShellPrompt));
    expect_same_settings(before, s.settings());
    ASSERT_TRUE(s.type_line("fg"));
    // Back in the foreground, the program waits for its key in raw mode
    // again: one key, no Enter.
    ASSERT_TRUE(s.wait_raw());
}

struct StopCase {
    const char* name;
    int signal;
};

void PrintTo(const StopCase& c, std::ostream* os) { *os << c.name; }

class StoppedAtAKeyPrompt : public ::testing::TestWithParam<StopCase> {};

// Stopped at the repeat question and again at the final key: while it is
// stopped the shell has the terminal as it was before the program
// started; after fg each key is taken without Enter.
TEST_P(StoppedAtAKeyPrompt, TheShellGetsItsTerminalBackAndFgWaitsForTheKeyAgain) {
    const StopCase& c = GetParam();
    PtySession s(shell());
    ASSERT_TRUE(at_prompt(s, kShellPrompt));
    const termios before = s.settings();
    const pid_t job = start_job(s, KORVEN_PATH);
    ASSERT_GT(job, 0);
    ASSERT_TRUE(tabulate(s, "3", "1"));
    stop_and_resume(s, job, c.signal, before);
    ASSERT_TRUE(s.press("n"));
    ASSERT_TRUE(bracket(s, "1", "4"));
    ASSERT_TRUE(tolerance(s, "2"));
    ASSERT_TRUE(s.wait_text(blanks(9) + "La raiz es 2.500000"));
    stop_and_resume(s, job, c.signal, before);
    ASSERT_TRUE(s.press("x"));
    ASSERT_TRUE(at_prompt(s, kShellPrompt));
    expect_same_settings(before, s.settings());
    ASSERT_TRUE(s.type_line("echo fin $?"));
    ASSERT_TRUE(s.wait_text("fin 0"));
    ASSERT_TRUE(s.type_line("exit"));
    EXPECT_EQ(describe_status(s.finish()), "exit 0");
}

INSTANTIATE_TEST_SUITE_P(Signals, StoppedAtAKeyPrompt,
                         ::testing::Values(StopCase{"Sigtstp", SIGTSTP}, StopCase{"Sigttin", SIGTTIN},
                                           StopCase{"Sigttou", SIGTTOU}),
                         [](const auto& p) { return std::string(p.param.name); });

// Ctrl-Z typed at the question is the key 26, not a suspension, under a
// job-control shell too.
TEST(JobControl, CtrlZAsTheKeyIsAKey) {
    PtySession s(shell());
    const pid_t job = start_job(s, KORVEN_PATH);
    ASSERT_GT(job, 0);
    ASSERT_TRUE(tabulate(s, "3", "1"));
    ASSERT_TRUE(s.press("\x1a"));
    ASSERT_TRUE(at_prompt(s, kLowerPrompt));
    EXPECT_NE(process_state(job), 'T');
    ASSERT_TRUE(bracket(s, "1", "4"));
    ASSERT_TRUE(tolerance(s, "2"));
    ASSERT_TRUE(s.wait_text(blanks(9) + "La raiz es 2.500000"));
    ASSERT_TRUE(s.press("x"));
    ASSERT_TRUE(at_prompt(s, kShellPrompt));
    ASSERT_TRUE(s.type_line("exit"));
    EXPECT_EQ(describe_status(s.finish()), "exit 0");
}

class FinalKeyAndALineForTheShell : public ::testing::TestWithParam<Burst> {};

// The final key and a command for the shell in one write: the key ends the
// program, and the rest is the shell's next line, its Enter included.
TEST_P(FinalKeyAndALineForTheShell, TheShellRunsTheLine) {
    PtySession s(shell());
    ASSERT_GT(start_job(s, KORVEN_PATH), 0);
    ASSERT_TRUE(tabulate(s, "3", "1"));
    ASSERT_TRUE(s.press("n"));
    ASSERT_TRUE(bracket(s, "1", "4"));
    ASSERT_TRUE(tolerance(s, "2"));
    ASSERT_TRUE(s.wait_text(blanks(9) + "La raiz es 2.500000"));
    ASSERT_TRUE(s.wait_raw());
    s.send(std::string(GetParam().key) + "echo fin $?\r");
    ASSERT_TRUE(s.wait_text("fin 0"));
    ASSERT_TRUE(at_prompt(s, kShellPrompt));
    ASSERT_TRUE(s.type_line("exit"));
    EXPECT_EQ(describe_status(s.finish()), "exit 0");
}

INSTANTIATE_TEST_SUITE_P(Keys, FinalKeyAndALineForTheShell,
                         ::testing::Values(Burst{"x", "x"}, Burst{"Enter", "\r"}, Burst{"CtrlC", "\x03"}),
                         [](const auto& p) { return std::string(p.param.name); });

// --- Standard descriptors closed at start ----------------------------------

const std::string kWriteFailure(rt::messages::kWriteFailed);
const std::string kNoBracket(dialogue::ending::kNoBracket);

// Types the lines and keys of a session while the program runs; a program
// that has ended meanwhile takes no more.  A step is a line typed key by
// key and ended with Enter; a step beginning with '!' is a one-key answer,
// pressed once the program waits for it; one beginning with '^' is sent
// as it is, with no wait (Ctrl-D); one beginning with '@' waits until the
// screen shows the rest of the step.
void type_while_running(PtySession& s, const std::vector<std::string>& steps) {
    for (const std::string& step : steps) {
        if (s.ended()) return;
        if (step.starts_with("^")) {
            s.send(step.substr(1));
            continue;
        }
        if (step.starts_with("@")) {
            s.wait_or_end([&](const Screen& sc) { return sc.contains(step.substr(1)); }, step.substr(1));
            continue;
        }
        if (step.starts_with("!")) {
            if (!s.wait_or_end([&](const Screen&) { return s.raw_mode(); }, "a key wait")) return;
            s.send(step.substr(1));
            s.wait_or_end([&](const Screen&) { return !s.raw_mode(); }, "the end of the key wait");
            continue;
        }
        for (char k : step + "\r") {
            const std::size_t from = s.output().size();
            const char echo = k == '\r' ? '\n' : k;
            s.send(std::string_view(&k, 1));
            if (!s.wait_or_end([&](const Screen&) { return s.output().find(echo, from) != std::string::npos; },
                               "the echo of a typed key"))
                return;
        }
    }
}

const std::vector<std::string> kKorvenSteps = {"3", "1", "!n", "1", "4", "2", "!x"};
const std::string kKorvenScript = "3\n1\nn\n1\n4\n2\nx\n";

// A pipe holding a whole script, its writing end closed.
int script_pipe(const std::string& script) {
    int p[2];
    if (pipe2(p, O_CLOEXEC) != 0) return -1;
    if (write(p[1], script.data(), script.size()) != static_cast<ssize_t>(script.size())) ADD_FAILURE() << "pipe";
    close(p[1]);
    return p[0];
}

// The line stands on the screen now or stood on one cleared since.
bool ever_shown(const PtySession& s, const std::string& line) {
    auto has = [&](const Lines& page) { return std::find(page.begin(), page.end(), line) != page.end(); };
    if (has(s.screen().lines())) return true;
    for (const Lines& page : s.screen().erased())
        if (has(page)) return true;
    return false;
}

TEST(ClosedAtStart, StandardInputClosedReadsNothing) {
    Launch l{KORVEN1_PATH};
    l.closed_fds = {0};
    PtySession s(l);
    EXPECT_EQ(describe_status(s.finish()), "exit 1");
    EXPECT_TRUE(ever_shown(s, tab_row(" 0.000000", " 11.000000"))) << s.screen().dump();
    EXPECT_TRUE(s.screen().contains(kNoBracket)) << s.screen().dump();
    expect_same_settings(s.settings_before(), s.settings());
}

TEST(ClosedAtStart, StandardInputClosedOutputToAFile) {
    TempFile out;
    Launch l{KORVEN1_PATH};
    l.stdout_fd = out.open_for_writing();
    l.closed_fds = {0};
    PtySession s(l);
    close(l.stdout_fd);
    EXPECT_EQ(describe_status(s.finish()), "exit 1");
    EXPECT_TRUE(s.screen().contains(kNoBracket)) << s.screen().dump();
    EXPECT_FALSE(s.screen().contains("Dame")) << s.screen().dump();
    EXPECT_TRUE(out.read().starts_with("\r\n\t T A B U L A C I O N ")) << "the transcript goes to the file";
}

// Standard output closed: no file the program opens may take its place, so
// the transcript reaches neither the terminal nor anything else; the run
// ends with the write-failure message on standard error and status 1.
TEST(ClosedAtStart, StandardOutputClosedKeysTyped) {
    Launch l{KORVEN_PATH};
    l.closed_fds = {1};
    PtySession s(l);
    type_while_running(s, kKorvenSteps);
    EXPECT_EQ(describe_status(s.finish()), "exit 1");
    EXPECT_TRUE(s.screen().contains(kWriteFailure)) << s.screen().dump();
    EXPECT_FALSE(s.screen().contains("Dame")) << s.screen().dump();
    EXPECT_FALSE(s.screen().contains("T A B U L A C I O N")) << s.screen().dump();
    expect_same_settings(s.settings_before(), s.settings());
}

TEST(ClosedAtStart, StandardOutputClosedScriptFromAPipe) {
    Launch l{KORVEN_PATH};
    l.stdin_fd = script_pipe(kKorvenScript);
    l.closed_fds = {1};
    PtySession s(l);
    close(l.stdin_fd);
    EXPECT_EQ(describe_status(s.finish()), "exit 1");
    EXPECT_EQ(s.screen().lines(), (Lines{kWriteFailure})) << s.screen().dump();
}

// Standard error closed, the output in a file and the keys typed: the key's
// echo is shown on the terminal, and the fault line goes nowhere (not to
// the terminal the echo opened).
TEST(ClosedAtStart, StandardErrorClosedKeysTypedOutputToAFile) {
    TempFile out;
    Launch l{KORVEN_PATH};
    l.stdout_fd = out.open_for_writing();
    l.closed_fds = {2};
    PtySession s(l);
    close(l.stdout_fd);
    ASSERT_TRUE(s.type_line("3"));
    ASSERT_TRUE(s.type_line("1"));
    ASSERT_TRUE(s.press("n", "n"));
    ASSERT_TRUE(s.type_line("2"));
    ASSERT_TRUE(s.type_line("4"));
    EXPECT_EQ(describe_status(s.finish()), "exit 3");
    EXPECT_EQ(s.screen().lines(), (Lines{"3", "1", "n2", "4"})) << s.screen().dump();
    const std::string t = out.read();
    EXPECT_TRUE(t.starts_with("\r\n\t T A B U L A C I O N ")) << t;
    EXPECT_TRUE(t.ends_with("\r\n\t Dame el valor del limite superior b = ")) << t;
    expect_same_settings(s.settings_before(), s.settings());
}

TEST(ClosedAtStart, StandardErrorClosedScriptFromAPipe) {
    Launch l{KORVEN_PATH};
    l.stdin_fd = script_pipe("0\n1\n");
    l.closed_fds = {2};
    PtySession s(l);
    close(l.stdin_fd);
    EXPECT_EQ(describe_status(s.finish()), "exit 3");
    EXPECT_TRUE(ever_shown(s, tab_row(" 1.000000", "-1.000000"))) << s.screen().dump();
    EXPECT_FALSE(s.screen().contains("Floating point error")) << s.screen().dump();
    EXPECT_FALSE(s.screen().contains("Abnormal")) << s.screen().dump();
}

// Started with the terminating signals ignored (nohup, or a parent's
// choice), the program keeps them ignored, whatever it does to write its
// held output when one of them ends it: the run goes on to its end.
TEST(IgnoredAtStart, TerminatingSignalsStayIgnoredWithTheOutputInAFile) {
    TempFile out;
    Launch l{KORVEN_PATH};
    l.stdout_fd = out.open_for_writing();
    l.ignored_signals = {SIGHUP, SIGTERM, SIGINT, SIGQUIT};
    PtySession s(l);
    close(l.stdout_fd);
    ASSERT_TRUE(s.type_line("3"));
    ASSERT_TRUE(s.type_line("1"));
    ASSERT_TRUE(s.press("n", "n"));  // now the program runs for sure
    for (int sig : l.ignored_signals) ASSERT_EQ(kill(s.pid(), sig), 0);
    type_while_running(s, {"1", "4", "2", "!x"});
    EXPECT_EQ(describe_status(s.finish()), "exit 0");
    EXPECT_TRUE(out.read().ends_with("\r\n\r\n\t La raiz es 2.500000 "));
}

// --- The end of a run at a terminal ---------------------------------------------

struct EndCase {
    const char* name;
    const char* program;
    std::vector<std::string> steps;  // as for type_while_running
    const char* status;
    std::string last_line;  // the last line with text on the screen
    int signal = 0;         // sent once the steps are typed and a key is awaited
};

void PrintTo(const EndCase& c, std::ostream* os) { *os << c.name; }

class EndOfARunAtTheTerminal : public ::testing::TestWithParam<EndCase> {};

// However the run ends, the shell's prompt that follows starts on a line of
// its own: the cursor is left at the start of a line.
TEST_P(EndOfARunAtTheTerminal, LeavesTheCursorAtTheStartOfALine) {
    const EndCase& c = GetParam();
    PtySession s({c.program});
    ASSERT_TRUE(at_prompt(s, kStartPrompt));
    type_while_running(s, c.steps);
    if (c.signal != 0) {
        ASSERT_TRUE(s.wait_raw());
        ASSERT_EQ(kill(s.pid(), c.signal), 0);
    }
    EXPECT_EQ(describe_status(s.finish()), c.status);
    EXPECT_EQ(s.screen().col(), 0) << s.screen().dump();
    ASSERT_FALSE(s.screen().lines().empty());
    EXPECT_EQ(s.screen().lines().back(), c.last_line) << s.screen().dump();
    expect_same_settings(s.settings_before(), s.settings());
}

INSTANTIATE_TEST_SUITE_P(
    Ends, EndOfARunAtTheTerminal,
    ::testing::Values(
        EndCase{"Root", KORVEN_PATH, kKorvenSteps, "exit 0", "         La raiz es 2.500000"},
        EndCase{"Singularity",
                KORVEN_PATH,
                {"3", "1", "!n", "1", "4", "0.1", "! "},
                "exit 0",
                "                 FUNCIÓN  CON  UNA  SINGULARIDAD"},
        EndCase{"Fault", KORVEN_PATH, {"0", "1"}, "exit 3", "Abnormal program termination"},
        EndCase{"EndOfInput", KORVEN_PATH, {"^\x04", "!n"}, "exit 1", std::string(dialogue::ending::kInputEnded)},
        // Ended by a signal: at a key prompt, and by Ctrl-C while a number is typed.
        EndCase{"SigtermAtTheQuestion", KORVEN1_PATH, {"18", "1"}, "signal 15 (Terminated)", rtrim(kQuestion), SIGTERM},
        EndCase{"SighupAtTheFinalKey",
                KORVEN_PATH,
                {"3", "1", "!n", "1", "4", "2"},
                "signal 1 (Hangup)",
                blanks(9) + "La raiz es 2.500000",
                SIGHUP},
        EndCase{"CtrlCAtANumber",
                KORVEN1_PATH,
                {"18", "1", "!n", "@" + rtrim(kLowerPrompt), "^\x03"},
                "signal 2 (Interrupt)",
                kLowerPrompt + "^C"}),
    [](const auto& p) { return std::string(p.param.name); });

// --- A terminal stopped with Ctrl-S ------------------------------------------

// The process waits inside a write() to standard output.
bool blocked_writing_stdout(pid_t pid) {
    std::istringstream call(proc_file(pid, "syscall"));
    long number = -1;
    std::string fd;
    call >> number >> fd;
    return number == SYS_write && fd == "0x1";
}

// Output stopped with Ctrl-S while the program writes its second table:
// its write waits.  One SIGTERM still ends the run (the write is given up),
// and the terminal's settings come back.
TEST(StoppedTerminal, OneSignalEndsARunWhoseWriteWaits) {
    PtySession s({KORVEN1_PATH});
    ASSERT_TRUE(tabulate(s, "18", "1"));
    ASSERT_TRUE(s.press("s", "s"));
    ASSERT_TRUE(at_prompt(s, kStartPrompt));
    ASSERT_TRUE(s.type_line("18"));
    ASSERT_TRUE(at_prompt(s, kSpacingPrompt));
    s.send("\x13");  // Ctrl-S: the terminal stops its output
    s.send("1\r");
    const auto start = std::chrono::steady_clock::now();
    while (!blocked_writing_stdout(s.pid())) {
        ASSERT_LT(std::chrono::steady_clock::now() - start, kHangGuard) << "the program never waited in a write";
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ASSERT_EQ(kill(s.pid(), SIGTERM), 0);
    EXPECT_EQ(describe_status(s.finish()), "signal 15 (Terminated)");
    expect_same_settings(s.settings_before(), s.settings());
}

// --- A terminal that hangs up -------------------------------------------------

enum class HangUpAt { number_prompt, key_prompt, blocked_write };

struct HangUpCase {
    const char* name;
    HangUpAt at;
};

void PrintTo(const HangUpCase& c, std::ostream* os) { *os << c.name; }

class HungUpTerminal : public ::testing::TestWithParam<HangUpCase> {};

// The program runs under a shell that traps SIGHUP, as a login shell with
// a trap does: the kernel's SIGHUP for the hang-up goes to the shell, and
// the program learns of it only when its next read or write of the
// terminal fails.  The run ends by SIGHUP all the same (status 129), not
// with the write-failure status.
TEST_P(HungUpTerminal, EndsTheRunBySighupWhereverTheProgramLearnsOfIt) {
    const HangUpCase& c = GetParam();
    TempFile status;
    PtySession s({"/bin/sh", {"-c", "trap : HUP; \"$1\"; echo $? > \"$2\"", "sh", KORVEN1_PATH, status.path()}});
    const pid_t program = wait_child(s.pid());
    ASSERT_GT(program, 0);
    if (c.at == HangUpAt::number_prompt) {
        ASSERT_TRUE(at_prompt(s, kStartPrompt));
    } else if (c.at == HangUpAt::key_prompt) {
        ASSERT_TRUE(tabulate(s, "18", "1"));
        ASSERT_TRUE(s.wait_raw());
    } else {
        ASSERT_TRUE(tabulate(s, "18", "1"));
        ASSERT_TRUE(s.press("s", "s"));
        ASSERT_TRUE(at_prompt(s, kStartPrompt));
        ASSERT_TRUE(s.type_line("18"));
        ASSERT_TRUE(at_prompt(s, kSpacingPrompt));
        s.send("\x13");  // Ctrl-S: the next table's write waits
        s.send("1\r");
        const auto start = std::chrono::steady_clock::now();
        while (!blocked_writing_stdout(program)) {
            ASSERT_LT(std::chrono::steady_clock::now() - start, kHangGuard) << "the program never waited in a write";
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
    s.hang_up();
    EXPECT_EQ(describe_status(s.finish()), "exit 0") << "the shell itself";
    EXPECT_EQ(status.read(), "129\n") << "the program's status, as the shell saw it";
}

INSTANTIATE_TEST_SUITE_P(Where, HungUpTerminal,
                         ::testing::Values(HangUpCase{"AtANumberPrompt", HangUpAt::number_prompt},
                                           HangUpCase{"AtAKeyPrompt", HangUpAt::key_prompt},
                                           HangUpCase{"WhileAWriteWaits", HangUpAt::blocked_write}),
                         [](const auto& p) { return std::string(p.param.name); });

// --- A terminal left non-blocking -------------------------------------------------

// A parent may leave the terminal non-blocking: a read that finds no key or
// line yet, and a write that finds the terminal busy, wait; neither is the
// end of input or a failed write.
TEST(NonBlockingTerminal, TheSessionRunsAsOnAnyTerminal) {
    Launch l{KORVEN_PATH};
    l.nonblocking_terminal = true;
    PtySession s(l);
    ASSERT_TRUE(tabulate(s, "3", "1"));
    ASSERT_TRUE(s.press("n"));
    ASSERT_TRUE(bracket(s, "1", "4"));
    ASSERT_TRUE(tolerance(s, "2"));
    ASSERT_TRUE(s.wait_text(blanks(9) + "La raiz es 2.500000"));
    ASSERT_TRUE(s.press("x"));
    EXPECT_EQ(describe_status(s.finish()), "exit 0");
    expect_same_settings(s.settings_before(), s.settings());
}

// --- A terminal without line editing -----------------------------------------

struct NoLinesCase {
    const char* name;
    cc_t time;     // VTIME with VMIN 0: a read gives nothing after time/10 s
    bool hang_up;  // the terminal goes away at the first prompt
};

void PrintTo(const NoLinesCase& c, std::ostream* os) { *os << c.name; }

class TerminalWithoutLineEditing : public ::testing::TestWithParam<NoLinesCase> {};

// With "stty -icanon min 0 time N" a read of the terminal may give no byte:
// that is no end of input, and the prompts wait for what is typed.  A
// hang-up still ends the run.
TEST_P(TerminalWithoutLineEditing, ReadsThatGiveNothingWaitForInput) {
    const NoLinesCase& c = GetParam();
    Launch l{KORVEN_PATH};
    l.terminal_setup = [&c](termios& t) {
        t.c_lflag &= ~static_cast<tcflag_t>(ICANON);
        t.c_cc[VMIN] = 0;
        t.c_cc[VTIME] = c.time;
    };
    PtySession s(l);
    ASSERT_TRUE(at_prompt(s, kStartPrompt));
    if (c.hang_up) {
        s.hang_up();
        const int status = s.finish();
        EXPECT_TRUE((WIFEXITED(status) && WEXITSTATUS(status) == 1) ||
                    (WIFSIGNALED(status) && WTERMSIG(status) == SIGHUP))
            << describe_status(status);
        return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100 * (c.time + 1)));  // reads that time out meanwhile
    ASSERT_TRUE(s.type_line("3"));
    ASSERT_TRUE(at_prompt(s, kSpacingPrompt));
    ASSERT_TRUE(s.type_line("1"));
    ASSERT_TRUE(at_prompt(s, kQuestion));
    // The terminal is never canonical here, so the keys are sent without
    // waiting for raw mode.
    s.send("n");
    ASSERT_TRUE(bracket(s, "1", "4"));
    ASSERT_TRUE(tolerance(s, "2"));
    ASSERT_TRUE(s.wait_text(blanks(9) + "La raiz es 2.500000"));
    s.send("x");
    EXPECT_EQ(describe_status(s.finish()), "exit 0");
    expect_same_settings(s.settings_before(), s.settings());
}

INSTANTIATE_TEST_SUITE_P(Settings, TerminalWithoutLineEditing,
                         ::testing::Values(NoLinesCase{"MinZeroTimeZero", 0, false},
                                           NoLinesCase{"MinZeroHalfASecond", 5, false}, NoLinesCase{"HangUp", 0, true}),
                         [](const auto& p) { return std::string(p.param.name); });

// --- A terminal without cursor control ----------------------------------------

// TERM=dumb: no escape sequence is sent, so clearing the screen writes
// nothing; the dialogue itself is the same.
TEST(DumbTerminal, GetsNoEscapeSequence) {
    Launch l{KORVEN_PATH};
    l.term = "dumb";
    PtySession s(l);
    ASSERT_TRUE(s.wait_text(rtrim(kStartPrompt)));
    type_while_running(s, kKorvenSteps);
    EXPECT_EQ(describe_status(s.finish()), "exit 0");
    EXPECT_EQ(s.output().find('\x1b'), std::string::npos) << s.screen().dump();
    EXPECT_TRUE(s.screen().contains("La raiz es 2.500000")) << s.screen().dump();
    EXPECT_TRUE(s.screen().unknown().empty()) << s.screen().dump();
}

}  // namespace
}  // namespace pty_test
