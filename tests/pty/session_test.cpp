// Whole sessions typed key by key at a terminal, with the screen read back
// after each step as a person sees it.
#include <gtest/gtest.h>

#include <csignal>
#include <ostream>

#include <sys/wait.h>

#include "dialogue_steps.h"

namespace pty_test {
namespace {

Lines with_last(Lines l, const std::string& last) {
    l.back() = last;
    return l;
}

TEST(TypedSession, Korven1FromTheTitleToTheRootAndTheFinalKey) {
    PtySession s({KORVEN1_PATH});

    // The title is written and cleared away at once: the first prompt
    // stands alone on the screen.
    ASSERT_TRUE(at_prompt(s, kStartPrompt));
    EXPECT_EQ(s.screen().lines(), (Lines{"", rtrim(kStartPrompt)}));
    ASSERT_GE(s.screen().erased().size(), 2u);
    EXPECT_EQ(s.screen().erased()[1], (Lines{"", blanks(9) + "T A B U L A C I O N"}));

    ASSERT_TRUE(s.type_line("18"));
    ASSERT_TRUE(at_prompt(s, kSpacingPrompt));
    ASSERT_TRUE(s.type_line("1"));
    ASSERT_TRUE(at_prompt(s, kQuestion));
    EXPECT_EQ(s.screen().lines(), tabulation_18_1());

    ASSERT_TRUE(s.press("n"));
    ASSERT_TRUE(at_prompt(s, kLowerPrompt));
    EXPECT_EQ(s.screen().erased().back(), with_last(tabulation_18_1(), kQuestion + "n"));
    EXPECT_EQ(s.screen().lines(), (Lines{"", rtrim(kLowerPrompt)}));

    ASSERT_TRUE(s.type_line("20"));
    ASSERT_TRUE(at_prompt(s, kUpperPrompt));
    ASSERT_TRUE(s.type_line("21"));
    ASSERT_TRUE(at_prompt(s, kTolPrompt));
    EXPECT_EQ(s.screen().lines(), (Lines{"", kLowerPrompt + "20", "", kUpperPrompt + "21", "", rtrim(kTolPrompt)}));

    ASSERT_TRUE(s.type_line("0.0001"));
    ASSERT_TRUE(at_prompt(s, blanks(9) + "La raiz es 20.146484 "));
    EXPECT_EQ(s.screen().erased().back(),
              (Lines{"", kLowerPrompt + "20", "", kUpperPrompt + "21", "", kTolPrompt + "0.0001"}));
    EXPECT_EQ(s.screen().lines(), korven1_bisection_20_21());

    // Any key ends the run; it is not echoed and the screen stays.
    ASSERT_TRUE(s.press("x"));
    const int status = s.finish();
    EXPECT_EQ(describe_status(status), "exit 0");
    EXPECT_EQ(s.screen().lines(), korven1_bisection_20_21());
    EXPECT_TRUE(s.screen().unknown().empty()) << s.screen().dump();
    expect_same_settings(s.settings_before(), s.settings());
}

TEST(TypedSession, KorvenClosesOnThePoleAndShowsTheSingularityInUtf8) {
    PtySession s({KORVEN_PATH});
    ASSERT_TRUE(tabulate(s, "3", "1"));
    EXPECT_EQ(s.screen().lines(), around({"", kStartPrompt + "3", "", kSpacingPrompt + "1", "", kColumns},
                                         korven_rows_3_1(), rtrim(kQuestion)));
    ASSERT_TRUE(s.press("n"));
    ASSERT_TRUE(bracket(s, "1", "4"));
    ASSERT_TRUE(tolerance(s, "0.1"));
    const std::string verdict = blanks(17) + "FUNCIÓN  CON  UNA  SINGULARIDAD";
    ASSERT_TRUE(at_prompt(s, verdict));
    EXPECT_EQ(s.screen().lines(), last_screen("1.000000", "4.000000", "0.100000", known::k_steps_1_4, verdict));
    ASSERT_TRUE(s.press(" "));
    EXPECT_EQ(describe_status(s.finish()), "exit 0");
    EXPECT_TRUE(s.screen().unknown().empty()) << s.screen().dump();
    expect_same_settings(s.settings_before(), s.settings());
}

// The answer is one key, taken without Enter and echoed; the Enter that
// ended the spacing is not taken for it (else the bracket prompts would
// follow at once).  "s" and "S" both repeat.
TEST(RepeatQuestion, SAndCapitalSRepeatWithoutEnter) {
    PtySession s({KORVEN1_PATH});
    ASSERT_TRUE(tabulate(s, "18", "1"));
    ASSERT_TRUE(s.press("s"));
    ASSERT_TRUE(at_prompt(s, kStartPrompt));
    EXPECT_EQ(s.screen().erased().back(), with_last(tabulation_18_1(), kQuestion + "s"));
    EXPECT_EQ(s.screen().lines(), (Lines{"", rtrim(kStartPrompt)}));

    ASSERT_TRUE(s.type_line("0"));
    ASSERT_TRUE(at_prompt(s, kSpacingPrompt));
    ASSERT_TRUE(s.type_line("0.5"));
    ASSERT_TRUE(at_prompt(s, kQuestion));
    EXPECT_EQ(s.screen().line(6), tab_row(" 0.000000", " 11.000000"));
    EXPECT_EQ(s.screen().line(15), tab_row(" 4.500000", " 7.794435"));
    ASSERT_TRUE(s.press("S"));
    ASSERT_TRUE(at_prompt(s, kStartPrompt));
    EXPECT_EQ(s.screen().erased().back().back(), kQuestion + "S");

    ASSERT_TRUE(tabulate(s, "20", "1"));
    EXPECT_EQ(s.screen().line(6), tab_row(" 20.000000", " 0.166531"));
    ASSERT_TRUE(s.press("n"));
    ASSERT_TRUE(at_prompt(s, kLowerPrompt));
}

// What follows a number on its typed line stays for the next read: both
// numbers typed on one line give the table at once, and the new line left
// behind answers nothing at the repeat question, which waits for a key.
TEST(RepeatQuestion, TwoNumbersOnOneLineAndTheLeftoverNewLineAnswerNothing) {
    PtySession s({KORVEN1_PATH});
    ASSERT_TRUE(at_prompt(s, kStartPrompt));
    ASSERT_TRUE(s.type_line("18 1"));
    ASSERT_TRUE(at_prompt(s, kQuestion));
    const Lines screen = s.screen().lines();
    ASSERT_EQ(screen.size(), 16u) << s.screen().dump();
    EXPECT_EQ(screen[1], kStartPrompt + "18 1");
    EXPECT_EQ(screen[3], rtrim(kSpacingPrompt));
    EXPECT_EQ(screen[4], kColumns);
    EXPECT_EQ(screen[5], tab_row(" 18.000000", " 1.436018"));
    ASSERT_TRUE(s.press("s"));
    ASSERT_TRUE(at_prompt(s, kStartPrompt));
}

struct OtherKey {
    const char* name;
    const char* bytes;  // as the terminal sends the key
    const char* echo;   // what stands after the question afterwards
};

void PrintTo(const OtherKey& c, std::ostream* os) { *os << c.name; }

class KeysThatEndTheTabulation : public ::testing::TestWithParam<OtherKey> {};

// Every key but s and S ends the tabulation.  Keys that send several bytes
// are taken whole: none of their bytes is left to spoil the number reads
// that follow (the bracket is read at the first attempt) or shows on the
// screen.
TEST_P(KeysThatEndTheTabulation, GoOnToTheBracketWithNothingLeftBehind) {
    const OtherKey& k = GetParam();
    PtySession s({KORVEN1_PATH});
    ASSERT_TRUE(tabulate(s, "18", "1"));
    ASSERT_TRUE(s.press(k.bytes));
    ASSERT_TRUE(at_prompt(s, kLowerPrompt));
    EXPECT_EQ(s.screen().erased().back().back(), rtrim(kQuestion + k.echo));
    ASSERT_TRUE(s.type_line("20"));
    ASSERT_TRUE(at_prompt(s, kUpperPrompt));
    ASSERT_TRUE(s.type_line("21"));
    ASSERT_TRUE(at_prompt(s, kTolPrompt));
    EXPECT_EQ(s.screen().lines(), (Lines{"", kLowerPrompt + "20", "", kUpperPrompt + "21", "", rtrim(kTolPrompt)}));
    ASSERT_TRUE(s.type_line("0.0001"));
    ASSERT_TRUE(s.wait_text("La raiz es 20.146484"));
    ASSERT_TRUE(s.press("\r"));
    EXPECT_EQ(describe_status(s.finish()), "exit 0");
    EXPECT_TRUE(s.screen().unknown().empty()) << s.screen().dump();
    expect_same_settings(s.settings_before(), s.settings());
}

INSTANTIATE_TEST_SUITE_P(Keys, KeysThatEndTheTabulation,
                         ::testing::Values(OtherKey{"n", "n", "n"}, OtherKey{"CapitalN", "N", "N"},
                                           OtherKey{"Enter", "\r", ""}, OtherKey{"Space", " ", ""},
                                           OtherKey{"Escape", "\x1b", ""},
                                           OtherKey{"CtrlC", "\x03", ""},          // read as the byte 3, no signal
                                           OtherKey{"CtrlBackslash", "\x1c", ""},  // no SIGQUIT either
                                           OtherKey{"CtrlZ", "\x1a", ""},          // nor a suspension
                                           OtherKey{"CtrlS", "\x13", ""},          // nor a stop of the output
                                           OtherKey{"ArrowUp", "\x1b[A", ""}, OtherKey{"ArrowRight", "\x1b[C", ""},
                                           OtherKey{"F1", "\x1bOP", ""}, OtherKey{"F5", "\x1b[15~", ""},
                                           OtherKey{"Utf8Letter", "\xc3\xb1", "\xc3\xb1"}),
                         [](const auto& p) { return std::string(p.param.name); });

// Ctrl-C at the one-key prompts is a key; the run goes on and ends with
// status 0, also when Ctrl-C is the final key.
TEST(CtrlC, IsAKeyAtTheRepeatQuestionAndAtTheFinalKey) {
    PtySession s({KORVEN_PATH});
    ASSERT_TRUE(tabulate(s, "3", "1"));
    ASSERT_TRUE(korven_quick_root(s, "\x03"));
    ASSERT_TRUE(s.press("\x03"));
    EXPECT_EQ(describe_status(s.finish()), "exit 0");
    EXPECT_FALSE(s.screen().contains("^C")) << s.screen().dump();
    expect_same_settings(s.settings_before(), s.settings());
}

struct Interrupted {
    const char* name;
    const char* program;
    bool to_tolerance;  // interrupt at the tolerance prompt, else at the first
};

void PrintTo(const Interrupted& c, std::ostream* os) { *os << c.name; }

class CtrlCWhileTypingANumber : public ::testing::TestWithParam<Interrupted> {};

TEST_P(CtrlCWhileTypingANumber, EndsTheRunThroughTheDefaultSigint) {
    const Interrupted& c = GetParam();
    PtySession s({c.program});
    if (c.to_tolerance) {
        ASSERT_TRUE(tabulate(s, "3", "1"));
        ASSERT_TRUE(s.press("n"));
        ASSERT_TRUE(bracket(s, "1", "4"));
        ASSERT_TRUE(at_prompt(s, kTolPrompt));
    } else {
        ASSERT_TRUE(at_prompt(s, kStartPrompt));
    }
    const std::size_t from = s.output().size();
    s.send("1");
    s.send("2");
    ASSERT_TRUE(s.wait_until([&](const Screen&) { return s.output().find("12", from) != std::string::npos; },
                             "the echo of 12"));
    s.send("\x03");
    const int status = s.finish();
    ASSERT_TRUE(WIFSIGNALED(status)) << describe_status(status);
    EXPECT_EQ(WTERMSIG(status), SIGINT) << describe_status(status);
    expect_same_settings(s.settings_before(), s.settings());
}

INSTANTIATE_TEST_SUITE_P(Prompts, CtrlCWhileTypingANumber,
                         ::testing::Values(Interrupted{"Korven1AtTheStart", KORVEN1_PATH, false},
                                           Interrupted{"KorvenAtTheTolerance", KORVEN_PATH, true}),
                         [](const auto& p) { return std::string(p.param.name); });

// Ctrl-D at the start prompt ends input: the spacing is not waited for, the
// table is made from the start values, the key still comes from the
// keyboard, and the first bracket attempt finds nothing more to read: the
// program ends with status 1 and a message after the two prompts.
TEST(CtrlD, AtTheStartPromptEndsInputAndTheRunEndsAtTheBracket) {
    PtySession s({KORVEN1_PATH});
    ASSERT_TRUE(at_prompt(s, kStartPrompt));
    s.send("\x04");
    ASSERT_TRUE(
        s.wait_until([](const Screen& sc) { return sc.line(sc.row()) == rtrim(kQuestion); }, "the repeat question"));
    EXPECT_EQ(s.screen().line(1), rtrim(kStartPrompt));
    EXPECT_EQ(s.screen().line(2), rtrim(kSpacingPrompt));
    EXPECT_EQ(s.screen().line(4), tab_row(" 0.000000", " 11.000000"));
    EXPECT_EQ(s.screen().line(13), tab_row(" 0.000000", " 11.000000"));
    ASSERT_TRUE(s.press("n"));
    const int status = s.finish();
    EXPECT_EQ(describe_status(status), "exit 1");
    const std::string text = s.screen().text();
    const std::size_t upper = text.find(rtrim(kUpperPrompt));
    ASSERT_NE(upper, std::string::npos) << s.screen().dump();
    EXPECT_NE(text.find(rtrim(kLowerPrompt)), std::string::npos) << s.screen().dump();
    EXPECT_NE(text.find_first_not_of(" \n", upper + rtrim(kUpperPrompt).size()), std::string::npos)
        << "no message after the bracket prompts\n"
        << s.screen().dump();
    expect_same_settings(s.settings_before(), s.settings());
}

// Ctrl-D at the tolerance prompt leaves the tolerance at 0: the bisection
// runs until the bracket can no longer be halved, gives the root, and the
// final key is still read from the keyboard.
TEST(CtrlD, AtTheTolerancePromptLeavesItZeroAndTheRunEndsByItself) {
    PtySession s({KORVEN1_PATH});
    ASSERT_TRUE(tabulate(s, "18", "1"));
    ASSERT_TRUE(s.press("n"));
    ASSERT_TRUE(bracket(s, "20", "21"));
    ASSERT_TRUE(at_prompt(s, kTolPrompt));
    s.send("\x04");
    ASSERT_TRUE(s.wait_text(blanks(9) + "La raiz es 20.146391"));
    // Forty-eight rows: the top of the screen has scrolled away.
    EXPECT_NE(s.output().find("Tolerancia = 0.000000"), std::string::npos);
    EXPECT_EQ(s.screen().line(Screen::kRows - 1), blanks(9) + "La raiz es 20.146391");
    EXPECT_EQ(s.screen().line(Screen::kRows - 3).substr(0, 4), " 48 ");
    ASSERT_TRUE(s.press("q"));
    EXPECT_EQ(describe_status(s.finish()), "exit 0");
    expect_same_settings(s.settings_before(), s.settings());
}

}  // namespace
}  // namespace pty_test
