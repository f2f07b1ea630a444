// The screen model is the oracle of the terminal tests, so its reading of
// the few controls the programs use is pinned down here.
#include "screen.h"

#include <gtest/gtest.h>

#include <ostream>

namespace pty_test {
namespace {

// The row and column are the cursor's place after the last byte, counted from 0. The bytes are a C
// string, so a case cannot contain a NUL.
struct ModelCase {
    const char* name;
    const char* bytes;
    std::vector<std::string> lines;
    int row, col;
};

// GoogleTest finds this by argument lookup and prints the case's name instead of its raw members.
void PrintTo(const ModelCase& c, std::ostream* os) { *os << c.name; }

class ScreenModel : public ::testing::TestWithParam<ModelCase> {};

TEST_P(ScreenModel, ShowsWhatATerminalShows) {
    const ModelCase& c = GetParam();
    Screen s;
    s.feed(c.bytes);
    EXPECT_EQ(s.lines(), c.lines);
    EXPECT_EQ(s.row(), c.row);
    EXPECT_EQ(s.col(), c.col);
    EXPECT_TRUE(s.unknown().empty()) << s.dump();
}

// In TabToMultipleOfEight x stands in column 8, the two tabs go from 9 to 16 and 24, and y leaves
// the cursor at 25. Utf8OneCellEach ends at 19, though its text has 21 bytes.
INSTANTIATE_TEST_SUITE_P(
    Controls, ScreenModel,
    ::testing::Values(ModelCase{"CrLf", "ab\r\ncd", {"ab", "cd"}, 1, 2},
                      ModelCase{"LfKeepsColumn", "ab\ncd", {"ab", "  cd"}, 1, 4},
                      ModelCase{"CrOverwrites", "abc\rX", {"Xbc"}, 0, 1},
                      ModelCase{"TabToMultipleOfEight", "\tx\t\ty", {"        x               y"}, 0, 25},
                      ModelCase{"TabFromEightGoesToSixteen", "12345678\tz", {"12345678        z"}, 0, 17},
                      ModelCase{"ClearAndHome", "old\r\nold\x1b[H\x1b[2Jnew", {"new"}, 0, 3},
                      ModelCase{"ClearKeepsCursorUntilHome", "abc\x1b[2Jd", {"   d"}, 0, 4},
                      ModelCase{"CursorPosition", "\x1b[3;5Hx", {"", "", "    x"}, 2, 5},
                      ModelCase{"Utf8OneCellEach", "tabulaci\xc3\xb3n FUNCI\xc3\x93N!", {"tabulación FUNCIÓN!"}, 0, 19},
                      ModelCase{"EraseLine", "abcdef\b\b\b\x1b[K", {"abc"}, 0, 3},
                      ModelCase{"EchoedControlKey", "12^C\r\n", {"12^C"}, 1, 0}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(ScreenModelScroll, WrapsAtTheMarginAndScrollsAtTheBottom) {
    Screen s;
    s.feed(std::string(Screen::kCols, 'a') + "b");  // the 81st character wraps
    EXPECT_EQ(s.line(0), std::string(Screen::kCols, 'a'));
    EXPECT_EQ(s.line(1), "b");
    // The cursor starts on row 1, so row0 lands on row 2 and row22 on row 24, the last. The two
    // lines after that scroll once each, which brings row0 to the top.
    for (int k = 0; k < Screen::kRows; ++k) s.feed("\r\nrow" + std::to_string(k));
    EXPECT_EQ(s.line(0), "row0");  // the first two lines scrolled away
    EXPECT_EQ(s.line(Screen::kRows - 1), "row24");
    EXPECT_TRUE(s.unknown().empty());
}

TEST(ScreenModelPages, KeepsEachScreenThatWasErased) {
    Screen s;
    // The first clear finds a blank screen, which is kept as an empty page, so the pages with text
    // start at index 1.
    s.feed("\x1b[H\x1b[2Jone\x1b[H\x1b[2Jtwo\r\nlines\x1b[H\x1b[2Jthree");
    ASSERT_EQ(s.erased().size(), 3u);
    EXPECT_TRUE(s.erased()[0].empty());
    EXPECT_EQ(s.erased()[1], std::vector<std::string>{"one"});
    EXPECT_EQ(s.erased()[2], (std::vector<std::string>{"two", "lines"}));
    EXPECT_EQ(s.lines(), std::vector<std::string>{"three"});
}

TEST(ScreenModelUnknown, NotesWhatItDoesNotUnderstand) {
    Screen s;
    // The literal is split because c is a hex digit and would otherwise extend the \xa2 escape.
    // The three notes are for the CSI sequence ending in m, the byte 0xA2 and the control byte
    // 0x01; only the second of them fills a cell.
    s.feed(
        "a\x1b[1mb\xa2"
        "c\x01");
    EXPECT_EQ(s.line(0),
              "ab\xef\xbf\xbd"
              "c");  // the lone 0xA2 shows as U+FFFD
    EXPECT_EQ(s.unknown().size(), 3u) << s.dump();
}

}  // namespace
}  // namespace pty_test
