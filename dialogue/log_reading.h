// A file handed in as a transcript (--check), read as what it was: the
// text the program wrote (UTF-8, "\n" line ends), whatever an editor did
// to its form on the way (a byte order mark, CR LF or CR line ends,
// another character set, trailing blanks taken off, tabs turned into
// spaces), and its first line; or what else the file is (empty, binary,
// another program's, a newer format).  The answers to give the run again,
// and whether a line of the file is a line the run writes.  Pure.
#pragma once

#include <string>
#include <string_view>

namespace dialogue {

// The character set a file was found in.  Windows-1252 and Latin-1 agree
// on every letter a transcript holds; only bytes 0x80 to 0x9F tell them
// apart.
enum class Charset : unsigned char { utf8, utf16, cp850, windows1252, latin1, windows1252_or_latin1 };

// The changes of form found, each a bit.
enum Form : unsigned {
    kByteOrderMark = 1,
    kCrLf = 2,
    kCr = 4,
    kTrailingBlanks = 8,  // taken off the ends of lines
    kTabsExpanded = 16,   // tabs turned into spaces, at every 8 columns
};

// The first line of a transcript: "PROGRAM VERSION (formato de registro
// N): FUNCTION", or "PROGRAM VERSION: FUNCTION" for format 1.
struct Heading {
    std::string program, version, function;
    int format = 0;
};
// False when the line is no such line (the names are letters, digits and
// ".-_+", the function text has no control character).
bool read_heading(std::string_view line, Heading& heading);

struct LogFile {
    enum class Kind { log, empty, binary, not_a_log, other_program, other_function, newer_format };
    Kind kind = Kind::not_a_log;
    Heading heading;     // read for kind log, other_program, other_function, newer_format
    std::string text;    // kind log: the text after the first line, ending with "\n"
    unsigned forms = 0;  // Form bits
    Charset charset = Charset::utf8;
};

// What the file's bytes are, for the program named with this f (UTF-8).
// A transcript is one whose first line names them, in a format up to
// kLogFormat, f as the character set found could hold it.
LogFile read_log(std::string bytes, std::string_view program, std::string_view function);

// Whether the first bytes of a file show it binary already (a NUL in the
// first 4 KiB, and no UTF-16), so that the rest need not be read.
bool plainly_binary(std::string_view start);

// The answers of a transcript's text (as LogFile::text), as standard input
// gives them, also from prompt lines whose tabs or trailing blanks an
// editor changed.
std::string log_answers(std::string_view text);

// Whether a line of the file is the line the run writes there: -1 when it
// is not, else the Form bits it differs by (0: the same bytes).
int same_line(std::string_view logged, std::string_view written);

}  // namespace dialogue
