// The platform seam on POSIX: descriptors, termios, signals, /dev/tty and
// the locale.  The only file of the runtime that includes a system header.
//
// Signals.  Once output is held back, a key is awaited or standard output
// is a terminal, every catchable signal whose default action ends the
// process has one handler, unless the program was started with it ignored
// (nohup): the handler writes the held output, puts the terminal's settings
// back if a key is being read, and ends the process by the same signal with
// its default action (a core dump where that is the default).  A signal
// that arrives while write() is under way interrupts the system call and
// is kept: write() then goes on only while the descriptor takes bytes, and
// gives up once it has taken none for kGiveUpMs (a reader that has
// stopped, a terminal stopped with Ctrl-S), then ends the process.  A
// second signal ends it at once.  The stop signals of job control
// (SIGTSTP, SIGTTIN, SIGTTOU) put the settings back and stop; when the
// process goes on in the foreground, raw mode comes back for the key still
// awaited.  A terminal that hangs up ends the process by SIGHUP also where
// the kernel's SIGHUP went to a shell that traps it: the read that finds
// the end of input or the write that fails there ends it so.
#include <atomic>
#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <termios.h>
#include <unistd.h>

#include "runtime/platform/platform.h"

namespace rt::platform {

namespace {

// --- Descriptors -------------------------------------------------------------

bool would_block(int e) { return e == EAGAIN || e == EWOULDBLOCK; }

// Once a signal is to end the process, a write gives up after this long
// without a byte taken.
constexpr int kGiveUpMs = 400;
// Written at a time then, after poll() has found room: a pipe with room
// takes that much without blocking.
constexpr std::size_t kPromptChunk = 512;

// Waits until a descriptor left non-blocking is ready, or a signal comes.
// Async-signal-safe.
void wait_ready(int fd, short events) {
    pollfd p{fd, events, 0};
    poll(&p, 1, -1);
}

// Writes what the descriptor takes without waiting for long, with nothing
// but system calls (for a signal handler too): stops at an error, or once
// no byte could go for kGiveUpMs.
void write_promptly(int fd, const char* p, std::size_t n) {
    while (n > 0) {
        pollfd ready{fd, POLLOUT, 0};
        const int r = poll(&ready, 1, kGiveUpMs);
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0 || !(ready.revents & POLLOUT) || (ready.revents & (POLLERR | POLLHUP | POLLNVAL))) return;
        const ssize_t w = ::write(fd, p, n < kPromptChunk ? n : kPromptChunk);
        if (w > 0) {
            p += w;
            n -= static_cast<std::size_t>(w);
        } else if (!(w < 0 && (errno == EINTR || would_block(errno)))) {
            return;
        }
    }
}

// Opens a file on a descriptor above the standard ones: with standard
// output closed, the file must not become standard output.
int open_above_standard(const char* path, int flags, mode_t mode = 0) {
    int fd = open(path, flags | O_CLOEXEC, mode);
    if (fd >= kStdin && fd <= kStderr) {
        const int moved = fcntl(fd, F_DUPFD_CLOEXEC, kStderr + 1);
        close(fd);
        fd = moved;
    }
    return fd;
}

// --- Signals -------------------------------------------------------------------

// The catchable signals whose default action ends the process (besides the
// real-time ones), and those that stop it.  The first ones are POSIX.1-2008
// with its XSI part, which every POSIX system has; the others, which some
// lack (SIGPOLL: the BSDs; SIGSTKFLT and SIGPWR: Linux's own; SIGEMT: the
// BSDs and a few Linux processors), are taken where they are defined.
constexpr int kEnding[] = {
    SIGHUP,    SIGINT,  SIGQUIT, SIGILL,  SIGTRAP, SIGABRT, SIGBUS,    SIGFPE,  SIGUSR1, SIGSEGV,
    SIGUSR2,   SIGPIPE, SIGALRM, SIGTERM, SIGXCPU, SIGXFSZ, SIGVTALRM, SIGPROF, SIGSYS,
#ifdef SIGPOLL
    SIGPOLL,
#endif
#ifdef SIGEMT
    SIGEMT,
#endif
#ifdef SIGSTKFLT
    SIGSTKFLT,
#endif
#ifdef SIGPWR
    SIGPWR,
#endif
};
constexpr int kStopping[] = {SIGTSTP, SIGTTIN, SIGTTOU};

bool stops(int sig) { return sig == SIGTSTP || sig == SIGTTIN || sig == SIGTTOU; }

// What the handler works on, shared with the key guard and write().
struct SignalState {
    // Raw key mode: the settings to put back, and raw mode itself.
    termios saved{};
    termios raw{};
    volatile sig_atomic_t raw_on = 0;
    // Held output.
    int held_fd = -1;
    const char* held_data = nullptr;
    std::atomic<std::size_t>* held = nullptr;
    // A write is under way; the signal that came meanwhile; the alarm that
    // wakes that write if the signal came just before its system call;
    // the end has begun.
    volatile sig_atomic_t writing = 0;
    volatile sig_atomic_t pending = 0;
    volatile sig_atomic_t waking = 0;
    volatile sig_atomic_t ending = 0;
    sigset_t handled;
    bool installed = false;
    // Files to complete, and how many there are.
    int file_fd[kEndingFiles] = {};
    const std::atomic<const FileContents*>* file[kEndingFiles] = {};
    // For a file written beside its place: its name, and the place.
    const char* file_temp[kEndingFiles] = {};
    const char* file_path[kEndingFiles] = {};
    volatile sig_atomic_t files = 0;
};
SignalState g;

void restore_terminal() {
    // The handler runs with SIGTTOU blocked, so this works from the
    // background too.
    if (g.raw_on) tcsetattr(kStdin, TCSANOW, &g.saved);
}

void set_action(int sig, void (*handler)(int)) {
    struct sigaction sa = {};
    sa.sa_handler = handler;
    sa.sa_mask = g.handled;
    sigaction(sig, &sa, nullptr);
}

void unblock(int sig) {
    sigset_t one;
    sigemptyset(&one);
    sigaddset(&one, sig);
    sigprocmask(SIG_UNBLOCK, &one, nullptr);
}

// The alarm that interrupts a write whose system call began just after the
// signal was noted: were it not interrupted, it could wait for ever.
void set_alarm(int ms) {
    itimerval t{};
    t.it_value.tv_usec = ms * 1000;
    setitimer(ITIMER_REAL, &t, nullptr);
}

// Writes the files named to complete_on_ending(), each as it stands.
void complete_files() {
    for (int k = 0; k < g.files; ++k) {
        const FileContents* c = g.file[k]->load(std::memory_order_acquire);
        if (!c) continue;
        if (!g.file_temp[k]) {
            write_promptly(g.file_fd[k], c->data, c->size);
            continue;
        }
        // At the offset, and the file cut after the bytes: the same file
        // whether or not a write of them was under way.
        if (lseek(g.file_fd[k], static_cast<off_t>(c->offset), SEEK_SET) < 0) continue;
        write_promptly(g.file_fd[k], c->data, c->size);
        if (ftruncate(g.file_fd[k], static_cast<off_t>(c->offset + c->size)) == 0)
            rename(g.file_temp[k], g.file_path[k]);
    }
}

// Ends the process by sig with its default action, after the held output
// (if asked) and the terminal.  Signals are let through during the held
// write, so a second one ends a write that cannot get on.
[[noreturn]] void end_by(int sig, bool write_held) {
    g.ending = 1;
    std::atomic_signal_fence(std::memory_order_seq_cst);
    if (write_held && g.held) {
        sigprocmask(SIG_UNBLOCK, &g.handled, nullptr);
        write_promptly(g.held_fd, g.held_data, g.held->load(std::memory_order_acquire));
    }
    if (write_held) complete_files();
    restore_terminal();
    set_action(sig, SIG_DFL);
    unblock(sig);
    raise(sig);
    _exit(128 + sig);  // not reached: the default action of sig ends the process
}

void on_signal(int sig);

// Stops as sig would, with the terminal as it was; back in the foreground,
// raw mode again if a key is still awaited.
void stop_by(int sig) {
    const bool was_raw = g.raw_on;
    restore_terminal();
    set_action(sig, SIG_DFL);
    sigset_t one, before;
    sigemptyset(&one);
    sigaddset(&one, sig);
    sigprocmask(SIG_UNBLOCK, &one, &before);
    raise(sig);  // stopped here until SIGCONT (an orphaned process group is not stopped)
    sigprocmask(SIG_SETMASK, &before, nullptr);
    set_action(sig, on_signal);
    // In the background the terminal is not ours to set; the key read
    // stops there (SIGTTIN) and comes back here once in the foreground.
    if (was_raw && g.raw_on && tcgetpgrp(kStdin) == getpgrp()) tcsetattr(kStdin, TCSANOW, &g.raw);
}

// A signal during a write: the first is kept for write() to act on, and
// the alarm set in case the write does not come back; the alarm, if it
// comes, ends the process by the kept signal.
void on_signal_while_writing(int sig) {
    if (!g.pending) {
        g.pending = sig;
        g.waking = 1;
        set_alarm(kGiveUpMs);
    } else if (sig == SIGALRM && g.waking) {
        end_by(g.pending, false);
    } else if (sig != SIGALRM) {
        end_by(sig, false);  // a second signal
    }
}

// The signal noted during a write ends the process once the write is
// over: the rest of its bytes go out only as far as the descriptor takes
// them, and a second signal meanwhile gives them up.
[[noreturn]] void end_noted(int fd, const char* rest, std::size_t n) {
    set_alarm(0);
    g.waking = 0;
    g.ending = 1;
    std::atomic_signal_fence(std::memory_order_seq_cst);
    write_promptly(fd, rest, n);
    end_by(g.pending, true);
}

void on_signal(int sig) {
    const int saved_errno = errno;
    if (stops(sig))
        stop_by(sig);
    else if (g.writing && !g.ending)
        on_signal_while_writing(sig);
    else if (sig == SIGALRM && g.waking)
        end_by(g.pending, !g.ending);  // the alarm before end_noted() stopped it
    else
        end_by(sig, !g.ending);
    errno = saved_errno;
}

// f(sig) for each signal handled; SIGRTMIN and SIGRTMAX are calls, made
// once.  macOS and OpenBSD have no real-time signals.
template <typename F>
void for_each_handled(F f) {
    for (int sig : kEnding) f(sig);
#if defined(SIGRTMIN) && defined(SIGRTMAX)
    for (int sig = SIGRTMIN, last = SIGRTMAX; sig <= last; ++sig) f(sig);
#endif
    for (int sig : kStopping) f(sig);
}

// Installs the handler once, for every signal not ignored from the start:
// with every signal blocked, one call per signal sets the handler and reads
// the old action, and those found ignored are ignored again before any
// can arrive (a pending one is discarded then).
void catch_signals() {
    if (g.installed) return;
    g.installed = true;
    sigemptyset(&g.handled);
    for_each_handled([](int sig) { sigaddset(&g.handled, sig); });
    sigset_t all, before;
    sigfillset(&all);
    sigprocmask(SIG_BLOCK, &all, &before);
    struct sigaction ours = {};
    ours.sa_handler = on_signal;
    ours.sa_mask = g.handled;
    sigset_t ignored;
    sigemptyset(&ignored);
    for_each_handled([&](int sig) {
        struct sigaction old;
        if (sigaction(sig, &ours, &old) == 0 && old.sa_handler == SIG_IGN) sigaddset(&ignored, sig);
    });
    for_each_handled([&](int sig) {
        if (sigismember(&ignored, sig) == 1) set_action(sig, SIG_IGN);
    });
    sigprocmask(SIG_SETMASK, &before, nullptr);
}

// --- Raw key mode ----------------------------------------------------------------

// One byte at a time, no echo, no signals from Ctrl-C and the like, no flow
// control.  Enter stays translated as the person's settings say, so what
// is typed after the key keeps its line ends; only IGNCR goes, so Enter can
// be a key, and then CR stays CR, which the line reads drop as IGNCR would.
termios raw_settings(termios t) {
    t.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ISIG | IEXTEN);
    if (t.c_iflag & IGNCR) t.c_iflag &= ~static_cast<tcflag_t>(IGNCR | ICRNL);
    t.c_iflag &= ~static_cast<tcflag_t>(IXON);
    t.c_cc[VMIN] = 1;
    t.c_cc[VTIME] = 0;
    return t;
}

// The byte as typed, from the byte raw mode delivered: Enter (CR) arrives
// as a new line where ICRNL is set, and a new line as CR where INLCR is.
int as_typed(int c) {
    const tcflag_t f = g.raw.c_iflag;
    if (c == '\n' && (f & ICRNL)) return '\r';
    if (c == '\r' && (f & INLCR) && (f & ICRNL)) return '\n';
    return c;
}

// --- The locale ---------------------------------------------------------------------

// The character set of a code set name: "UTF-8", "utf8", "ISO-8859-15",
// "CP850"; case, "-" and "_" do not count.
Charset charset_of(const char* codeset) {
    char name[32];
    std::size_t n = 0;
    for (const char* p = codeset; *p && n + 1 < sizeof name; ++p)
        if (*p != '-' && *p != '_') name[n++] = static_cast<char>(*p >= 'A' && *p <= 'Z' ? *p + ('a' - 'A') : *p);
    name[n] = '\0';
    for (const char* s : {"iso88591", "iso885915", "iso88592", "iso88599", "latin1", "cp1252", "windows1252"})
        if (std::strcmp(name, s) == 0) return Charset::latin1;
    for (const char* s : {"cp850", "ibm850"})
        if (std::strcmp(name, s) == 0) return Charset::cp850;
    // UTF-8 itself; ASCII ("ANSI_X3.4-1968", the C and POSIX locales) on a
    // terminal that is almost always UTF-8; code sets without the letters.
    return Charset::utf8;
}

// The code set of the locale: the installed locale's own, or else the one
// its name gives ("es_ES.ISO-8859-1@euro" -> "ISO-8859-1"), as the terminal
// was set up from that name.
Charset locale_charset() {
    if (setlocale(LC_CTYPE, "")) return charset_of(nl_langinfo(CODESET));
    const char* name = nullptr;
    for (const char* var : {"LC_ALL", "LC_CTYPE", "LANG"})
        if ((name = getenv(var)) && *name) break;
    const char* dot = name ? std::strchr(name, '.') : nullptr;
    if (!dot) return Charset::utf8;
    char codeset[32];
    std::size_t n = 0;
    for (const char* p = dot + 1; *p && *p != '@' && n + 1 < sizeof codeset; ++p) codeset[n++] = *p;
    codeset[n] = '\0';
    return charset_of(codeset);
}

// --- Terminals without line editing -----------------------------------------------

// A terminal in non-canonical mode: a read there may give 0 bytes (MIN 0)
// when nothing was typed in time, which is no end of input.
bool without_lines(int fd) {
    termios t;
    return isatty(fd) == 1 && tcgetattr(fd, &t) == 0 && !(t.c_lflag & ICANON);
}

// The descriptor is a terminal that has hung up (its window closed, the
// master side of a pseudo-terminal closed): it polls as hung up, and,
// where the system gives a hung-up terminal's descriptor no more terminal
// calls (Linux: EIO), it is a terminal or was one.  A pipe at its end also
// polls as hung up, but is no terminal.
bool hung_up(int fd) {
    pollfd p{fd, 0, 0};
    if (poll(&p, 1, 0) != 1 || !(p.revents & POLLHUP)) return false;
    termios t;
    return tcgetattr(fd, &t) == 0 || errno == EIO;
}

// A hang-up ends the process by SIGHUP however the program learns of it.
// The kernel sends SIGHUP to the terminal's controlling process only; a
// program run by a shell that traps it learns of the hang-up from a read
// that finds the end of input or a write that fails.  Unless SIGHUP was
// ignored at start (nohup): then the read or write reports as it is.
void end_if_hung_up(int fd) {
    if (g.ending || !hung_up(fd)) return;
    struct sigaction now;
    if (sigaction(SIGHUP, nullptr, &now) != 0 || now.sa_handler == SIG_IGN) return;
    end_by(SIGHUP, true);
}

// Waits for input on a terminal; false once it has hung up.
bool wait_input(int fd) {
    pollfd p{fd, POLLIN, 0};
    while (poll(&p, 1, -1) < 0)
        if (errno != EINTR) return false;
    return !(p.revents & (POLLHUP | POLLERR | POLLNVAL));
}

}  // namespace

// The arguments are bytes, as the locale's code set writes them (UTF-8).
void utf8_arguments(int&, char**&) {}

int main_returns(int status) { return status; }

Io read(int fd, void* buf, std::size_t n) {
    for (;;) {
        const ssize_t r = ::read(fd, buf, n);
        if (r > 0) return {Io::ok, static_cast<std::size_t>(r)};
        if (r == 0 && !(without_lines(fd) && wait_input(fd))) {
            end_if_hung_up(fd);
            return {Io::end, 0};
        }
        if (r < 0 && errno == EINTR) continue;
        if (r < 0 && !would_block(errno)) {
            end_if_hung_up(fd);
            return {Io::failed, 0};
        }
        if (r < 0) wait_ready(fd, POLLIN);
    }
}

Io write(int fd, const void* p, std::size_t n) {
    const char* bytes = static_cast<const char*>(p);
    Io result{Io::ok, 0};
    g.writing = 1;
    std::atomic_signal_fence(std::memory_order_seq_cst);
    // Marked as under way first: from here on a signal leaves these bytes
    // to this write.
    if (fd == g.held_fd && g.held) g.held->store(0, std::memory_order_release);
    while (result.n < n && !g.pending) {
        const ssize_t w = ::write(fd, bytes + result.n, n - result.n);
        if (w > 0) {
            result.n += static_cast<std::size_t>(w);
        } else if (w < 0 && errno == EINTR) {
            continue;
        } else if (w < 0 && would_block(errno)) {
            wait_ready(fd, POLLOUT);
        } else {
            end_if_hung_up(fd);
            result.status = Io::failed;
            break;
        }
    }
    // From here the handler acts on a new signal itself; one it noted up
    // to this line is acted on below, or it would wait for the alarm.
    g.writing = 0;
    std::atomic_signal_fence(std::memory_order_seq_cst);
    if (g.pending) end_noted(fd, bytes + result.n, result.status == Io::ok ? n - result.n : 0);
    return result;
}

bool is_terminal(int fd) {
    if (fd < kStdin || fd > kStderr) return isatty(fd) == 1;
    static const bool v[3] = {isatty(kStdin) == 1, isatty(kStdout) == 1, isatty(kStderr) == 1};
    return v[fd];
}

Charset terminal_charset() {
    static const Charset v = is_terminal(kStdout) ? locale_charset() : Charset::cp850;
    return v;
}

std::string_view clear_screen_sequence() {
    static const bool dumb = [] {
        const char* term = getenv("TERM");
        return term && std::strcmp(term, "dumb") == 0;
    }();
    if (dumb) return {};
    return "\x1b[H\x1b[2J";  // cursor home; erase the whole screen
}

void terminal_echo(std::string_view bytes) {
    static const int tty = open_above_standard("/dev/tty", O_WRONLY);
    if (tty >= 0) write(tty, bytes.data(), bytes.size());
}

void write_on_ending(int fd, const char* data, std::atomic<std::size_t>* held) {
    g.held_fd = fd;
    g.held_data = data;
    g.held = held;
    std::atomic_signal_fence(std::memory_order_seq_cst);
    catch_signals();
}

int create_file(const char* path) { return open_above_standard(path, O_WRONLY | O_CREAT | O_TRUNC, 0666); }

int open_file(const char* path) { return open_above_standard(path, O_RDONLY); }

void close_file(int fd) { close(fd); }

// The shell has expanded the wildcards.
std::vector<std::string> matching_files(const std::string& word) { return {word}; }

void complete_on_ending(int fd, const std::atomic<const FileContents*>* contents) {
    if (g.files == kEndingFiles) return;
    g.file_fd[g.files] = fd;
    g.file[g.files] = contents;
    std::atomic_signal_fence(std::memory_order_seq_cst);
    g.files = g.files + 1;
    catch_signals();
}

int create_beside(const char* path, char* temp, std::size_t size) {
    // What is not a plain file of its own (a device, a pipe, a link, a
    // file with other names) is written in place, as it is: a new file
    // put there would take its place.
    struct stat st;
    if (size == 0) return -1;
    if (lstat(path, &st) == 0 && (!S_ISREG(st.st_mode) || st.st_nlink > 1)) {
        temp[0] = '\0';
        return create_file(path);
    }
    // path.PID.N.tmp: a name no other run is writing.
    const long pid = static_cast<long>(getpid());
    for (int n = 0; n < 100; ++n) {
        const int len = std::snprintf(temp, size, "%s.%ld.%d.tmp", path, pid, n);
        if (len < 0 || static_cast<std::size_t>(len) >= size) return -1;
        const int fd = open_above_standard(temp, O_WRONLY | O_CREAT | O_EXCL, 0666);
        if (fd >= 0) return fd;
        if (errno != EEXIST) break;
    }
    // A folder that takes no new file may still let the file be written.
    temp[0] = '\0';
    return create_file(path);
}

bool replace_file(const char* temp, const char* path) { return !*temp || rename(temp, path) == 0; }

void remove_file(const char* path) {
    if (*path) unlink(path);
}

bool shows_drafts() { return false; }

void complete_in_place_on_ending(int fd, const std::atomic<const FileContents*>* contents, const char* temp,
                                 const char* path) {
    if (g.files == kEndingFiles) return;
    g.file_fd[g.files] = fd;
    g.file[g.files] = contents;
    g.file_temp[g.files] = *temp ? temp : nullptr;
    g.file_path[g.files] = path;
    std::atomic_signal_fence(std::memory_order_seq_cst);
    g.files = g.files + 1;
    catch_signals();
}

RawKeyMode::RawKeyMode() {
    if (tcgetattr(kStdin, &g.saved) != 0) return;
    active_ = true;
    catch_signals();
    g.raw = raw_settings(g.saved);
    std::atomic_signal_fence(std::memory_order_seq_cst);
    g.raw_on = 1;
    tcsetattr(kStdin, TCSANOW, &g.raw);
}

RawKeyMode::~RawKeyMode() {
    if (!active_) return;
    // Off first: a stop signal from here on must not take raw mode again.
    g.raw_on = 0;
    tcsetattr(kStdin, TCSANOW, &g.saved);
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
    if (read(kStdin, &c, 1).status != Io::ok) return kNone;
    return active_ ? as_typed(c) : c;
}

int RawKeyMode::as_key(int byte) const { return active_ ? as_typed(byte) : byte; }

int RawKeyMode::as_line(int byte) const {
    if (!active_) return byte;
    const tcflag_t f = g.raw.c_iflag;
    if (byte == '\r' && (f & ICRNL)) return '\n';
    if (byte == '\n' && (f & INLCR)) return '\r';
    return byte;
}

void exit_now(int status) {
    restore_terminal();
    _exit(status);
}

}  // namespace rt::platform
