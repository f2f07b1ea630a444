// The platform seam on POSIX: descriptors, termios, signals, /dev/tty and
// the locale.  The only file of the runtime that includes a system header.
//
// Raw key mode is held only while a key is read.  If a signal that would end
// the process (SIGTERM, SIGHUP, SIGQUIT, SIGINT sent by kill, SIGALRM, ...)
// arrives meanwhile, the handler puts the saved settings back and then lets
// the signal end the process as it would have.
#include "platform.h"

#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

namespace rt::platform {

Io read(int fd, void* buf, std::size_t n) {
    ssize_t r;
    do r = ::read(fd, buf, n);
    while (r < 0 && errno == EINTR);
    if (r > 0) return {Io::ok, static_cast<std::size_t>(r)};
    return {r == 0 ? Io::end : Io::failed, 0};
}

Io write(int fd, const void* p, std::size_t n) {
    const char* bytes = static_cast<const char*>(p);
    std::size_t done = 0;
    while (done < n) {
        ssize_t w = ::write(fd, bytes + done, n - done);
        if (w > 0)
            done += static_cast<std::size_t>(w);
        else if (!(w < 0 && errno == EINTR))
            return {Io::failed, done};
    }
    return {Io::ok, done};
}

bool is_terminal(int fd) {
    if (fd < kStdin || fd > kStderr) return isatty(fd) == 1;
    static const bool v[3] = {isatty(kStdin) == 1, isatty(kStdout) == 1, isatty(kStderr) == 1};
    return v[fd];
}

namespace {
// The locale's character set is UTF-8.
bool locale_utf8() {
    if (setlocale(LC_CTYPE, "")) return std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
    // The locale named is not installed: go by its name, as the terminal
    // itself was set up from it ("en_US.UTF-8", "de_DE.utf8").
    const char* name = nullptr;
    for (const char* var : {"LC_ALL", "LC_CTYPE", "LANG"})
        if ((name = getenv(var)) && *name) break;
    return name && (strcasestr(name, "UTF-8") || strcasestr(name, "UTF8"));
}
}  // namespace

bool terminal_utf8() {
    static const bool v = is_terminal(kStdout) && locale_utf8();
    return v;
}

std::string_view clear_screen_sequence() {
    return "\x1b[H\x1b[2J";  // cursor home; erase the whole screen
}

void terminal_echo(std::string_view bytes) {
    static const int tty = open("/dev/tty", O_WRONLY | O_CLOEXEC);
    if (tty >= 0) write(tty, bytes.data(), bytes.size());
}

namespace {

// The catchable signals whose default action ends the process.
constexpr int kSignals[] = {SIGTERM, SIGHUP,  SIGQUIT,   SIGINT,  SIGALRM, SIGUSR1, SIGUSR2,
                            SIGPIPE, SIGPROF, SIGVTALRM, SIGXCPU, SIGXFSZ, SIGPOLL};
constexpr std::size_t kSignalCount = sizeof kSignals / sizeof kSignals[0];

// The one state of raw key mode, shared by the guard and the signal handler.
struct KeyModeState {
    termios saved;                       // the terminal's settings before raw mode
    struct sigaction old[kSignalCount];  // the handlers before the guard's
    volatile sig_atomic_t raw = 0;       // raw mode is set: a handler restores
};
KeyModeState g_keys;

void restore_and_die(int sig) {
    if (g_keys.raw) tcsetattr(kStdin, TCSANOW, &g_keys.saved);
    // SA_RESETHAND put the default action back and SA_NODEFER leaves the
    // signal unblocked, so this ends the process as the signal would.
    raise(sig);
}

void catch_ending_signals() {
    struct sigaction sa = {};
    sa.sa_handler = restore_and_die;
    sa.sa_flags = static_cast<int>(SA_RESETHAND | SA_NODEFER);
    sigemptyset(&sa.sa_mask);
    for (std::size_t i = 0; i < kSignalCount; ++i) {
        // A signal the program was started with ignored (nohup) stays so.
        sigaction(kSignals[i], nullptr, &g_keys.old[i]);
        if (g_keys.old[i].sa_handler != SIG_IGN) sigaction(kSignals[i], &sa, nullptr);
    }
}

void release_ending_signals() {
    for (std::size_t i = 0; i < kSignalCount; ++i) sigaction(kSignals[i], &g_keys.old[i], nullptr);
}

termios raw_settings(termios t) {
    t.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ISIG | IEXTEN);
    t.c_iflag &= ~static_cast<tcflag_t>(ICRNL | INLCR | IGNCR | IXON);
    t.c_cc[VMIN] = 1;
    t.c_cc[VTIME] = 0;
    return t;
}

}  // namespace

RawKeyMode::RawKeyMode() {
    if (tcgetattr(kStdin, &g_keys.saved) != 0) return;
    active_ = true;
    catch_ending_signals();
    g_keys.raw = 1;
    const termios raw = raw_settings(g_keys.saved);
    tcsetattr(kStdin, TCSANOW, &raw);
}

RawKeyMode::~RawKeyMode() {
    if (!active_) return;
    tcsetattr(kStdin, TCSANOW, &g_keys.saved);
    g_keys.raw = 0;
    release_ending_signals();
}

int RawKeyMode::next_byte(int timeout_ms) {
    if (timeout_ms != kForever) {
        pollfd p{kStdin, POLLIN, 0};
        int r;
        do r = poll(&p, 1, timeout_ms);
        while (r < 0 && errno == EINTR);
        if (r <= 0) return kNone;
    }
    unsigned char c;
    return read(kStdin, &c, 1).status == Io::ok ? c : kNone;
}

void exit_now(int status) { _exit(status); }

}  // namespace rt::platform
