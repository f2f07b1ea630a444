// The platform seam in WebAssembly: the JavaScript host the module runs in
// (web/host.js) does the input and output.  The only file of the runtime
// that calls into JavaScript.
//
// Two hosts run the same module.  Under node the standard streams are the
// process's own descriptors, written synchronously and standard input read
// while the module waits (suspended), so on pipes the program behaves as
// the native one, a signal at a prompt included.  In the page standard input and
// output are a terminal (xterm.js): the host hands over the bytes of the
// keys as they are typed, and this file is the terminal's line discipline,
// as the kernel's is on POSIX: a line is edited and echoed here (Backspace,
// Ctrl-U, Enter) and given to the reader whole; Ctrl-C while a line is
// typed ends the run as SIGINT does.  Waiting for a key suspends the module
// (Asyncify) and gives the page back to the browser; so does a long run of
// output now and then, so the tab stays responsive while a table is drawn.
#include <cstdlib>
#include <cstring>
#include <string>

#include <emscripten.h>

#include "runtime/platform/platform.h"

// --- The host ------------------------------------------------------------------
//
// Module.korvenHost, with these members (web/host.js makes the one for node;
// the page passes its own):
//   terminal(fd)        the stream is the terminal
//   keyboard            standard input's bytes are keys of a terminal
//   clearScreen         the terminal takes the clear-screen sequence
//   write(fd, bytes)    true when all bytes were written
//   read(fd, n)         a Uint8Array of 1..n bytes, null at the end, false on an error
//   takeKey()           the next byte typed, or -1 if none is waiting
//   waitKey(ms)         a promise of the next byte typed, -1 after ms (or never, for -1)
//   busy()              the page has waited long enough for the next yield
//   yieldToPage()       a promise that resolves once the browser has had its turn
//   exit(status)        the run has ended with this status
// and, for the files named on the command line (optional members):
//   createFile(path)    a descriptor to write the file on, or -1
//   openFile(path)      a descriptor to read it from, or -1
//   closeFile(fd)
//   draft(fd, bytes)    the file as far as the run has got (the page shows it)
// and, for standard input read while the module waits (node's host):
//   readLater(fd, n)    a promise of what read(fd, n) gives, or of "signal"
//                       when a signal that ends the process came meanwhile
//   caught()            that signal's number
//   endBy(sig)          ends the process by that signal, as its default does

// clang-format off
EM_JS(int, host_terminal, (int fd), { return Module.korvenHost.terminal(fd) ? 1 : 0; });
EM_JS(int, host_keyboard, (), { return Module.korvenHost.keyboard ? 1 : 0; });
EM_JS(int, host_clear_screen, (), { return Module.korvenHost.clearScreen ? 1 : 0; });
EM_JS(int, host_write, (int fd, const void* p, std::size_t n), {
    return Module.korvenHost.write(fd, HEAPU8.subarray(p, p + n)) ? 1 : 0;
});
EM_JS(int, host_read, (int fd, void* p, std::size_t n), {
    const bytes = Module.korvenHost.read(fd, n);
    if (bytes === null) return 0;
    if (!bytes) return -1;
    HEAPU8.set(bytes, p);
    return bytes.length;
});
EM_JS(int, host_take_key, (), { return Module.korvenHost.takeKey(); });
EM_ASYNC_JS(int, host_wait_key, (int ms), { return await Module.korvenHost.waitKey(ms); });
EM_JS(int, host_busy, (), { return Module.korvenHost.busy() ? 1 : 0; });
EM_ASYNC_JS(void, host_yield, (), { await Module.korvenHost.yieldToPage(); });
EM_JS(void, host_exit, (int status), { Module.korvenHost.exit(status); });
EM_JS(int, host_create_file, (const char* path), {
    const h = Module.korvenHost;
    return h.createFile ? h.createFile(UTF8ToString(path)) : -1;
});
EM_JS(int, host_open_file, (const char* path), {
    const h = Module.korvenHost;
    return h.openFile ? h.openFile(UTF8ToString(path)) : -1;
});
EM_JS(void, host_close_file, (int fd), {
    if (Module.korvenHost.closeFile) Module.korvenHost.closeFile(fd);
});
EM_JS(void, host_draft, (int fd, const void* p, std::size_t n), {
    if (Module.korvenHost.draft) Module.korvenHost.draft(fd, HEAPU8.subarray(p, p + n));
});
EM_JS(int, host_reads_later, (), { return Module.korvenHost.readLater ? 1 : 0; });
EM_ASYNC_JS(int, host_read_later, (int fd, void* p, std::size_t n), {
    const bytes = await Module.korvenHost.readLater(fd, n);
    if (bytes === 'signal') return -2;
    if (bytes === null) return 0;
    if (!bytes) return -1;
    HEAPU8.set(bytes, p);
    return bytes.length;
});
EM_JS(int, host_caught, (), { return Module.korvenHost.caught(); });
EM_JS(void, host_end_by, (int sig), { Module.korvenHost.endBy(sig); });
// clang-format on

namespace rt::platform {

namespace {

// The status a shell reports for a run ended by SIGINT (128 + 2).
constexpr int kInterrupted = 130;

// Output held back, written before Ctrl-C ends the run.
struct Held {
    int fd = -1;
    const char* data = nullptr;
    std::atomic<std::size_t>* n = nullptr;
};
Held g_held;

// The files a run ended by Ctrl-C completes; the page is shown each as
// it stands whenever the program waits (the plot beside the terminal).
struct FileToComplete {
    int fd;
    const std::atomic<const FileContents*>* contents;
    unsigned long long shown;  // the serial of the contents shown last, 0 for none
};
FileToComplete g_files[kEndingFiles];
int g_file_count = 0;

void show_drafts() {
    for (int k = 0; k < g_file_count; ++k) {
        const FileContents* c = g_files[k].contents->load();
        if (c && c->serial != g_files[k].shown) host_draft(g_files[k].fd, c->data, c->size);
        g_files[k].shown = c ? c->serial : 0;
    }
}

// The next byte typed, waiting at most ms (or for ever); -1 if none came.
int next_key(int ms) {
    const int now = host_take_key();
    if (now >= 0) return now;
    if (ms == 0) return -1;
    show_drafts();
    return host_wait_key(ms);
}

void echo(std::string_view bytes) { host_write(kStdout, bytes.data(), bytes.size()); }

// What a signal that ends the run writes first: the held output and the
// files as they stand.
void complete_before_ending() {
    if (g_held.n) host_write(g_held.fd, g_held.data, g_held.n->load());
    for (int k = 0; k < g_file_count; ++k) {
        const FileContents* c = g_files[k].contents->load();
        if (c) host_write(g_files[k].fd, c->data, c->size);
    }
}

// Ends the run as SIGINT does: the held output first.
[[noreturn]] void interrupt() {
    echo("^C");
    complete_before_ending();
    exit_now(kInterrupted);
}

// A signal came while node's host read standard input: the run ends as
// the native one does, the held output and the files written first, and
// by the same signal.
[[noreturn]] void end_by_signal(int sig) {
    complete_before_ending();
    host_end_by(sig);
    exit_now(128 + sig);  // not reached: the signal's default action ends the process
}

// Standard input under node is read while the module waits (suspended),
// so node's own loop runs meanwhile and takes the signals that come.
int read_stdin_later(void* buf, std::size_t n) {
    const int r = host_read_later(kStdin, buf, n);
    if (r == -2) end_by_signal(host_caught());
    return r;
}

// The last line typed, as the terminal holds it: the line reads take it in
// pieces, and a key read after them takes its next byte first.
std::string g_line;
std::size_t g_line_at = 0;

// The line discipline of the page's terminal: one edited line, with the
// echo of what it keeps, as a terminal in canonical mode gives it.
class LineEditor {
public:
    // The next line typed, its new line included; without one if Ctrl-D
    // ends it, and empty at the end of input.
    std::string line() {
        std::string s;
        for (;;) {
            if (host_busy()) host_yield();
            const int c = next_key(RawKeyMode::kForever);
            if (c < 0 || c == kEndOfFile) return s;
            if (c == '\r' || c == '\n') {
                echo("\r\n");
                return s + '\n';
            }
            if (c == kInterrupt) interrupt();
            if (c == kErase || c == '\b') {
                erase_one(s);
            } else if (c == kKill) {
                while (!s.empty()) erase_one(s);
            } else if (s.size() < kMaxLine) {
                add(s, static_cast<unsigned char>(c));
            }
        }
    }

private:
    static constexpr int kInterrupt = 0x03;  // Ctrl-C
    static constexpr int kEndOfFile = 0x04;  // Ctrl-D
    static constexpr int kKill = 0x15;       // Ctrl-U
    static constexpr int kErase = 0x7F;      // Backspace as terminals send it
    // What a line of a Linux terminal holds besides its new line; more
    // typed into it is dropped.
    static constexpr std::size_t kMaxLine = 4095;

    static bool continuation(unsigned char c) { return (c & 0xC0) == 0x80; }

    // A control byte is shown as ^X, and erased as two columns.
    static void add(std::string& s, unsigned char c) {
        s += static_cast<char>(c);
        if (c < 0x20) {
            const char shown[2] = {'^', static_cast<char>(c + 0x40)};
            echo(std::string_view(shown, 2));
        } else {
            echo(std::string_view(&s.back(), 1));
        }
    }

    // Erases the last character (all bytes of a UTF-8 one) and its echo.
    static void erase_one(std::string& s) {
        if (s.empty()) return;
        while (s.size() > 1 && continuation(static_cast<unsigned char>(s.back()))) s.pop_back();
        const bool control = static_cast<unsigned char>(s.back()) < 0x20;
        s.pop_back();
        echo(control ? "\b\b  \b\b" : "\b \b");
    }
};

Io read_terminal(void* buf, std::size_t n) {
    if (g_line_at == g_line.size()) {
        g_line = LineEditor().line();
        g_line_at = 0;
        if (g_line.empty()) return {Io::end, 0};
    }
    const std::size_t k = std::min(n, g_line.size() - g_line_at);
    std::memcpy(buf, g_line.data() + g_line_at, k);
    g_line_at += k;
    return {Io::ok, k};
}

// Whether a write may give the page its turn: only one of standard output
// with bytes in it, the long tables.  The module can be suspended only on
// the direct calls from main down to a wait (web/CMakeLists.txt), and what
// is reached through a pointer writes nothing there: the watchers write
// their files and standard error, and the fault report's flush of a
// terminal's output, written at the end of every output call, is empty.
bool gives_turn(int fd, std::size_t n) { return fd == kStdout && n > 0; }

}  // namespace

// node hands the module its arguments as UTF-8; the page passes its own.
void utf8_arguments(int&, char**&) {}

int main_returns(int status) { exit_now(status); }

Io read(int fd, void* buf, std::size_t n) {
    if (fd == kStdin && host_keyboard()) return read_terminal(buf, n);
    static const bool later = host_reads_later() != 0;
    const int r = fd == kStdin && later ? read_stdin_later(buf, n) : host_read(fd, buf, n);
    if (r > 0) return {Io::ok, static_cast<std::size_t>(r)};
    return {r == 0 ? Io::end : Io::failed, 0};
}

Io write(int fd, const void* p, std::size_t n) {
    // A write of the descriptor whose output is held takes the held bytes
    // over: from here on they are the write's, not the ending's.
    if (fd == g_held.fd && g_held.n) g_held.n->store(0);
    if (gives_turn(fd, n) && host_busy()) host_yield();
    if (!host_write(fd, p, n)) return {Io::failed, 0};
    return {Io::ok, n};
}

bool is_terminal(int fd) {
    if (fd < kStdin || fd > kStderr) return host_terminal(fd) != 0;
    static const bool v[3] = {host_terminal(kStdin) != 0, host_terminal(kStdout) != 0, host_terminal(kStderr) != 0};
    return v[fd];
}

// A terminal of the page, or one node writes to, shows UTF-8.
Charset terminal_charset() { return is_terminal(kStdout) ? Charset::utf8 : Charset::cp850; }

std::string_view clear_screen_sequence() { return host_clear_screen() ? "\x1b[H\x1b[2J" : ""; }

// The echo of a key goes where the keys come from: in the page that is
// standard output's terminal, which console.cpp writes to itself; a node
// host has no terminal of its own for it.
void terminal_echo(std::string_view) {}

void write_on_ending(int fd, const char* data, std::atomic<std::size_t>* held) { g_held = {fd, data, held}; }

int create_file(const char* path) { return host_create_file(path); }

int open_file(const char* path) { return host_open_file(path); }

void close_file(int fd) { host_close_file(fd); }

// The host names its files as they are.
std::vector<std::string> matching_files(const std::string& word) { return {word}; }

void complete_on_ending(int fd, const std::atomic<const FileContents*>* contents) {
    if (g_file_count < kEndingFiles) g_files[g_file_count++] = {fd, contents, 0};
}

// The host keeps each file apart until it is closed: it is written in
// place, whole.
int create_beside(const char* path, char* temp, std::size_t size) {
    if (size == 0) return -1;
    temp[0] = '\0';
    return host_create_file(path);
}

bool replace_file(const char*, const char*) { return true; }

void remove_file(const char*) {}

// The page shows each file as the run goes (host.draft), whole.
bool shows_drafts() { return true; }

void complete_in_place_on_ending(int fd, const std::atomic<const FileContents*>* contents, const char*, const char*) {
    complete_on_ending(fd, contents);
}

// Keys come one at a time from the page's terminal in any case: raw mode
// is only the absence of line editing, which read() does.
RawKeyMode::RawKeyMode() : active_(host_keyboard() != 0) {}

RawKeyMode::~RawKeyMode() = default;

int RawKeyMode::next_byte(int timeout_ms) {
    if (!active_) {
        unsigned char c;
        return read(kStdin, &c, 1).status == Io::ok ? c : kNone;
    }
    // What is left of the last line comes first, as the terminal sent it.
    if (g_line_at < g_line.size()) return as_key(static_cast<unsigned char>(g_line[g_line_at++]));
    return next_key(timeout_ms);
}

// The page's terminal sends Enter as CR; a line read gives it as a new line.
int RawKeyMode::as_line(int byte) const { return active_ && byte == '\r' ? '\n' : byte; }
int RawKeyMode::as_key(int byte) const { return active_ && byte == '\n' ? '\r' : byte; }

void exit_now(int status) {
    host_exit(status);
    _Exit(status);
}

}  // namespace rt::platform
