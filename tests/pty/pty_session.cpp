/*
 * Runs a program as a child on a pseudo-terminal of its own, types keys at it and follows what it
 * writes, for tests built on GoogleTest. The constructor forks the child and holds it at a pipe
 * until the terminal's settings are recorded. From then on pump moves the child's output into the
 * raw log output_ and the emulated screen_, and the waiting methods call it in a loop until their
 * condition holds, the terminal ends or the hang guard runs out. eof_ and reaped_ record
 * separately that the terminal has ended and that the child has been waited for, so finish and the
 * destructor know what is left to do.
 */
#include "pty_session.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "temp_files.h"

extern char** environ;

namespace pty_test {
namespace {

// A test runner may start with a standard descriptor closed (no stdin in
// CI); a pipe or pty opened then would take its number and be clobbered
// when the child sets up its own 0, 1 and 2.
void keep_standard_descriptors_open() {
    static const bool done = [] {
        // open returns the lowest free number, so going upward from 0 makes each /dev/null land
        // exactly on the closed descriptor being filled.
        for (int fd = 0; fd <= 2; ++fd)
            if (fcntl(fd, F_GETFD) == -1) open("/dev/null", O_RDWR);
        return true;
    }();
    (void)done;
}

// Copies the runner's environment without its locale and TERM entries, so the result does not
// depend on where the tests run, then appends the values the launch asks for.
std::vector<std::string> child_environment(const Launch& launch) {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        std::string_view v(*e);
        if (v.starts_with("LANG=") || v.starts_with("LC_") || v.starts_with("LANGUAGE=") || v.starts_with("TERM="))
            continue;
        // Names are compared up to and including the "=": an extra "FOO=2" replaces an inherited
        // "FOO=1" but leaves "FOOBAR=1" alone.
        bool replaced = false;
        for (const std::string& extra : launch.environment)
            replaced = replaced || v.substr(0, v.find('=') + 1) == extra.substr(0, extra.find('=') + 1);
        if (replaced) continue;
        env.emplace_back(v);
    }
    env.push_back("LANG=" + launch.locale);
    env.push_back("LC_ALL=" + launch.locale);
    env.push_back("TERM=" + launch.term);
    env.insert(env.end(), launch.environment.begin(), launch.environment.end());
    return env;
}

// The pointers borrow the strings' own buffers, so v must outlive the result and stay unchanged.
// The null at the end is what execve needs to find the end of the list.
std::vector<char*> pointers(std::vector<std::string>& v) {
    std::vector<char*> p;
    for (auto& s : v) p.push_back(s.data());
    p.push_back(nullptr);
    return p;
}

}  // namespace

PtySession::PtySession(const Launch& launch) {
    keep_standard_descriptors_open();

    // Everything the child needs is made before fork: between fork and
    // exec it only calls async-signal-safe functions.
    std::vector<std::string> argv_s{launch.program};
    argv_s.insert(argv_s.end(), launch.args.begin(), launch.args.end());
    std::vector<std::string> env_s = child_environment(launch);
    std::vector<char*> argv = pointers(argv_s);
    std::vector<char*> envp = pointers(env_s);

    // The child waits at this gate until the settings have been read, so
    // "before" is before the program has run at all.
    int gate[2];
    if (pipe2(gate, O_CLOEXEC) != 0) {
        ADD_FAILURE() << "pipe: " << std::strerror(errno);
        // With both flags set, pump, finish and the destructor neither read from a terminal nor
        // wait for a child that was not created.
        eof_ = reaped_ = true;
        return;
    }
    winsize ws{};
    ws.ws_row = Screen::kRows;
    ws.ws_col = Screen::kCols;
    pid_ = forkpty(&master_, nullptr, nullptr, &ws);
    if (pid_ < 0) {
        ADD_FAILURE() << "forkpty: " << std::strerror(errno);
        close(gate[0]);
        close(gate[1]);
        eof_ = reaped_ = true;
        return;
    }
    if (pid_ == 0) {
        // If the child kept its copy of the write end, its read could not see end of file should
        // the runner die first, and it would hang at the gate.
        close(gate[1]);
        char go;
        while (read(gate[0], &go, 1) < 0 && errno == EINTR) {
        }
        // Ignored signals stay ignored across execve, so whatever the runner ignores would reach
        // the program. Defaults come first, then the launch's own list.
        for (int sig = 1; sig < NSIG; ++sig)
            if (sig != SIGKILL && sig != SIGSTOP) signal(sig, SIG_DFL);
        for (int sig : launch.ignored_signals) signal(sig, SIG_IGN);
        // The signal mask also survives execve; a signal blocked in the runner would otherwise
        // stay blocked in the program.
        sigset_t none;
        sigemptyset(&none);
        sigprocmask(SIG_SETMASK, &none, nullptr);
        rlimit no_core{0, 0};
        setrlimit(RLIMIT_CORE, &no_core);  // SIGQUIT leaves no core file
        // dup2 gives a copy without the close-on-exec flag, so a descriptor opened with O_CLOEXEC
        // still reaches the program as its 0 or 1.
        if (launch.stdin_fd >= 0) dup2(launch.stdin_fd, 0);
        if (launch.stdout_fd >= 0) dup2(launch.stdout_fd, 1);
        // The originals go once copied, but not when they are themselves 0 to 2. One descriptor
        // may serve both input and output, hence the check against closing it twice.
        if (launch.stdin_fd > 2) close(launch.stdin_fd);
        if (launch.stdout_fd > 2 && launch.stdout_fd != launch.stdin_fd) close(launch.stdout_fd);
        // This acts on whatever descriptor 0 is after the redirections. The flag belongs to the
        // open file, so 1 and 2 become nonblocking too while they share the terminal with 0.
        if (launch.nonblocking_terminal) fcntl(0, F_SETFL, fcntl(0, F_GETFL) | O_NONBLOCK);
        // Closing comes last, since an earlier close of 0 or 1 would be undone by the dup2 calls.
        for (int fd : launch.closed_fds) close(fd);
        execve(argv[0], argv.data(), envp.data());
        // _exit skips the exit handlers and the stdio buffers copied from the runner, which would
        // otherwise be flushed twice.
        _exit(127);
    }
    close(gate[0]);
    // A program started later by the runner must not inherit this end, or closing it here would no
    // longer hang up the terminal.
    fcntl(master_, F_SETFD, FD_CLOEXEC);
    if (launch.terminal_setup) {
        termios t{};
        tcgetattr(master_, &t);
        launch.terminal_setup(t);
        if (tcsetattr(master_, TCSANOW, &t) != 0) ADD_FAILURE() << "tcsetattr: " << std::strerror(errno);
    }
    if (tcgetattr(master_, &before_) != 0) ADD_FAILURE() << "tcgetattr: " << std::strerror(errno);
    ssize_t w;
    // One byte opens the gate; the child does not look at its value. Both the setup and the
    // reading of before_ must come earlier.
    do w = write(gate[1], "g", 1);
    while (w < 0 && errno == EINTR);
    close(gate[1]);
}

// Ends a child that finish has not collected. SIGKILL cannot be ignored, so the wait that follows
// returns and no zombie stays behind.
PtySession::~PtySession() {
    if (!reaped_ && pid_ > 0) {
        kill(pid_, SIGKILL);
        int st;
        while (waitpid(pid_, &st, 0) < 0 && errno == EINTR) {
        }
    }
    if (master_ >= 0) close(master_);
}

termios PtySession::settings() const {
    termios t{};
    if (master_ < 0) {
        ADD_FAILURE() << "the terminal has been hung up";
        return t;
    }
    if (tcgetattr(master_, &t) != 0) ADD_FAILURE() << "tcgetattr: " << std::strerror(errno);
    return t;
}

// A write may take just part of the keys, so the loop drops what was accepted and sends the rest.
void PtySession::send(std::string_view keys) {
    while (!keys.empty()) {
        ssize_t w = write(master_, keys.data(), keys.size());
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) {
            ADD_FAILURE() << "write to the terminal: " << std::strerror(errno);
            return;
        }
        keys.remove_prefix(static_cast<std::size_t>(w));
    }
}

// Waits up to timeout_ms and does at most one read. False means the terminal has ended; a timeout
// or an interrupted call gives true, so callers must keep their own deadline.
bool PtySession::pump(int timeout_ms) {
    if (eof_) return false;
    pollfd p{master_, POLLIN, 0};
    int r = poll(&p, 1, timeout_ms);
    if (r < 0 && errno == EINTR) return true;
    if (r <= 0) return true;
    char buf[4096];
    ssize_t n = read(master_, buf, sizeof buf);
    if (n > 0) {
        output_.append(buf, static_cast<std::size_t>(n));
        screen_.feed(std::string_view(buf, static_cast<std::size_t>(n)));
    } else if (n == 0 || (errno != EINTR && errno != EAGAIN)) {
        eof_ = true;  // EIO: every descriptor on the terminal's side is closed
    }
    return !eof_;
}

bool PtySession::deadline_passed(std::chrono::steady_clock::time_point start) const {
    return std::chrono::steady_clock::now() - start > kHangGuard;
}

void PtySession::fail(std::string_view what) const { ADD_FAILURE() << what << "\nThe screen:\n" << screen_.dump(); }

bool PtySession::wait_until(const std::function<bool(const Screen&)>& pred, std::string_view what) {
    const auto start = std::chrono::steady_clock::now();
    for (;;) {
        // The condition is tested before eof_, so output that arrived just before the program
        // ended still counts.
        if (pred(screen_)) return true;
        if (eof_) {
            fail("The program ended while waiting for: " + std::string(what));
            return false;
        }
        if (deadline_passed(start)) {
            fail("Hang guard ran out waiting for: " + std::string(what));
            return false;
        }
        pump(100);
    }
}

// Unlike wait_until, the program's end is an accepted outcome here: it returns false without a
// test failure.
bool PtySession::wait_or_end(const std::function<bool(const Screen&)>& pred, std::string_view what) {
    const auto start = std::chrono::steady_clock::now();
    for (;;) {
        if (pred(screen_)) return true;
        if (eof_) return false;
        if (deadline_passed(start)) {
            fail("Hang guard ran out waiting for the program to end or for: " + std::string(what));
            return false;
        }
        pump(100);
    }
}

bool PtySession::wait_text(std::string_view text) {
    return wait_until([&](const Screen& s) { return s.contains(text); }, "the text \"" + std::string(text) + "\"");
}

bool PtySession::wait_raw() {
    const auto start = std::chrono::steady_clock::now();
    for (;;) {
        if (eof_) {
            fail("The program ended while waiting for it to read a key");
            return false;
        }
        if (raw_mode()) return true;
        if (deadline_passed(start)) {
            fail("Hang guard ran out waiting for the terminal to go into raw mode");
            return false;
        }
        // A change of terminal settings produces no output to wake poll, so the short timeout sets
        // how soon it is noticed.
        pump(2);
    }
}

bool PtySession::wait_canonical() {
    const auto start = std::chrono::steady_clock::now();
    for (;;) {
        // A program that has ended counts as success, since a key may well be the one that
        // finishes it.
        if (eof_ || !raw_mode()) return true;
        if (deadline_passed(start)) {
            fail("Hang guard ran out waiting for the terminal to leave raw mode");
            return false;
        }
        pump(2);
    }
}

// Sends one key at a time and waits for its echo in the output after from, so a "1" already
// received does not pass for the echo of the "1" in "18". Enter is sent as CR and its echo is
// recognized by the LF.
bool PtySession::type_line(std::string_view text) {
    std::string keys(text);
    keys += '\r';
    for (char k : keys) {
        const std::size_t from = output_.size();
        const char echo = k == '\r' ? '\n' : k;
        send(std::string_view(&k, 1));
        const bool ok = wait_until([&](const Screen&) { return output_.find(echo, from) != std::string::npos; },
                                   "the echo of a key of \"" + std::string(text) + "\"");
        if (!ok) return false;
    }
    return true;
}

// The key goes out once the program is in raw mode; sent earlier, the terminal's line editing
// would hold it. Waiting for raw mode to end keeps a following press from mistaking this key's raw
// mode for its own.
bool PtySession::press(std::string_view key, std::string_view echo) {
    if (!wait_raw()) return false;
    const std::size_t from = output_.size();
    send(key);
    if (!echo.empty() && !wait_until([&](const Screen&) { return output_.find(echo, from) != std::string::npos; },
                                     "the echo of the key " + std::string(echo)))
        return false;
    return wait_canonical();
}

// Closing the master end hangs up the terminal. The child is not reaped here, so finish can still
// collect its status.
void PtySession::hang_up() {
    if (master_ >= 0) close(master_);
    master_ = -1;
    eof_ = true;
}

// Returns the raw wait status, or -1 on a hang or a waitpid error. Output is drained first,
// because a program blocked on a full terminal buffer would never exit. Both loops share one
// deadline.
int PtySession::finish() {
    const auto start = std::chrono::steady_clock::now();
    while (!eof_ && !deadline_passed(start)) pump(100);
    while (!reaped_ && !deadline_passed(start)) {
        // WNOHANG keeps the deadline in force: the terminal can end while the program is still
        // running.
        pid_t r = waitpid(pid_, &status_, WNOHANG);
        if (r == pid_) {
            reaped_ = true;
        } else if (r < 0 && errno != EINTR) {
            ADD_FAILURE() << "waitpid: " << std::strerror(errno);
            return -1;
        } else {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    if (!reaped_) {
        fail("Hang guard ran out waiting for the program to end");
        kill(pid_, SIGKILL);
        while (waitpid(pid_, &status_, 0) < 0 && errno == EINTR) {
        }
        reaped_ = true;
        return -1;
    }
    return status_;
}

void expect_same_settings(const termios& before, const termios& after) {
    EXPECT_EQ(before.c_iflag, after.c_iflag) << "input modes (c_iflag) changed";
    EXPECT_EQ(before.c_oflag, after.c_oflag) << "output modes (c_oflag) changed";
    EXPECT_EQ(before.c_cflag, after.c_cflag) << "control modes (c_cflag) changed";
    EXPECT_EQ(before.c_lflag, after.c_lflag) << "local modes (c_lflag: ICANON, ECHO, ISIG...) changed";
    for (std::size_t k = 0; k < NCCS; ++k)
        EXPECT_EQ(before.c_cc[k], after.c_cc[k]) << "control character c_cc[" << k << "] changed";
    EXPECT_EQ(cfgetispeed(&before), cfgetispeed(&after));
    EXPECT_EQ(cfgetospeed(&before), cfgetospeed(&after));
}

// The -1 of finish is tested first, before the macros could read it as a real status. On Linux 256
// gives "exit 1" and 2 gives "signal 2" with its name.
std::string describe_status(int status) {
    if (status == -1) return "no status (hung)";
    if (WIFEXITED(status)) return "exit " + std::to_string(WEXITSTATUS(status));
    if (WIFSIGNALED(status))
        return "signal " + std::to_string(WTERMSIG(status)) + " (" + strsignal(WTERMSIG(status)) + ")";
    return "status " + std::to_string(status);
}

TempFile::TempFile(std::string_view contents) {
    const int fd = korven_test::make_temp_file("korven-pty", path_);
    if (fd < 0) {
        ADD_FAILURE() << "temporary file: " << std::strerror(errno);
        return;
    }
    while (!contents.empty()) {
        ssize_t w = write(fd, contents.data(), contents.size());
        if (w <= 0) break;
        contents.remove_prefix(static_cast<std::size_t>(w));
    }
    close(fd);
}

TempFile::~TempFile() {
    if (!path_.empty()) unlink(path_.c_str());
}

// The caller owns the descriptor and must close it.
int TempFile::open_for_reading() const { return open(path_.c_str(), O_RDONLY | O_CLOEXEC); }

// Opening empties the file, so a later read shows just what was written since.
int TempFile::open_for_writing() const { return open(path_.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC); }

// Opens the file afresh and reads from its start. An empty result can also mean that it could not
// be opened.
std::string TempFile::read() const {
    std::string s;
    int fd = open_for_reading();
    if (fd < 0) return s;
    char buf[4096];
    ssize_t n;
    while ((n = ::read(fd, buf, sizeof buf)) > 0) s.append(buf, static_cast<std::size_t>(n));
    close(fd);
    return s;
}

}  // namespace pty_test
