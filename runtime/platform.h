// The platform seam: every call the runtime makes into the operating system.
//
// Everything else in the runtime is portable C++ and includes no system
// header.  Each system has one implementation file: platform_posix.cpp (the
// termios terminal, signals, /dev/tty) or platform_win.cpp (console handles,
// console modes, a console control handler).  Concepts that only one system
// has stay inside its file.
//
// Streams are named by descriptor numbers: 0, 1 and 2 are standard input,
// output and error; a test may pass any other open descriptor (a pipe).
// Bytes pass unchanged in both directions (binary mode): the text rules,
// CR LF and the letters, belong to the streams above this seam.
#pragma once

#include <cstddef>
#include <string_view>

namespace rt::platform {

inline constexpr int kStdin = 0;
inline constexpr int kStdout = 1;
inline constexpr int kStderr = 2;

// What a read or a write did.
struct Io {
    enum Status : unsigned char {
        ok,      // n bytes moved; a write moved all it was given
        end,     // a read found the end of input (n is 0)
        failed,  // an error that retrying does not get past; n bytes moved before it
    };
    Status status;
    std::size_t n;
};

// Reads at most n bytes, waiting until at least one is there; an interrupted
// wait is resumed.  A terminal gives one edited line per read.
Io read(int fd, void* buf, std::size_t n);

// Writes all n bytes, resuming interrupted and partial writes.  Every byte
// the runtime writes goes through here.
Io write(int fd, const void* p, std::size_t n);

// The stream is a terminal (a console on Windows).  Asked once per standard
// stream; the answer is kept.
bool is_terminal(int fd);

// Standard output is a terminal that shows UTF-8, so the two code page 850
// letters are to be written as their UTF-8 characters.  On POSIX this is the
// locale's character set (LC_ALL, LC_CTYPE, LANG); a Windows console is
// written as wide characters, so write() there takes UTF-8 and this is true.
bool terminal_utf8();

// The bytes that erase the terminal on standard output and home the cursor.
// They go out through the output stream, in order with the text.
std::string_view clear_screen_sequence();

// Shows the echo of a key on the terminal the keys come from, for when
// standard output is not that terminal (POSIX: /dev/tty; Windows: CONOUT$).
// An echo that cannot be shown is dropped: it is no error of the run.
void terminal_echo(std::string_view bytes);

// Single keys from the terminal on standard input.  While a guard lives the
// terminal gives each byte as it is typed, without echo, and Ctrl-C is the
// byte 3; the destructor puts the saved settings back.  The saved settings
// are kept in one place in the implementation, which also restores them if
// the process is ended meanwhile (a signal on POSIX, a console control event
// on Windows).  One guard at a time.  If the settings cannot be read, bytes
// come as the terminal's line editing gives them.
class RawKeyMode {
public:
    RawKeyMode();
    ~RawKeyMode();
    RawKeyMode(const RawKeyMode&) = delete;
    RawKeyMode& operator=(const RawKeyMode&) = delete;

    // The next byte the keyboard sends, in the terminal's own language: a
    // character as its UTF-8 bytes, a function or cursor key as ESC and a
    // sequence ("\x1b[A", "\x1bOP").  Waits at most timeout_ms, or for ever
    // if it is kForever.  Returns kNone when nothing came in time or the
    // terminal has hung up.
    int next_byte(int timeout_ms);

    static constexpr int kForever = -1;
    static constexpr int kNone = -1;

private:
    bool active_ = false;  // raw mode was set (the settings could be read)
};

// Ends the process at once with this status: no exit handlers run and no
// stream is flushed (the caller flushes what it wants written first).
[[noreturn]] void exit_now(int status);

}  // namespace rt::platform
