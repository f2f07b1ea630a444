// One standard stream on the terminal and the other redirected.
#include <gtest/gtest.h>

#include <ostream>

#include <fcntl.h>
#include <unistd.h>

#include "dialogue_steps.h"
#include "known_runs.h"
#include "transcript.h"

namespace pty_test {
namespace {

// What KORVEN writes for the session 3, 1, n, 1, 4, 2: the tabulation of
// 1/(x-2) from 3, one bisection row, and the root 2.5.
const std::string kKorvenTranscript = tx::title + tx::tabulation(known::k_from_3) + tx::bracket_prompts +
                                      tx::tol_prompt + tx::summary("1.000000", "4.000000", "2.000000") +
                                      tx::row(known::k_steps_1_4[0]) + tx::root("2.500000");

// What KORVEN1 writes for the session 18, 1, n, 20, 21, 0.0001: the typical
// run to the root.
const std::string kKorven1Transcript = tx::title + tx::tabulation(known::k1_from_18) + tx::bracket_prompts +
                                       tx::tol_prompt + tx::summary("20.000000", "21.000000", "0.000100") +
                                       tx::rows(known::k1_steps_20_21) + tx::root("20.146484");

// A session typed key by key at the terminal with standard output going to
// a file, and the same session scripted through standard input.
struct FileCase {
    const char* name;
    const char* program;
    std::vector<std::string> numbers;  // start and spacing; then a, b and tol
    const char* final_key;             // typed; not echoed
    const char* script;                // the same answers on standard input
    std::string transcript;            // what the file must hold
    Lines echo;                        // what the terminal shows of the typing
};

void PrintTo(const FileCase& c, std::ostream* os) { *os << c.name; }

class OutputToFile : public ::testing::TestWithParam<FileCase> {};

// Keys come from the terminal and are echoed there; the file holds the
// program's text and nothing else: each new line as CR LF, no escape
// sequence, no echo of the key after the repeat question.  Scripted, the
// session writes the same, and nothing reaches the terminal.
TEST_P(OutputToFile, HoldsTheTranscriptWhetherTypedOrScripted) {
    const FileCase& c = GetParam();
    TempFile typed_out;
    {
        Launch l{c.program};
        l.stdout_fd = typed_out.open_for_writing();
        ASSERT_GE(l.stdout_fd, 0);
        PtySession s(l);
        close(l.stdout_fd);
        // Nothing shows on the terminal but the echo, so each key waits for
        // the echo of the one before, and the one-key answers for raw mode.
        ASSERT_TRUE(s.type_line(c.numbers[0]));
        ASSERT_TRUE(s.type_line(c.numbers[1]));
        ASSERT_TRUE(s.press("n", "n"));
        for (std::size_t k = 2; k < c.numbers.size(); ++k) ASSERT_TRUE(s.type_line(c.numbers[k]));
        ASSERT_TRUE(s.press(c.final_key));
        EXPECT_EQ(describe_status(s.finish()), "exit 0");
        EXPECT_EQ(s.screen().lines(), c.echo);
        EXPECT_EQ(s.output().find('\x1b'), std::string::npos) << "the terminal was sent an escape sequence";
        expect_same_settings(s.settings_before(), s.settings());
    }
    EXPECT_EQ(typed_out.read(), c.transcript) << "typed at the terminal";

    TempFile script(c.script);
    TempFile scripted_out;
    {
        Launch l{c.program};
        l.stdin_fd = script.open_for_reading();
        l.stdout_fd = scripted_out.open_for_writing();
        PtySession s(l);
        close(l.stdin_fd);
        close(l.stdout_fd);
        EXPECT_EQ(describe_status(s.finish()), "exit 0");
        EXPECT_EQ(s.output(), "") << "nothing goes to the terminal (standard error) in a normal run";
    }
    EXPECT_EQ(scripted_out.read(), c.transcript) << "scripted through standard input";
}

INSTANTIATE_TEST_SUITE_P(Sessions, OutputToFile,
                         ::testing::Values(FileCase{"KORVEN",
                                                    KORVEN_PATH,
                                                    {"3", "1", "1", "4", "2"},
                                                    "x",
                                                    "3\n1\nn\n1\n4\n2\nx\n",
                                                    kKorvenTranscript,
                                                    {"3", "1", "n1", "4", "2"}},
                                           FileCase{"KORVEN1",
                                                    KORVEN1_PATH,
                                                    {"18", "1", "20", "21", "0.0001"},
                                                    "\r",
                                                    "18\n1\nn\n20\n21\n0.0001\n\n",
                                                    kKorven1Transcript,
                                                    {"18", "1", "n20", "21", "0.0001"}}),
                         [](const auto& p) { return std::string(p.param.name); });

// How the terminal's character set writes "ó" and "Ó".
struct Letters {
    const char* o;
    const char* O;
};
constexpr Letters kUtf8{"\xc3\xb3", "\xc3\x93"};
constexpr Letters kLatin1{"\xf3", "\xd3"};  // ISO-8859-1 and -15
constexpr Letters kCp850{"\xa2", "\xe0"};

struct ScriptCase {
    const char* name;
    bool pipe;  // else a regular file
    const char* locale;
    Letters letters;
};

void PrintTo(const ScriptCase& c, std::ostream* os) { *os << c.name; }

class ScriptedInputToTerminal : public ::testing::TestWithParam<ScriptCase> {};

// Keys follow the scripted rule (from standard input's own stream), the
// screen is cleared at each step, and the accented letters are shown in
// the terminal's character set: the single-byte set a locale names, else
// UTF-8 (a terminal with the plain C or POSIX locale shows UTF-8 almost
// always).
TEST_P(ScriptedInputToTerminal, ClearsTheScreenAndTakesKeysFromTheScript) {
    const ScriptCase& c = GetParam();
    const std::string script = "3\n1\nS\n3\n1\nn\n1\n4\n0.1\n";
    TempFile file(script);
    Launch l{KORVEN_PATH};
    l.locale = c.locale;
    int p[2] = {-1, -1};
    if (c.pipe) {
        ASSERT_EQ(pipe2(p, O_CLOEXEC), 0);
        ASSERT_EQ(write(p[1], script.data(), script.size()), static_cast<ssize_t>(script.size()));
        close(p[1]);
        l.stdin_fd = p[0];
    } else {
        l.stdin_fd = file.open_for_reading();
    }
    PtySession s(l);
    close(l.stdin_fd);
    EXPECT_EQ(describe_status(s.finish()), "exit 0");
    expect_same_settings(s.settings_before(), s.settings());

    const std::string& bytes = s.output();
    const bool utf8 = std::string_view(c.letters.o) == kUtf8.o;
    EXPECT_NE(bytes.find(std::string("tabulaci") + c.letters.o + "n:"), std::string::npos);
    EXPECT_NE(bytes.find(std::string("FUNCI") + c.letters.O + "N  CON"), std::string::npos);
    for (const Letters* other : {&kUtf8, &kLatin1, &kCp850}) {
        if (std::string_view(other->o) == c.letters.o) continue;
        EXPECT_EQ(bytes.find(other->o), std::string::npos) << "the letter written in another character set";
        EXPECT_EQ(bytes.find(other->O), std::string::npos) << "the letter written in another character set";
    }
    if (utf8) {
        EXPECT_TRUE(s.screen().unknown().empty()) << s.screen().dump();
    }
    // The screen model reads UTF-8 and shows U+FFFD for a single-byte letter.
    const std::string o = utf8 ? "ó" : "\xef\xbf\xbd";
    const std::string O = utf8 ? "Ó" : "\xef\xbf\xbd";

    // Screens: the blank one at the start, the title, two tabulations (the
    // first answered S, the second n), the bracket, then the last screen.
    const auto& pages = s.screen().erased();
    ASSERT_EQ(pages.size(), 5u) << s.screen().dump();
    EXPECT_EQ(pages[1], (Lines{"", blanks(9) + "T A B U L A C I O N"}));
    // No echo of the numbers (they are not typed): the prompts follow one
    // another, and the key read from the script is echoed on the terminal.
    const Lines tabulation =
        around({"", blanks(9) + "Dame el valor inicial  de la tabulaci" + o + "n:", rtrim(kSpacingPrompt), kColumns},
               korven_rows_3_1(), kQuestion + "S");
    EXPECT_EQ(pages[2], tabulation);
    Lines second = tabulation;
    second.back() = kQuestion + "n";
    EXPECT_EQ(pages[3], second);
    EXPECT_EQ(pages[4], (Lines{"", rtrim(kLowerPrompt), rtrim(kUpperPrompt), rtrim(kTolPrompt)}));
    ASSERT_EQ(s.screen().lines().size(), 14u) << s.screen().dump();
    EXPECT_EQ(s.screen().lines()[2], blanks(17) + "P A R A M E T R O S");
    EXPECT_EQ(s.screen().lines()[11], "  5   1.93750   2.03125   2.12500  -16.00000   32.00000   8.00000  -128.00000");
    EXPECT_EQ(s.screen().lines()[13], blanks(17) + "FUNCI" + O + "N  CON  UNA  SINGULARIDAD");
}

INSTANTIATE_TEST_SUITE_P(Inputs, ScriptedInputToTerminal,
                         ::testing::Values(ScriptCase{"FileUtf8", false, "C.UTF-8", kUtf8},
                                           ScriptCase{"PipeUtf8", true, "C.UTF-8", kUtf8},
                                           ScriptCase{"FilePlainC", false, "C", kUtf8},
                                           ScriptCase{"PipePlainC", true, "C", kUtf8},
                                           ScriptCase{"FilePosix", false, "POSIX", kUtf8},
                                           // Locales that may not be installed: the terminal
                                           // was set up from their names all the same.
                                           ScriptCase{"FileNamedUtf8", false, "en_US.UTF-8", kUtf8},
                                           ScriptCase{"FileLatin1", false, "es_ES.ISO-8859-1", kLatin1},
                                           ScriptCase{"PipeLatin9", true, "es_ES.ISO-8859-15", kLatin1},
                                           ScriptCase{"FileCp850", false, "es_ES.CP850", kCp850}),
                         [](const auto& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace pty_test
