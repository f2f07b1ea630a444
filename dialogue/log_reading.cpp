// Reads a file handed in as a transcript.
#include "dialogue/log_reading.h"

#include "dialogue/texts.h"
#include "dialogue/transcript.h"

namespace dialogue {

namespace {

// --- Characters ---------------------------------------------------------------------

// Code page 850's and Windows-1252's upper halves as Unicode (Windows-1252
// from 0x80 to 0x9F; its five unassigned bytes are the C1 controls, as
// Latin-1 has them).
constexpr char16_t kCp850[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE,
    0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9, 0x00FF, 0x00D6,
    0x00DC, 0x00F8, 0x00A3, 0x00D8, 0x00D7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA,
    0x00BA, 0x00BF, 0x00AE, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB, 0x2591, 0x2592, 0x2593, 0x2502,
    0x2524, 0x00C1, 0x00C2, 0x00C0, 0x00A9, 0x2563, 0x2551, 0x2557, 0x255D, 0x00A2, 0x00A5, 0x2510, 0x2514,
    0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x00E3, 0x00C3, 0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550,
    0x256C, 0x00A4, 0x00F0, 0x00D0, 0x00CA, 0x00CB, 0x00C8, 0x0131, 0x00CD, 0x00CE, 0x00CF, 0x2518, 0x250C,
    0x2588, 0x2584, 0x00A6, 0x00CC, 0x2580, 0x00D3, 0x00DF, 0x00D4, 0x00D2, 0x00F5, 0x00D5, 0x00B5, 0x00FE,
    0x00DE, 0x00DA, 0x00DB, 0x00D9, 0x00FD, 0x00DD, 0x00AF, 0x00B4, 0x00AD, 0x00B1, 0x2017, 0x00BE, 0x00B6,
    0x00A7, 0x00F7, 0x00B8, 0x00B0, 0x00A8, 0x00B7, 0x00B9, 0x00B3, 0x00B2, 0x25A0, 0x00A0};
constexpr char16_t kWindows1252[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                       0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                       0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                       0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

bool unassigned_in_windows1252(unsigned char b) {
    return b == 0x81 || b == 0x8D || b == 0x8F || b == 0x90 || b == 0x9D;
}

char32_t from_byte(unsigned char b, Charset set) {
    if (b < 0x80) return b;
    if (set == Charset::cp850) return kCp850[b - 0x80];
    if (b < 0xA0 && set != Charset::latin1) return kWindows1252[b - 0x80];
    return b;
}

void append_utf8(std::string& to, char32_t c) {
    if (c < 0x80) {
        to += static_cast<char>(c);
    } else if (c < 0x800) {
        to += static_cast<char>(0xC0 | (c >> 6));
        to += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        to += static_cast<char>(0xE0 | (c >> 12));
        to += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        to += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        to += static_cast<char>(0xF0 | (c >> 18));
        to += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        to += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        to += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// The length of the UTF-8 sequence at s[k] (shortest form, no surrogate),
// or 0 when none begins there.
std::size_t utf8_length(std::string_view s, std::size_t k) {
    const auto at = [&](std::size_t j) { return j < s.size() ? static_cast<unsigned char>(s[j]) : 0u; };
    const unsigned b = at(k);
    if (b < 0x80) return 1;
    const auto tail = [&](std::size_t j) { return (at(j) & 0xC0) == 0x80; };
    if (b >= 0xC2 && b <= 0xDF) return tail(k + 1) ? 2 : 0;
    if (b >= 0xE0 && b <= 0xEF) {
        const unsigned lo = b == 0xE0 ? 0xA0 : 0x80, hi = b == 0xED ? 0x9F : 0xBF;
        return at(k + 1) >= lo && at(k + 1) <= hi && tail(k + 2) ? 3 : 0;
    }
    if (b >= 0xF0 && b <= 0xF4) {
        const unsigned lo = b == 0xF0 ? 0x90 : 0x80, hi = b == 0xF4 ? 0x8F : 0xBF;
        return at(k + 1) >= lo && at(k + 1) <= hi && tail(k + 2) && tail(k + 3) ? 4 : 0;
    }
    return 0;
}

// The code point of the UTF-8 sequence of n bytes at p.
char32_t utf8_value(const char* p, std::size_t n) {
    const auto b = [&](std::size_t j) { return static_cast<char32_t>(static_cast<unsigned char>(p[j])); };
    if (n == 1) return b(0);
    if (n == 2) return (b(0) & 0x1F) << 6 | (b(1) & 0x3F);
    if (n == 3) return (b(0) & 0x0F) << 12 | (b(1) & 0x3F) << 6 | (b(2) & 0x3F);
    return (b(0) & 0x07) << 18 | (b(1) & 0x3F) << 12 | (b(2) & 0x3F) << 6 | (b(3) & 0x3F);
}

// --- The form of the file -------------------------------------------------------------

// UTF-16 after its byte order mark, as UTF-8; an unpaired surrogate
// becomes U+FFFD.
std::string from_utf16(std::string_view s, bool big_endian) {
    std::string r;
    r.reserve(s.size() / 2);
    const auto unit = [&](std::size_t k) -> char32_t {
        const char32_t b0 = static_cast<unsigned char>(s[k]), b1 = static_cast<unsigned char>(s[k + 1]);
        return big_endian ? (b0 << 8 | b1) : (b1 << 8 | b0);
    };
    for (std::size_t k = 0; k + 1 < s.size(); k += 2) {
        char32_t c = unit(k);
        if (c >= 0xD800 && c < 0xDC00 && k + 3 < s.size() && unit(k + 2) >= 0xDC00 && unit(k + 2) < 0xE000) {
            c = 0x10000 + ((c - 0xD800) << 10) + (unit(k + 2) - 0xDC00);
            k += 2;
        } else if (c >= 0xD800 && c < 0xE000) {
            c = 0xFFFD;
        }
        append_utf8(r, c);
    }
    return r;
}

// UTF-16 whose first two characters are ASCII, big-endian (at 1) or
// little-endian (at 0).
bool ascii16(std::string_view s, std::size_t at) {
    return s.size() >= at + 4 && s[at] != 0 && s[at + 1] == 0 && s[at + 2] != 0 && s[at + 3] == 0;
}

bool utf16_mark(std::string_view s) { return s.starts_with("\xFF\xFE") || s.starts_with("\xFE\xFF"); }

// Takes off a byte order mark, and turns UTF-16 into UTF-8: after its
// mark, or without one when the first two characters are ASCII.
void take_byte_order_mark(std::string& bytes, LogFile& log) {
    const std::string_view s = bytes;
    if (s.starts_with("\xEF\xBB\xBF")) {
        bytes.erase(0, 3);
        log.forms |= kByteOrderMark;
    } else if (utf16_mark(s)) {
        bytes = from_utf16(s.substr(2), s[0] == '\xFE');
        log.charset = Charset::utf16;
        log.forms |= kByteOrderMark;
    } else if (ascii16(s, 0) || ascii16(s, 1)) {
        bytes = from_utf16(s, ascii16(s, 1));
        log.charset = Charset::utf16;
    }
}

// CR LF and CR line ends become "\n".
void take_line_ends(std::string& bytes, LogFile& log) {
    if (bytes.find('\r') == std::string::npos) return;
    std::size_t to = 0;
    for (std::size_t k = 0; k < bytes.size(); ++k) {
        if (bytes[k] != '\r') {
            bytes[to++] = bytes[k];
            continue;
        }
        const bool lf = k + 1 < bytes.size() && bytes[k + 1] == '\n';
        log.forms |= lf ? kCrLf : kCr;
        if (lf) ++k;
        bytes[to++] = '\n';
    }
    bytes.resize(to);
}

// The character set of text that is not UTF-8, from the letters every
// transcript holds (ó, Ó, ², · in the first line and the prompts).
Charset eight_bit_charset(std::string_view s) {
    std::size_t cp850 = 0, latin = 0;
    bool c1 = false, windows = false;
    for (const char ch : s) {
        const auto b = static_cast<unsigned char>(ch);
        cp850 += b == 0xA2 || b == 0xE0 || b == 0xFD || b == 0xFA;
        latin += b == 0xF3 || b == 0xD3 || b == 0xB2 || b == 0xB7;
        c1 = c1 || unassigned_in_windows1252(b);
        windows = windows || (b >= 0x80 && b < 0xA0 && !unassigned_in_windows1252(b));
    }
    if (cp850 > latin) return Charset::cp850;
    if (c1) return Charset::latin1;
    return windows ? Charset::windows1252 : Charset::windows1252_or_latin1;
}

// The character set of the text: UTF-8, or another one.  Text with more
// well-formed UTF-8 letters than bytes that are no UTF-8 is UTF-8 with a
// fault, and is kept as it is (the lines with the fault differ).
Charset charset_of(std::string_view bytes) {
    std::size_t letters = 0, faults = 0;
    for (std::size_t k = 0; k < bytes.size();) {
        const std::size_t n = utf8_length(bytes, k);
        letters += n > 1;
        faults += n == 0;
        k += n == 0 ? 1 : n;
    }
    return faults == 0 || letters >= faults ? Charset::utf8 : eight_bit_charset(bytes);
}

// Text of another character set as UTF-8.
std::string as_utf8(std::string_view bytes, Charset set) {
    std::string r;
    r.reserve(bytes.size() + bytes.size() / 8);
    for (const char ch : bytes) append_utf8(r, from_byte(static_cast<unsigned char>(ch), set));
    return r;
}

// A byte no text file holds, in the first 4 KiB: NUL, or a control byte
// other than the blanks, Escape and Ctrl-Z.
bool binary(std::string_view s) {
    for (const char ch : s.substr(0, 4096)) {
        const auto b = static_cast<unsigned char>(ch);
        if (b < 0x20 && b != '\t' && b != '\n' && b != '\v' && b != '\f' && b != '\r' && b != 0x1A && b != 0x1B)
            return true;
    }
    return false;
}

// --- The first line -------------------------------------------------------------------

bool name_character(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' || c == '-' ||
           c == '_' || c == '+';
}

// A word of name characters at the start of s, taken off it.
bool take_name(std::string_view& s, std::string& to) {
    std::size_t n = 0;
    while (n < s.size() && n < 64 && name_character(s[n])) ++n;
    if (n == 0) return false;
    to = s.substr(0, n);
    s.remove_prefix(n);
    return true;
}

bool take(std::string_view& s, std::string_view what) {
    if (!s.starts_with(what)) return false;
    s.remove_prefix(what.size());
    return true;
}

// Well-formed UTF-8 without control characters.
bool plain_text(std::string_view s) {
    for (std::size_t k = 0; k < s.size();) {
        const std::size_t n = utf8_length(s, k);
        if (n == 0 || (n == 1 && (static_cast<unsigned char>(s[k]) < 0x20 || s[k] == 0x7F))) return false;
        if (n == 2 && static_cast<unsigned char>(s[k]) == 0xC2 && static_cast<unsigned char>(s[k + 1]) < 0xA0)
            return false;  // the C1 controls
        k += n;
    }
    return true;
}

// Whether a character can be written in the character set.
bool in_charset(char32_t c, Charset set) {
    switch (set) {
    case Charset::utf8:
    case Charset::utf16: return true;
    case Charset::latin1: return c < 0x100;
    case Charset::cp850:
        if (c < 0x80) return true;
        for (const char16_t u : kCp850)
            if (u == c) return true;
        return false;
    case Charset::windows1252:
    case Charset::windows1252_or_latin1:
        if (c < 0x80 || (c >= 0xA0 && c < 0x100)) return true;
        for (const char16_t u : kWindows1252)
            if (u == c) return true;
        return false;
    }
    return false;
}

// The function text of a file in the character set found is f's: the same
// characters, where a character the set cannot hold may have become "?"
// or another character (as editors write "−" as "-" or "–").
bool same_function(std::string_view logged, std::string_view f, Charset set) {
    std::size_t i = 0, j = 0;
    for (; i < logged.size() && j < f.size();) {
        const std::size_t n = utf8_length(logged, i), m = utf8_length(f, j);
        if (n == 0 || m == 0) return false;
        const char32_t a = utf8_value(logged.data() + i, n), b = utf8_value(f.data() + j, m);
        if (a != b && in_charset(b, set)) return false;
        i += n;
        j += m;
    }
    return i == logged.size() && j == f.size();
}

// --- Lines ----------------------------------------------------------------------------

std::string_view without_trailing_blanks(std::string_view s) {
    const std::size_t end = s.find_last_not_of(" \t");
    return end == std::string_view::npos ? std::string_view() : s.substr(0, end + 1);
}

// Tabs as the spaces to the next multiple of 8 columns, one column for
// each character.
std::string tabs_expanded(std::string_view s) {
    std::string r;
    std::size_t column = 0;
    for (const char ch : s) {
        if (ch == '\t') {
            r.append(8 - column % 8, ' ');
            column += 8 - column % 8;
            continue;
        }
        r += ch;
        column += (static_cast<unsigned char>(ch) & 0xC0) != 0x80;
    }
    return r;
}

// A prompt's line as the file may hold it, and the prompt as written: a
// line that begins with one of the forms begins with the prompt.
bool restored_prompt(std::string_view line, std::string& restored) {
    static const auto forms = [] {
        struct Forms {
            std::string written, expanded;
        };
        std::vector<Forms> v;
        auto add = [&](const char* p) {
            const std::string w = utf8_of_cp850(p + 1);
            v.push_back({w, tabs_expanded(w)});
        };
        for (const char* p : screen::kNumbered) add(p);
        add(screen::kKeyed);
        return v;
    }();
    for (const auto& f : forms) {
        if (line.starts_with(f.written)) return false;
        for (const std::string_view form : {std::string_view(f.written), std::string_view(f.expanded)}) {
            const bool begins = line.starts_with(form);
            if (begins || line == without_trailing_blanks(form)) {
                restored = f.written;
                if (begins) restored += line.substr(form.size());
                return true;
            }
        }
    }
    return false;
}

}  // namespace

bool read_heading(std::string_view line, Heading& h) {
    std::string_view s = line;
    h = {};
    if (!take_name(s, h.program) || !take(s, " ") || !take_name(s, h.version)) return false;
    h.format = 1;
    if (take(s, " (formato de registro ")) {
        std::string n;
        if (!take_name(s, n) || n.size() > 6 || n.find_first_not_of("0123456789") != std::string::npos || !take(s, ")"))
            return false;
        h.format = std::stoi(n);
    }
    if (!take(s, ": ") || s.empty() || !plain_text(s)) return false;
    h.function = s;
    return h.format >= 1;
}

LogFile read_log(std::string bytes, std::string_view program, std::string_view function) {
    LogFile log;
    take_byte_order_mark(bytes, log);
    if (bytes.find_first_not_of(" \t\n\v\f\r") == std::string::npos) {
        log.kind = LogFile::Kind::empty;
        return log;
    }
    take_line_ends(bytes, log);
    // No transcript holds a NUL byte; other control bytes make a binary
    // file of what is no transcript.
    if (bytes.find('\0') < 4096) {
        log.kind = LogFile::Kind::binary;
        return log;
    }
    if (log.charset != Charset::utf16) log.charset = charset_of(bytes);
    const bool eight_bit = log.charset != Charset::utf8 && log.charset != Charset::utf16;
    const std::size_t end = bytes.find('\n');
    const std::string_view first = std::string_view(bytes).substr(0, end);
    if (!read_heading(eight_bit ? as_utf8(first, log.charset) : first, log.heading)) {
        log.kind = binary(bytes) ? LogFile::Kind::binary : LogFile::Kind::not_a_log;
        return log;
    }
    if (log.heading.program != program) {
        log.kind = LogFile::Kind::other_program;
    } else if (log.heading.format > kLogFormat) {
        log.kind = LogFile::Kind::newer_format;
    } else if (!same_function(log.heading.function, function, log.charset)) {
        log.kind = LogFile::Kind::other_function;
    } else {
        log.kind = LogFile::Kind::log;
        bytes.erase(0, end == std::string::npos ? bytes.size() : end + 1);
        if (eight_bit) bytes = as_utf8(bytes, log.charset);
        // An editor may leave the last line without its line end.
        if (!bytes.empty() && bytes.back() != '\n') bytes += '\n';
        log.text = std::move(bytes);
    }
    return log;
}

bool plainly_binary(std::string_view start) {
    return start.substr(0, 4096).find('\0') != std::string_view::npos && !utf16_mark(start) && !ascii16(start, 0) &&
           !ascii16(start, 1);
}

std::string log_answers(std::string_view text) {
    std::string restored, line_restored;
    bool changed = false;
    for (std::size_t pos = 0; pos < text.size();) {
        const std::size_t end = text.find('\n', pos);
        const std::size_t stop = end == std::string_view::npos ? text.size() : end;
        const std::string_view line = text.substr(pos, stop - pos);
        const bool now = restored_prompt(line, line_restored);
        if (now && !changed) restored.assign(text.substr(0, pos));
        changed = changed || now;
        if (changed) {
            restored += now ? std::string_view(line_restored) : line;
            restored += '\n';
        }
        pos = stop + 1;
    }
    return answers_of(changed ? std::string_view(restored) : text);
}

int same_line(std::string_view logged, std::string_view written) {
    if (logged == written) return 0;
    if (logged == without_trailing_blanks(written)) return kTrailingBlanks;
    if (written.find('\t') == std::string_view::npos) return -1;
    const std::string expanded = tabs_expanded(written);
    if (logged == expanded) return kTabsExpanded;
    if (logged == without_trailing_blanks(expanded)) return kTabsExpanded | kTrailingBlanks;
    return -1;
}

}  // namespace dialogue
