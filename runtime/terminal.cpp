// Terminal services on termios.
//
// Raw mode is held only for the one read() of a key.  If a signal that would
// end the process (SIGTERM, SIGHUP, SIGQUIT, SIGINT sent by kill, SIGALRM, ...)
// arrives meanwhile, the handler puts the saved settings back and then lets
// the signal end the process as it would have.
#include "terminal.h"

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

#include "output.h"

namespace rt::terminal {
namespace {

// How long to wait for the rest of an escape sequence after ESC.
constexpr int kSequenceGapMs = 30;

// The catchable signals whose default action ends the process.
constexpr int kSignals[] = {SIGTERM, SIGHUP,  SIGQUIT, SIGINT,    SIGALRM, SIGUSR1, SIGUSR2,
                            SIGPIPE, SIGPROF, SIGVTALRM, SIGXCPU, SIGXFSZ, SIGPOLL};

termios g_saved;
volatile sig_atomic_t g_raw = 0;

void restore_and_die(int sig) {
    if (g_raw) tcsetattr(0, TCSANOW, &g_saved);
    // SA_RESETHAND put the default action back and SA_NODEFER leaves the
    // signal unblocked, so this ends the process as the signal would.
    raise(sig);
}

int read_byte(int timeout_ms) {
    if (timeout_ms >= 0) {
        pollfd p{0, POLLIN, 0};
        int r;
        do r = poll(&p, 1, timeout_ms);
        while (r < 0 && errno == EINTR);
        if (r <= 0) return -1;
    }
    unsigned char c;
    ssize_t n;
    do n = ::read(0, &c, 1);
    while (n < 0 && errno == EINTR);
    return n == 1 ? c : -1;
}

// The echo goes where the person looks: standard output if it is the
// terminal, else the controlling terminal itself.
void echo_key(const char* s, std::size_t n) {
    if (stdout_is_tty()) {
        out().raw(std::string_view(s, n));
        out().flush();
        return;
    }
    static int tty = open("/dev/tty", O_WRONLY | O_CLOEXEC);
    if (tty >= 0) {
        ssize_t w = ::write(tty, s, n);
        (void)w;  // an echo that cannot be shown is not an error of the run
    }
}

}  // namespace

bool stdin_is_tty() {
    static const bool v = isatty(0) == 1;
    return v;
}

bool stdout_is_tty() {
    static const bool v = isatty(1) == 1;
    return v;
}

bool stdout_utf8() {
    static const bool v = [] {
        if (!stdout_is_tty()) return false;
        if (setlocale(LC_CTYPE, "")) return std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
        // The locale named is not installed: go by its name, as the
        // terminal itself was set up from it ("en_US.UTF-8", "de_DE.utf8").
        const char* name = nullptr;
        for (const char* var : {"LC_ALL", "LC_CTYPE", "LANG"})
            if ((name = getenv(var)) && *name) break;
        return name && (strcasestr(name, "UTF-8") || strcasestr(name, "UTF8"));
    }();
    return v;
}

int read_key(bool echo) {
    out().flush_blocks();  // the program waits: held output goes out
    termios raw;
    if (tcgetattr(0, &g_saved) != 0) return read_byte(-1);
    raw = g_saved;
    raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ISIG | IEXTEN);
    raw.c_iflag &= ~static_cast<tcflag_t>(ICRNL | INLCR | IGNCR | IXON);
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;

    struct sigaction sa = {}, old[sizeof kSignals / sizeof kSignals[0]];
    sa.sa_handler = restore_and_die;
    sa.sa_flags = static_cast<int>(SA_RESETHAND | SA_NODEFER);
    sigemptyset(&sa.sa_mask);
    for (std::size_t i = 0; i < sizeof kSignals / sizeof kSignals[0]; ++i) {
        // A signal the program was started with ignored (nohup) stays so.
        sigaction(kSignals[i], nullptr, &old[i]);
        if (old[i].sa_handler != SIG_IGN) sigaction(kSignals[i], &sa, nullptr);
    }
    g_raw = 1;
    tcsetattr(0, TCSANOW, &raw);

    char seq[16];
    std::size_t n = 0;
    int c = read_byte(-1);
    int key = c;
    if (c == 0x1B) {
        // ESC alone is the Escape key; ESC followed at once by more bytes is
        // a function or cursor key ("\x1b[A", "\x1bOP", "\x1b[15~").
        int d = read_byte(kSequenceGapMs);
        if (d >= 0) {
            key = kFunctionKey;
            while ((d = read_byte(kSequenceGapMs)) >= 0 && !(d >= 0x40 && d <= 0x7E)) {
            }
        }
    } else if (c >= 0xC0) {
        // The rest of a UTF-8 character, so no byte of it is left behind.
        seq[n++] = static_cast<char>(c);
        int more = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : 1;
        for (int d; more-- > 0 && (d = read_byte(kSequenceGapMs)) >= 0;) seq[n++] = static_cast<char>(d);
    } else if (c >= 0x20 && c != 0x7F) {
        seq[n++] = static_cast<char>(c);
    }

    tcsetattr(0, TCSANOW, &g_saved);
    g_raw = 0;
    for (std::size_t i = 0; i < sizeof kSignals / sizeof kSignals[0]; ++i)
        sigaction(kSignals[i], &old[i], nullptr);

    if (echo && n > 0) echo_key(seq, n);
    return key;
}

}  // namespace rt::terminal
