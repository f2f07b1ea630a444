// The terminal is left as the program found it, however the run ends.
#include <gtest/gtest.h>

#include <csignal>
#include <ostream>

#include <sys/wait.h>

#include "dialogue_steps.h"

namespace pty_test {
namespace {

void expect_canonical_with_echo(const termios& t) {
    EXPECT_TRUE(t.c_lflag & ICANON) << "the terminal is left without line editing";
    EXPECT_TRUE(t.c_lflag & ECHO) << "the terminal is left without echo";
    EXPECT_TRUE(t.c_lflag & ISIG) << "the terminal is left without Ctrl-C";
}

// The settings are read on the master side before the program starts and
// after it has ended; a program that changes them and exits must show.
TEST(Harness, SeesSettingsThatAProgramLeavesChanged) {
    PtySession s({"/bin/sh", {"-c", "stty -icanon -echo"}});
    EXPECT_EQ(describe_status(s.finish()), "exit 0");
    EXPECT_TRUE(s.settings_before().c_lflag & ICANON);
    EXPECT_FALSE(s.settings().c_lflag & ICANON);
    EXPECT_FALSE(s.settings().c_lflag & ECHO);
}

// A floating-point fault during the tabulation: the rows before it, the
// fault line and the termination line, exit status 3.
TEST(Settings, SameAfterAFloatingPointFault) {
    PtySession s({KORVEN_PATH});
    ASSERT_TRUE(at_prompt(s, kStartPrompt));
    ASSERT_TRUE(s.type_line("0"));
    ASSERT_TRUE(at_prompt(s, kSpacingPrompt));
    ASSERT_TRUE(s.type_line("1"));
    EXPECT_EQ(describe_status(s.finish()), "exit 3");
    // Standard error is the terminal too: the fault line follows the last
    // row on its line.
    Lines screen = around({"", kStartPrompt + "0", "", kSpacingPrompt + "1", "", kColumns},
                          tab_rows(known::k_from_0_to_the_pole), "Abnormal program termination");
    screen[screen.size() - 2] += " Floating point error: Divide by 0.";
    EXPECT_EQ(s.screen().lines(), screen);
    expect_same_settings(s.settings_before(), s.settings());
}

// Math-error lines of the power function, one per evaluation, then the
// run goes on to its normal end.
TEST(Settings, SameAfterMathErrorLines) {
    PtySession s({KORVEN1_PATH});
    ASSERT_TRUE(tabulate(s, "1e16", "1"));
    const std::string text = s.screen().text();
    std::size_t errors = 0, nans = 0;
    for (std::size_t p = 0; (p = text.find("pow: OVERFLOW error", p)) != std::string::npos; ++p) ++errors;
    for (std::size_t p = 0; (p = text.find(" +NAN", p)) != std::string::npos; ++p) ++nans;
    EXPECT_EQ(errors, 10u) << s.screen().dump();
    EXPECT_EQ(nans, 10u) << s.screen().dump();
    ASSERT_TRUE(s.press("n"));
    ASSERT_TRUE(bracket(s, "20", "21"));
    ASSERT_TRUE(tolerance(s, "0.0001"));
    ASSERT_TRUE(s.wait_text("La raiz es 20.146484"));
    ASSERT_TRUE(s.press("x"));
    EXPECT_EQ(describe_status(s.finish()), "exit 0");
    expect_same_settings(s.settings_before(), s.settings());
}

struct SignalCase {
    const char* name;
    int signal;
    bool at_final_key;  // else at the repeat question
};

void PrintTo(const SignalCase& c, std::ostream* os) { *os << c.name; }

class SignalDuringKeyWait : public ::testing::TestWithParam<SignalCase> {};

// The signal arrives while the program holds the terminal in raw mode for
// one key; it must put the settings back and then die by that signal.
TEST_P(SignalDuringKeyWait, RestoresTheTerminalAndDiesByTheSignal) {
    const SignalCase& c = GetParam();
    PtySession s({KORVEN_PATH});
    ASSERT_TRUE(tabulate(s, "3", "1"));
    if (c.at_final_key) {
        ASSERT_TRUE(korven_quick_root(s));
    }
    ASSERT_TRUE(s.wait_raw());
    const termios raw = s.settings();
    EXPECT_FALSE(raw.c_lflag & ICANON);
    EXPECT_FALSE(raw.c_lflag & ECHO);
    ASSERT_EQ(kill(s.pid(), c.signal), 0);
    const int status = s.finish();
    ASSERT_TRUE(WIFSIGNALED(status)) << describe_status(status);
    EXPECT_EQ(WTERMSIG(status), c.signal) << describe_status(status);
    expect_canonical_with_echo(s.settings());
    expect_same_settings(s.settings_before(), s.settings());
}

INSTANTIATE_TEST_SUITE_P(
    Signals, SignalDuringKeyWait,
    ::testing::Values(
        SignalCase{"SigtermAtTheQuestion", SIGTERM, false}, SignalCase{"SighupAtTheQuestion", SIGHUP, false},
        SignalCase{"SigquitAtTheQuestion", SIGQUIT, false}, SignalCase{"SigintAtTheQuestion", SIGINT, false},
        SignalCase{"SigtermAtTheFinalKey", SIGTERM, true}, SignalCase{"SighupAtTheFinalKey", SIGHUP, true},
        // Beyond the three a terminal program is expected to
        // handle: any signal that ends the run must not leave
        // the terminal raw either.
        SignalCase{"SigalrmAtTheQuestion", SIGALRM, false}, SignalCase{"Sigusr1AtTheQuestion", SIGUSR1, false},
        // Signals that dump core, sent from outside.
        SignalCase{"SigabrtAtTheQuestion", SIGABRT, false}, SignalCase{"SigsegvAtTheQuestion", SIGSEGV, false},
        SignalCase{"SigbusAtTheQuestion", SIGBUS, false}, SignalCase{"SigfpeAtTheQuestion", SIGFPE, false},
        SignalCase{"SigillAtTheQuestion", SIGILL, false}, SignalCase{"SigtrapAtTheQuestion", SIGTRAP, false},
        SignalCase{"SigsysAtTheQuestion", SIGSYS, false}, SignalCase{"SigsegvAtTheFinalKey", SIGSEGV, true},
        // Real-time signals end a process by default too.
        SignalCase{"FirstRealTimeAtTheQuestion", SIGRTMIN, false},
        SignalCase{"SecondRealTimeAtTheQuestion", SIGRTMIN + 1, false},
        SignalCase{"LastRealTimeAtTheFinalKey", SIGRTMAX, true}),
    [](const auto& p) { return std::string(p.param.name); });

// Started under nohup, the program has SIGHUP ignored: a hang-up signal
// while it waits for a key must not end it, as it would not end it at any
// other moment of the run.
TEST(Settings, IgnoredHangupStaysIgnoredWhileAKeyIsAwaited) {
    Launch l{KORVEN_PATH};
    l.ignored_signals = {SIGHUP};
    PtySession s(l);
    ASSERT_TRUE(tabulate(s, "3", "1"));
    ASSERT_TRUE(s.wait_raw());
    ASSERT_EQ(kill(s.pid(), SIGHUP), 0);
    ASSERT_TRUE(s.press("n"));
    if (!at_prompt(s, kLowerPrompt))
        FAIL() << "SIGHUP ended the run although it was ignored: " << describe_status(s.finish());
    ASSERT_EQ(kill(s.pid(), SIGHUP), 0);
    ASSERT_TRUE(s.type_line("1"));
    ASSERT_TRUE(at_prompt(s, kUpperPrompt));
    ASSERT_TRUE(s.type_line("4"));
    ASSERT_TRUE(tolerance(s, "2"));
    ASSERT_TRUE(s.wait_text("La raiz es 2.500000"));
    ASSERT_TRUE(s.press("x"));
    EXPECT_EQ(describe_status(s.finish()), "exit 0");
    expect_same_settings(s.settings_before(), s.settings());
}

// Settings that are not the kernel's defaults (a person's own stty) are put
// back as they were, not replaced by some standard "sane" state.
TEST(Settings, PersonalSettingsComeBackAsTheyWere) {
    for (const bool by_signal : {false, true}) {
        SCOPED_TRACE(by_signal ? "ended by SIGTERM at the question" : "normal end");
        Launch l{KORVEN_PATH};
        l.terminal_setup = [](termios& t) {
            t.c_lflag &= ~static_cast<tcflag_t>(ECHOCTL | ECHOKE | IEXTEN);
            t.c_lflag |= TOSTOP;
            t.c_iflag |= IXANY | IMAXBEL;
            t.c_iflag &= ~static_cast<tcflag_t>(IUTF8);
            t.c_cc[VERASE] = 0x08;
            t.c_cc[VKILL] = 0x18;
            t.c_cc[VQUIT] = 0x1F;
            t.c_cc[VTIME] = 3;
        };
        PtySession s(l);
        ASSERT_TRUE(tabulate(s, "3", "1"));
        if (by_signal) {
            ASSERT_TRUE(s.wait_raw());
            ASSERT_EQ(kill(s.pid(), SIGTERM), 0);
            EXPECT_EQ(describe_status(s.finish()), "signal 15 (Terminated)");
        } else {
            ASSERT_TRUE(korven_quick_root(s));
            ASSERT_TRUE(s.press("x"));
            EXPECT_EQ(describe_status(s.finish()), "exit 0");
        }
        expect_same_settings(s.settings_before(), s.settings());
        EXPECT_EQ(s.settings().c_cc[VERASE], 0x08);
    }
}

struct HangUpCase {
    const char* name;
    bool nohup;  // SIGHUP ignored from the start
    int where;   // 0: a number prompt, 1: the repeat question, 2: the final key
};

void PrintTo(const HangUpCase& c, std::ostream* os) { *os << c.name; }

class TerminalHangsUp : public ::testing::TestWithParam<HangUpCase> {};

// The terminal goes away (its window is closed) in the middle of a run.
// The program dies by SIGHUP, or finds no more input and ends by itself
// with status 0 or 1 (always so under nohup); it never keeps running on a
// terminal that is gone, nor dies by any other signal.
TEST_P(TerminalHangsUp, TheRunEndsEitherWay) {
    const HangUpCase& c = GetParam();
    Launch l{KORVEN_PATH};
    if (c.nohup) l.ignored_signals = {SIGHUP};
    PtySession s(l);
    if (c.where == 0) {
        ASSERT_TRUE(at_prompt(s, kStartPrompt));
    } else {
        ASSERT_TRUE(tabulate(s, "3", "1"));
        if (c.where == 2) {
            ASSERT_TRUE(korven_quick_root(s));
        }
        ASSERT_TRUE(s.wait_raw());
    }
    s.hang_up();
    const int status = s.finish();
    ASSERT_NE(status, -1);
    // The kernel wakes the reader with end of input and signals SIGHUP in
    // one go, so without nohup the run may also end by itself first.
    const bool ended_by_itself = WIFEXITED(status) && WEXITSTATUS(status) <= 1;
    const bool hung_up = WIFSIGNALED(status) && WTERMSIG(status) == SIGHUP;
    if (c.nohup)
        EXPECT_TRUE(ended_by_itself) << describe_status(status);
    else
        EXPECT_TRUE(ended_by_itself || hung_up) << describe_status(status);
}

INSTANTIATE_TEST_SUITE_P(Moments, TerminalHangsUp,
                         ::testing::Values(HangUpCase{"AtANumber", false, 0}, HangUpCase{"AtTheQuestion", false, 1},
                                           HangUpCase{"AtTheFinalKey", false, 2}, HangUpCase{"NohupAtANumber", true, 0},
                                           HangUpCase{"NohupAtTheQuestion", true, 1},
                                           HangUpCase{"NohupAtTheFinalKey", true, 2}),
                         [](const auto& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace pty_test
