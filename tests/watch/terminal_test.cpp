// The transcript and the plot at a real terminal: the answers are echoed
// by the terminal there, and the transcript rebuilds them from what the
// reader took, so it is the same as through pipes; Ctrl-C at a number
// prompt leaves both files as far as the run got.
#include <gtest/gtest.h>

#include <csignal>
#include <string>

#include <sys/wait.h>

#include "pty_session.h"
#include "run.h"

namespace {

const std::string korven1 = KORVEN1_PATH;

// Types the README's session up to the tolerance.
void type_bracket(pty_test::PtySession& s) {
    ASSERT_TRUE(s.type_line("18"));
    ASSERT_TRUE(s.type_line("1"));
    ASSERT_TRUE(s.press("n", "n"));
    ASSERT_TRUE(s.type_line("20"));
    ASSERT_TRUE(s.type_line("21"));
}

TEST(Terminal, TranscriptIsTheOneThroughPipes) {
    pty_test::TempFile log, piped;
    ASSERT_TRUE(e2e::run(korven1, "18\n1\nn20\n21\n0.0001\nx", {.args = {"--log", piped.path()}}).exited());
    pty_test::PtySession s({korven1, {"--log", log.path()}});
    type_bracket(s);
    ASSERT_TRUE(s.type_line("0.0001"));
    ASSERT_TRUE(s.wait_text("La raiz es 20.146484"));
    ASSERT_TRUE(s.press("x"));
    EXPECT_EQ(pty_test::describe_status(s.finish()), "exit 0");
    EXPECT_EQ(log.read(), piped.read());
}

TEST(Terminal, CtrlCAtANumberPromptLeavesTheFilesAsFarAsTheRunGot) {
    pty_test::TempFile log, svg, piped;
    ASSERT_TRUE(e2e::run(korven1, "18\n1\nn20\n21\n0.0001\nx", {.args = {"--log", piped.path()}}).exited());
    pty_test::PtySession s({korven1, {"--log", log.path(), "--svg", svg.path()}});
    type_bracket(s);
    ASSERT_TRUE(s.wait_text("de la tolerancia tol ="));
    s.send("0.00");
    s.send("\x03");
    EXPECT_EQ(pty_test::describe_status(s.finish()), "signal 2 (Interrupt)");
    const std::string full = piped.read(), prompt = "tol =  ";
    EXPECT_EQ(log.read(), full.substr(0, full.find(prompt) + prompt.size()) + "\n");
    const std::string drawn = svg.read();
    EXPECT_NE(drawn.find("data-x=\"27.000000\" data-y=\"-3.414655\""), std::string::npos);
    EXPECT_EQ(drawn.substr(drawn.size() - 7), "</svg>\n");
}

}  // namespace
