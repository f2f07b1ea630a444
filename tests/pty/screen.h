// A small model of the text screen of a terminal, fed with the bytes the
// terminal receives from the pseudo-terminal master: the programs' output,
// their key echo and the kernel's echo of typed lines.
//
// It knows what a plain console program needs and nothing more: printable
// UTF-8 characters (one cell each), CR, LF (with scrolling at the bottom),
// TAB to the next multiple of eight, BS, BEL, automatic wrap at the right
// margin, and the escape sequences CSI H (cursor position), CSI J (erase in
// display) and CSI K (erase in line).  Anything else is noted in unknown(),
// so a test can insist that a program writes nothing the model does not
// understand.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace pty_test {

class Screen {
public:
    static constexpr int kRows = 25;
    static constexpr int kCols = 80;

    Screen();

    void feed(std::string_view bytes);

    // One row as UTF-8, trailing blanks removed.
    std::string line(int row) const;
    // Every row, trailing blank rows removed.
    std::vector<std::string> lines() const;
    // lines() joined with '\n'.
    std::string text() const;
    bool contains(std::string_view s) const { return text().find(s) != std::string::npos; }

    int row() const { return row_; }
    int col() const { return col_; }

    // The screen as it was just before each erase of the whole display
    // (CSI 2 J), oldest first: what a person saw at each step before the
    // program cleared it away.
    const std::vector<std::vector<std::string>>& erased() const { return erased_; }

    // What the model did not understand: escape sequences other than the
    // ones above, other control bytes, bytes that are not UTF-8.
    const std::vector<std::string>& unknown() const { return unknown_; }

    // The rows with their numbers and the cursor, for failure messages.
    std::string dump() const;

private:
    void byte(unsigned char b);
    void put(char32_t c);
    void control(unsigned char c);
    void csi(char final);
    void line_feed();
    void erase(int from, int to);  // cells [from, to) in row-major order
    void note(std::string what) { unknown_.push_back(std::move(what)); }

    std::vector<char32_t> cells_;
    int row_ = 0;
    int col_ = 0;
    bool wrap_pending_ = false;

    enum class State { text, escape, csi } state_ = State::text;
    std::string params_;

    char32_t code_ = 0;  // UTF-8 character being decoded
    int need_ = 0;       // continuation bytes still expected

    std::vector<std::vector<std::string>> erased_;
    std::vector<std::string> unknown_;
};

}  // namespace pty_test
