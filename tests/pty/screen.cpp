/*
 * Turns the bytes a terminal receives into a grid of character cells, one byte at a time, with the
 * decoder's state kept in members so that a sequence split between two calls of feed is still read
 * whole. A byte goes first to an unfinished UTF-8 character, then to an unfinished escape
 * sequence, and only then counts as a control or a new character. Characters land in cells_ at the
 * cursor, while controls and CSI sequences move the cursor or blank cells. The reading methods
 * turn the cells back into UTF-8 and change nothing.
 */
#include "screen.h"

#include <algorithm>
#include <cstdio>

#include "escape.h"

namespace pty_test {
namespace {

// U+00F3 takes the second branch: 0xC0 | 3 gives C3, and 0x80 | 0x33 gives B3.
void append_utf8(std::string& s, char32_t c) {
    if (c < 0x80) {
        s += static_cast<char>(c);
    } else if (c < 0x800) {
        s += static_cast<char>(0xC0 | (c >> 6));
        s += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        s += static_cast<char>(0xE0 | (c >> 12));
        s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        s += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        s += static_cast<char>(0xF0 | (c >> 18));
        s += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        s += static_cast<char>(0x80 | (c & 0x3F));
    }
}

std::string hex(unsigned char b) { return "0x" + korven_test::hex2(b); }

constexpr char32_t kReplacement = 0xFFFD;

}  // namespace

Screen::Screen() : cells_(kRows * kCols, U' ') {}

void Screen::feed(std::string_view bytes) {
    for (char c : bytes) byte(static_cast<unsigned char>(c));
}

void Screen::byte(unsigned char b) {
    if (need_ > 0) {
        if ((b & 0xC0) == 0x80) {
            code_ = (code_ << 6) | (b & 0x3F);
            if (--need_ == 0) put(code_);
            return;
        }
        // The cut-off character shows as one U+FFFD, and the byte that broke it goes on to the
        // code below, so an ESC or a CR in that place still takes effect.
        note("truncated UTF-8 character before " + hex(b));
        need_ = 0;
        put(kReplacement);
    }
    switch (state_) {
    case State::escape:
        if (b == '[') {
            state_ = State::csi;
            params_.clear();
        } else {
            note(std::string("ESC ") + static_cast<char>(b));
            state_ = State::text;
        }
        return;
    case State::csi:
        // Collected without judging them; csi() decides later whether it understands the
        // parameters.
        if (b >= 0x20 && b <= 0x3F) {
            params_ += static_cast<char>(b);
        } else {
            state_ = State::text;
            if (b >= 0x40 && b <= 0x7E)
                csi(static_cast<char>(b));
            else
                note("broken CSI sequence at " + hex(b));
        }
        return;
    case State::text: break;
    }
    if (b < 0x20 || b == 0x7F) {
        control(b);
    } else if (b < 0x80) {
        put(b);
    } else if (b >= 0xC2 && b <= 0xDF) {
        // C0 and C1 could only begin overlong forms of ASCII, so two-byte characters start at C2.
        // Those two, stray continuation bytes and F5 upwards end in the last branch.
        code_ = b & 0x1F;
        need_ = 1;
    } else if (b >= 0xE0 && b <= 0xEF) {
        code_ = b & 0x0F;
        need_ = 2;
    } else if (b >= 0xF0 && b <= 0xF4) {
        code_ = b & 0x07;
        need_ = 3;
    } else {
        note("byte " + hex(b) + " that is not UTF-8");
        put(kReplacement);
    }
}

void Screen::put(char32_t c) {
    // The wrap waits for the next character: after 80 characters the cursor stays in column 79, so
    // a CR LF that follows moves down one row, not two.
    if (wrap_pending_) {
        wrap_pending_ = false;
        col_ = 0;
        line_feed();
    }
    cells_[static_cast<std::size_t>(row_ * kCols + col_)] = c;
    if (col_ == kCols - 1)
        wrap_pending_ = true;
    else
        ++col_;
}

void Screen::control(unsigned char c) {
    switch (c) {
    case '\r':
        col_ = 0;
        wrap_pending_ = false;
        break;
    case '\n':
        line_feed();
        wrap_pending_ = false;
        break;
    case '\t':
        // From column 3 this gives 8, from 8 it gives 16, and from 79 the result 80 is held at 79.
        // The cells passed over keep their contents.
        col_ = std::min(kCols - 1, (col_ / 8 + 1) * 8);
        wrap_pending_ = false;
        break;
    case '\b':
        if (col_ > 0) --col_;
        wrap_pending_ = false;
        break;
    case '\a': break;
    case 0x1B: state_ = State::escape; break;
    default: note("control byte " + hex(c));
    }
}

void Screen::line_feed() {
    if (row_ < kRows - 1) {
        ++row_;
        return;
    }
    // On the bottom row the text moves up and the cursor stays. The top row is lost, and erased_
    // does not record it.
    std::move(cells_.begin() + kCols, cells_.end(), cells_.begin());
    std::fill(cells_.end() - kCols, cells_.end(), U' ');
}

void Screen::erase(int from, int to) { std::fill(cells_.begin() + from, cells_.begin() + to, U' '); }

void Screen::csi(char final) {
    std::vector<int> p;
    bool plain = true;  // only digits and ';'
    {
        // -1 marks an omitted number: "3;5" gives {3, 5}, ";5" gives {-1, 5}, and no parameters at
        // all leave p empty.
        int v = -1;
        for (char ch : params_) {
            if (ch >= '0' && ch <= '9') {
                v = (v < 0 ? 0 : v * 10) + (ch - '0');
            } else if (ch == ';') {
                p.push_back(v);
                v = -1;
            } else {
                // A private sequence such as "?25l" ends up here, and no branch below accepts it,
                // so it is noted as unknown.
                plain = false;
            }
        }
        if (!params_.empty()) p.push_back(v);
    }
    auto arg = [&](std::size_t k, int dflt) { return k < p.size() && p[k] > 0 ? p[k] : dflt; };
    const int here = row_ * kCols + col_;
    if (plain && (final == 'H' || final == 'f')) {
        // The sequence counts from 1 and the members from 0: "3;5" sets row 2, column 4. Omitted
        // or zero means 1, and values too large stop at the edge.
        row_ = std::min(arg(0, 1), kRows) - 1;
        col_ = std::min(arg(1, 1), kCols) - 1;
        wrap_pending_ = false;
    } else if (plain && final == 'J' && p.size() <= 1) {
        const int mode = p.empty() || p[0] < 0 ? 0 : p[0];
        if (mode == 0) {
            erase(here, kRows * kCols);
        } else if (mode == 1) {
            erase(0, here + 1);
        } else if (mode == 2 || mode == 3) {
            // The copy must come before the erase. The cursor does not move, so a program that
            // wants to start at the top left has to send CSI H as well.
            erased_.push_back(lines());
            erase(0, kRows * kCols);
        } else {
            note("CSI " + params_ + "J");
        }
    } else if (plain && final == 'K' && p.size() <= 1) {
        const int mode = p.empty() || p[0] < 0 ? 0 : p[0];
        const int start = row_ * kCols;
        if (mode == 0)
            erase(here, start + kCols);
        else if (mode == 1)
            erase(start, here + 1);
        else
            erase(start, start + kCols);
    } else {
        note("CSI " + params_ + final);
    }
}

std::string Screen::line(int row) const {
    std::string s;
    const auto* r = &cells_[static_cast<std::size_t>(row * kCols)];
    // A space written at the end of a row looks the same as a cell never written, so both are
    // dropped.
    int end = kCols;
    while (end > 0 && r[end - 1] == U' ') --end;
    for (int k = 0; k < end; ++k) append_utf8(s, r[k]);
    return s;
}

// Blank rows above the last text stay as empty strings, so an index in the result is also the
// screen row.
std::vector<std::string> Screen::lines() const {
    std::vector<std::string> v;
    for (int r = 0; r < kRows; ++r) v.push_back(line(r));
    while (!v.empty() && v.back().empty()) v.pop_back();
    return v;
}

std::string Screen::text() const {
    std::string s;
    for (const auto& l : lines()) {
        s += l;
        s += '\n';
    }
    return s;
}

std::string Screen::dump() const {
    std::string s;
    char buf[16];
    for (int r = 0; r < kRows; ++r) {
        std::snprintf(buf, sizeof buf, "%2d|", r);
        s += buf;
        s += line(r);
        s += '\n';
    }
    std::snprintf(buf, sizeof buf, "cursor %d,%d", row_, col_);
    s += buf;
    for (const auto& u : unknown_) s += "\nunknown: " + u;
    return s;
}

}  // namespace pty_test
