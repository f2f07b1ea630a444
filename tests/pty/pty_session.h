// Runs one program on a new pseudo-terminal of 80x25, the way a person at
// a terminal runs it: the test types on the master side and reads back
// everything the terminal shows into a Screen.
//
// Every wait has a generous hang guard; when it runs out the wait reports
// a failure with the screen, and the session kills the program.  Nothing
// here measures speed.
#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <sys/types.h>
#include <termios.h>

#include "screen.h"

namespace pty_test {

inline constexpr std::chrono::seconds kHangGuard{15};

struct Launch {
    Launch(std::string program_path, std::vector<std::string> arguments = {})  // NOLINT: {path} reads well
        : program(std::move(program_path)), args(std::move(arguments)) {}

    std::string program;
    std::vector<std::string> args;  // after argv[0]
    // LANG and LC_ALL of the program; the rest of the environment is the
    // test's own, without its LC_* and LANGUAGE.
    std::string locale = "C.UTF-8";
    // Descriptors to put in place of the terminal (-1: the terminal).
    int stdin_fd = -1;
    int stdout_fd = -1;
    // Signals the program starts with ignored, as nohup or a shell would
    // leave them; every other signal starts with its default action.
    std::vector<int> ignored_signals;
    // Changes the new terminal's settings before the program starts (a
    // person's own stty settings); empty: the kernel's defaults.
    std::function<void(termios&)> terminal_setup;
    // TERM of the program.
    std::string term = "xterm";
    // More NAME=value entries for the program's environment.
    std::vector<std::string> environment;
    // Standard descriptors (0, 1, 2) the program starts with closed, after
    // stdin_fd and stdout_fd are in place.
    std::vector<int> closed_fds;
    // The terminal is left non-blocking (O_NONBLOCK), as a parent may leave it.
    bool nonblocking_terminal = false;
};

class PtySession {
public:
    explicit PtySession(const Launch& launch);
    ~PtySession();
    PtySession(const PtySession&) = delete;
    PtySession& operator=(const PtySession&) = delete;

    pid_t pid() const { return pid_; }
    const Screen& screen() const { return screen_; }
    // Every byte the terminal received, in order.
    const std::string& output() const { return output_; }

    // The terminal's settings before the program started, and now.
    const termios& settings_before() const { return before_; }
    termios settings() const;
    bool raw_mode() const { return !(settings().c_lflag & ICANON); }

    // Sends bytes as typed keys.
    void send(std::string_view keys);

    // Reads the terminal until pred holds.  On failure (hang guard, or the
    // program ended first) adds a test failure naming what was awaited.
    bool wait_until(const std::function<bool(const Screen&)>& pred, std::string_view what);
    bool wait_text(std::string_view text);
    // Reads the terminal until pred holds (true) or the program has closed
    // the terminal (false).  Only the hang guard is a failure.
    bool wait_or_end(const std::function<bool(const Screen&)>& pred, std::string_view what);
    // Every descriptor on the terminal's side is closed: the program (and
    // whatever it started) has ended.
    bool ended() const { return eof_; }
    // Waits until the program has put the terminal into raw mode (it waits
    // for a single key) or back into canonical mode.
    bool wait_raw();
    bool wait_canonical();

    // Types a line at a number prompt key by key, each key after the
    // terminal has echoed the one before, then Enter.
    bool type_line(std::string_view text);
    // Presses one key (its bytes in one write, as a terminal sends them)
    // once the program waits for a key in raw mode, waits for its echo if
    // one is given, and then until the terminal is canonical again or the
    // program has ended.
    bool press(std::string_view key, std::string_view echo = {});

    // Closes the master side, as when a terminal window is closed: the
    // terminal hangs up and nothing more can be typed or read.
    void hang_up();

    // Waits for the program to end, reading the terminal to the end.
    // Returns the wait status, or -1 if the hang guard ran out.
    int finish();
    bool running() const { return !reaped_; }

private:
    bool pump(int timeout_ms);  // false once the terminal has no writer left
    bool deadline_passed(std::chrono::steady_clock::time_point start) const;
    void fail(std::string_view what) const;

    pid_t pid_ = -1;
    int master_ = -1;
    bool eof_ = false;
    bool reaped_ = false;
    int status_ = 0;
    termios before_{};
    Screen screen_;
    std::string output_;
};

// Compares two settings field by field; adds a failure per difference.
void expect_same_settings(const termios& before, const termios& after);

// Describes a wait status ("exit 0", "signal 2").
std::string describe_status(int status);

// A temporary file, removed at the end of the test.
class TempFile {
public:
    explicit TempFile(std::string_view contents = {});
    ~TempFile();
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;
    // A new descriptor on the file, for reading or for writing (truncated).
    int open_for_reading() const;
    int open_for_writing() const;
    std::string read() const;
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

}  // namespace pty_test
