// The terminal: whether the standard streams are terminals, the locale's
// character set, and single keys read in raw mode.  Only this module knows
// termios; the rest of the runtime asks it.
#pragma once

namespace rt::terminal {

bool stdin_is_tty();
bool stdout_is_tty();
// Standard output is a terminal whose locale's character set is UTF-8.
bool stdout_utf8();

// A key code for keys that send an escape sequence (function and cursor
// keys), as the PC keyboard gives 0 for them.
inline constexpr int kFunctionKey = 0;

// Reads one key from the terminal on standard input, without Enter and
// without touching the line input's buffer: raw mode for the one read, the
// terminal's settings restored at once.  Ctrl-C gives 3.  An escape
// sequence is read whole and gives kFunctionKey; a UTF-8 character is read
// whole and gives its first byte.  With echo, a printable key is shown on
// the terminal.  Returns -1 if the terminal has hung up.
int read_key(bool echo);

}  // namespace rt::terminal
