// The platform seam on Windows: file and console handles, console modes and
// a console control handler.  The only file of the runtime that includes a
// Windows header.
//
// The command line is taken as wide strings and handed on as UTF-8, and
// file names are opened through the wide API from UTF-8.
//
// Every stream is written and read as bytes (binary mode: the C runtime's
// text mode is never used, so it cannot double a CR).  A console is written
// as wide characters: the text above this seam hands it UTF-8, and the
// clear-screen sequence is carried out with the console API, so it works
// on consoles without virtual terminal sequences too.  Keys are console
// input records, turned into the bytes a terminal would send, so the same
// key decoder serves both systems.
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>
// After windows.h, which it needs.
#include <shellapi.h>

#include "runtime/platform/platform.h"
#include "runtime/platform/utf8_cut.h"

namespace rt::platform {

namespace {

// The clear-screen sequence, as clear_screen_sequence() gives it.
constexpr std::string_view kClearScreen = "\x1b[H\x1b[2J";

// Wide characters converted at a time on the way to a console.
constexpr std::size_t kWideChunk = 512;

HANDLE handle(int fd) {
    switch (fd) {
    case kStdin: return GetStdHandle(STD_INPUT_HANDLE);
    case kStdout: return GetStdHandle(STD_OUTPUT_HANDLE);
    case kStderr: return GetStdHandle(STD_ERROR_HANDLE);
    default: return reinterpret_cast<HANDLE>(_get_osfhandle(fd));
    }
}

bool console_handle(HANDLE h) {
    DWORD mode;
    return h != nullptr && h != INVALID_HANDLE_VALUE && GetConsoleMode(h, &mode) != 0;
}

// The console's input mode before a key was read in raw mode, kept where
// the control handler can put it back.
struct KeyModeState {
    HANDLE in = nullptr;
    DWORD saved = 0;
    volatile LONG raw = 0;
};
KeyModeState g_keys;

// Ctrl-C, Ctrl-Break, the console window closed, log-off, shut-down: the
// console's input mode goes back, and the event goes on to the system's
// own handling, which ends the process.
BOOL WINAPI restore_on_event(DWORD) {
    if (g_keys.raw) SetConsoleMode(g_keys.in, g_keys.saved);
    return FALSE;
}

void install_control_handler() {
    static const bool installed = SetConsoleCtrlHandler(restore_on_event, TRUE) != 0;
    (void)installed;
}

// Writes bytes as they are onto a file, pipe or the console.
bool write_all(HANDLE h, const char* p, std::size_t n) {
    while (n > 0) {
        const DWORD chunk = n > 0x40000000 ? 0x40000000 : static_cast<DWORD>(n);
        DWORD done = 0;
        if (!WriteFile(h, p, chunk, &done, nullptr) || done == 0) return false;
        p += done;
        n -= done;
    }
    return true;
}

// UTF-8 onto a console, as wide characters, a chunk at a time; a chunk
// never ends inside a character (utf8_chunk).  A chunk that cannot be
// converted or written is a failed write.
bool write_console_text(HANDLE h, std::string_view s) {
    while (!s.empty()) {
        const std::size_t n = utf8_chunk(s, kWideChunk);
        wchar_t wide[kWideChunk];
        const int w =
            MultiByteToWideChar(CP_UTF8, 0, s.data(), static_cast<int>(n), wide, static_cast<int>(kWideChunk));
        if (w <= 0) return false;
        DWORD done = 0;
        if (!WriteConsoleW(h, wide, static_cast<DWORD>(w), &done, nullptr)) return false;
        s.remove_prefix(n);
    }
    return true;
}

// Fills the console's whole buffer with blanks in its current colours and
// puts the cursor in the top-left corner.
bool clear_console(HANDLE h) {
    CONSOLE_SCREEN_BUFFER_INFO info;
    if (!GetConsoleScreenBufferInfo(h, &info)) return false;
    const DWORD cells = static_cast<DWORD>(info.dwSize.X) * static_cast<DWORD>(info.dwSize.Y);
    const COORD home = {0, 0};
    DWORD done = 0;
    FillConsoleOutputCharacterW(h, L' ', cells, home, &done);
    FillConsoleOutputAttribute(h, info.wAttributes, cells, home, &done);
    return SetConsoleCursorPosition(h, home) != 0;
}

// The console's share of write(): text, with each clear-screen sequence
// carried out on the way.
bool write_console(HANDLE h, std::string_view s) {
    for (;;) {
        const std::size_t at = s.find(kClearScreen);
        if (!write_console_text(h, s.substr(0, at))) return false;
        if (at == std::string_view::npos) return true;
        if (!clear_console(h)) return false;
        s.remove_prefix(at + kClearScreen.size());
    }
}

// A wide string as UTF-8.
std::string narrow(const wchar_t* w) {
    const int n = WideCharToMultiByte(CP_UTF8, 0, w, -1, nullptr, 0, nullptr, nullptr);
    if (n <= 1) return {};
    std::string s(static_cast<std::size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, w, -1, s.data(), n, nullptr, nullptr);
    s.pop_back();  // the terminating zero
    return s;
}

// A UTF-8 string as a wide one, for the wide file API; false for bytes
// that are no UTF-8, which name no file.
bool widen(const char* s, std::wstring& w) {
    const int n = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, s, -1, nullptr, 0);
    if (n <= 0) return false;
    w.assign(static_cast<std::size_t>(n), L'\0');
    MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, s, -1, w.data(), n);
    w.pop_back();
    return true;
}

}  // namespace

void utf8_arguments(int& argc, char**& argv) {
    int n = 0;
    wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &n);
    if (!wide) return;  // the ANSI arguments are what there is
    static std::vector<std::string> texts;
    static std::vector<char*> pointers;
    texts.clear();
    for (int k = 0; k < n; ++k) texts.push_back(narrow(wide[k]));
    LocalFree(wide);
    pointers.clear();
    for (std::string& t : texts) pointers.push_back(t.data());
    pointers.push_back(nullptr);
    argc = n;
    argv = pointers.data();
}

int main_returns(int status) { return status; }

Io read(int fd, void* buf, std::size_t n) {
    const HANDLE h = handle(fd);
    const DWORD want = n > 0x40000000 ? 0x40000000 : static_cast<DWORD>(n);
    DWORD got = 0;
    if (ReadFile(h, buf, want, &got, nullptr)) return got > 0 ? Io{Io::ok, got} : Io{Io::end, 0};
    // The writing end of a pipe closed: the end of input.
    const DWORD e = GetLastError();
    return {e == ERROR_BROKEN_PIPE || e == ERROR_HANDLE_EOF ? Io::end : Io::failed, 0};
}

Io write(int fd, const void* p, std::size_t n) {
    const HANDLE h = handle(fd);
    const std::string_view s(static_cast<const char*>(p), n);
    const bool ok = is_terminal(fd) ? write_console(h, s) : write_all(h, s.data(), s.size());
    return {ok ? Io::ok : Io::failed, ok ? n : 0};
}

bool is_terminal(int fd) {
    if (fd < kStdin || fd > kStderr) return console_handle(handle(fd));
    static const bool v[3] = {console_handle(handle(kStdin)), console_handle(handle(kStdout)),
                              console_handle(handle(kStderr))};
    return v[fd];
}

// A console is written as wide characters, whatever its code page.
Charset terminal_charset() { return is_terminal(kStdout) ? Charset::utf8 : Charset::cp850; }

std::string_view clear_screen_sequence() { return kClearScreen; }

void terminal_echo(std::string_view bytes) {
    static const HANDLE con =
        CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
    if (con != INVALID_HANDLE_VALUE) write_console_text(con, bytes);
}

// The console control handler runs on a thread of its own while the
// program's thread goes on, so it does not write the held output: a
// console event loses it, as it loses an unflushed buffer.
void write_on_ending(int, const char*, std::atomic<std::size_t>*) {}

// The C runtime's descriptors over the wide file API, so that a name with
// any letter opens the file it names, whatever the ANSI code page.
int create_file(const char* path) {
    std::wstring w;
    if (!widen(path, w)) return -1;
    return _wopen(w.c_str(), _O_WRONLY | _O_CREAT | _O_TRUNC | _O_BINARY | _O_NOINHERIT, _S_IREAD | _S_IWRITE);
}

int open_file(const char* path) {
    std::wstring w;
    if (!widen(path, w)) return -1;
    return _wopen(w.c_str(), _O_RDONLY | _O_BINARY | _O_NOINHERIT);
}

void close_file(int fd) { _close(fd); }

// As with the held output: the control handler does not write them.
void complete_on_ending(int, const std::atomic<const FileContents*>*) {}

int create_beside(const char* path, char* temp, std::size_t size) {
    // A device (NUL, CON) or what is no plain file is written in place.
    // Names are UTF-8 here and wide for Windows, as in create_file().
    std::wstring w;
    struct _stat64 st;
    if (size == 0 || !widen(path, w)) return -1;
    if (_wstat64(w.c_str(), &st) == 0 && !(st.st_mode & _S_IFREG)) {
        temp[0] = '\0';
        return create_file(path);
    }
    // path.PID.N.tmp: a name no other run is writing.
    const unsigned long pid = GetCurrentProcessId();
    for (int n = 0; n < 100; ++n) {
        const int len = std::snprintf(temp, size, "%s.%lu.%d.tmp", path, pid, n);
        if (len < 0 || static_cast<std::size_t>(len) >= size || !widen(temp, w)) return -1;
        const int fd =
            _wopen(w.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY | _O_NOINHERIT, _S_IREAD | _S_IWRITE);
        if (fd >= 0) return fd;
        if (errno != EEXIST) break;
    }
    // A folder that takes no new file may still let the file be written.
    temp[0] = '\0';
    return create_file(path);
}

bool replace_file(const char* temp, const char* path) {
    if (!*temp) return true;
    std::wstring from, to;
    return widen(temp, from) && widen(path, to) &&
           MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
}

void remove_file(const char* path) {
    std::wstring w;
    if (*path && widen(path, w)) _wunlink(w.c_str());
}

void complete_in_place_on_ending(int, const std::atomic<const FileContents*>*, const char*, const char*) {}

bool shows_drafts() { return false; }

namespace {

// The bytes of keys already read from the console and not yet taken.
struct Pending {
    char bytes[16];
    std::size_t head = 0;
    std::size_t tail = 0;

    bool empty() const { return head == tail; }
    int take() { return static_cast<unsigned char>(bytes[head++]); }
    void put(std::string_view s) {
        head = 0;
        tail = s.size() < sizeof bytes ? s.size() : sizeof bytes;
        for (std::size_t i = 0; i < tail; ++i) bytes[i] = s[i];
    }
};
Pending g_pending;

// Keys that only change others: they send nothing by themselves.
bool modifier(WORD vk) {
    return vk == VK_SHIFT || vk == VK_CONTROL || vk == VK_MENU || vk == VK_CAPITAL || vk == VK_NUMLOCK ||
           vk == VK_SCROLL || vk == VK_LWIN || vk == VK_RWIN || vk == VK_APPS;
}

// Alt held, and not AltGr (which the console reports as Alt with Ctrl).
bool with_alt(DWORD state) {
    return (state & (LEFT_ALT_PRESSED | RIGHT_ALT_PRESSED)) != 0 &&
           (state & (LEFT_CTRL_PRESSED | RIGHT_CTRL_PRESSED)) == 0;
}

// What a terminal would send for a key: a character as UTF-8, after ESC
// when Alt is held (the console also reports ESC followed at once by a key
// so, as Alt and the key); a cursor key as "ESC [ A" .. "ESC [ D", any
// other function key as "ESC [ <code> ~".  Empty for a key that sends
// nothing.
std::size_t key_bytes(const KEY_EVENT_RECORD& k, char* out) {
    const wchar_t c = k.uChar.UnicodeChar;
    if (c != 0) {
        const std::size_t esc = with_alt(k.dwControlKeyState) ? 1 : 0;
        out[0] = '\x1b';
        const int n = WideCharToMultiByte(CP_UTF8, 0, &c, 1, out + esc, 8, nullptr, nullptr);
        return n > 0 ? esc + static_cast<std::size_t>(n) : 0;
    }
    if (modifier(k.wVirtualKeyCode)) return 0;
    std::size_t n = 0;
    out[n++] = '\x1b';
    out[n++] = '[';
    switch (k.wVirtualKeyCode) {
    case VK_UP: out[n++] = 'A'; return n;
    case VK_DOWN: out[n++] = 'B'; return n;
    case VK_RIGHT: out[n++] = 'C'; return n;
    case VK_LEFT: out[n++] = 'D'; return n;
    default: break;
    }
    unsigned code = k.wVirtualKeyCode;
    char digits[4];
    std::size_t d = 0;
    do digits[d++] = static_cast<char>('0' + code % 10);
    while ((code /= 10) != 0);
    while (d > 0) out[n++] = digits[--d];
    out[n++] = '~';
    return n;
}

// Reads console input records until one gives bytes, or the time is up.
bool read_key_record(HANDLE in, int timeout_ms) {
    for (;;) {
        const DWORD wait = timeout_ms == RawKeyMode::kForever ? INFINITE : static_cast<DWORD>(timeout_ms);
        if (WaitForSingleObject(in, wait) != WAIT_OBJECT_0) return false;
        INPUT_RECORD r;
        DWORD n = 0;
        if (!ReadConsoleInputW(in, &r, 1, &n)) return false;
        if (n == 0 || r.EventType != KEY_EVENT || !r.Event.KeyEvent.bKeyDown) continue;
        char bytes[16];
        const std::size_t len = key_bytes(r.Event.KeyEvent, bytes);
        if (len == 0) continue;
        g_pending.put(std::string_view(bytes, len));
        return true;
    }
}

}  // namespace

RawKeyMode::RawKeyMode() {
    g_keys.in = GetStdHandle(STD_INPUT_HANDLE);
    if (!GetConsoleMode(g_keys.in, &g_keys.saved)) return;
    active_ = true;
    install_control_handler();
    g_keys.raw = 1;
    // No line editing, no echo, and Ctrl-C read as a key (the byte 3).
    const DWORD raw =
        g_keys.saved & ~static_cast<DWORD>(ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT | ENABLE_PROCESSED_INPUT);
    SetConsoleMode(g_keys.in, raw);
}

RawKeyMode::~RawKeyMode() {
    if (!active_) return;
    SetConsoleMode(g_keys.in, g_keys.saved);
    g_keys.raw = 0;
}

int RawKeyMode::next_byte(int timeout_ms) {
    if (!g_pending.empty()) return g_pending.take();
    if (!active_) {
        unsigned char c;
        return read(kStdin, &c, 1).status == Io::ok ? c : kNone;
    }
    if (!read_key_record(g_keys.in, timeout_ms)) return kNone;
    return g_pending.take();
}

// A console in line mode gives Enter as CR LF; the line reads drop the CR.
int RawKeyMode::as_line(int byte) const { return byte == '\r' ? '\n' : byte; }
int RawKeyMode::as_key(int byte) const { return byte == '\n' ? '\r' : byte; }

void exit_now(int status) {
    if (g_keys.raw) SetConsoleMode(g_keys.in, g_keys.saved);
    ExitProcess(static_cast<UINT>(status));
}

// --- Wildcards ----------------------------------------------------------------------
//
// cmd hands "entregas\*.log" on as it is: the program expands it, as the
// C runtime's own wildcard expansion would, through the wide API so that
// every file name comes back whole, as UTF-8.

namespace {

std::wstring wide_of_utf8(const std::string& s) {
    const int n = MultiByteToWideChar(CP_UTF8, 0, s.data(), static_cast<int>(s.size()), nullptr, 0);
    std::wstring w(static_cast<std::size_t>(n > 0 ? n : 0), L'\0');
    if (n > 0) MultiByteToWideChar(CP_UTF8, 0, s.data(), static_cast<int>(s.size()), w.data(), n);
    return w;
}

std::string utf8_of_wide(const wchar_t* w) {
    const int n = WideCharToMultiByte(CP_UTF8, 0, w, -1, nullptr, 0, nullptr, nullptr);
    if (n <= 1) return {};
    std::string s(static_cast<std::size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, w, -1, s.data(), n, nullptr, nullptr);
    s.pop_back();
    return s;
}

}  // namespace

std::vector<std::string> matching_files(const std::string& word) {
    const std::size_t last = word.find_last_of("\\/:");
    const std::string folder = last == std::string::npos ? "" : word.substr(0, last + 1);
    if (word.find_first_of("*?", folder.size()) == std::string::npos) return {word};
    std::vector<std::string> found;
    WIN32_FIND_DATAW entry;
    const HANDLE h =
        FindFirstFileExW(wide_of_utf8(word).c_str(), FindExInfoBasic, &entry, FindExSearchNameMatch, nullptr, 0);
    if (h == INVALID_HANDLE_VALUE) return {word};
    do {
        if (!(entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
            found.push_back(folder + utf8_of_wide(entry.cFileName));
    } while (FindNextFileW(h, &entry));
    FindClose(h);
    if (found.empty()) return {word};
    std::sort(found.begin(), found.end());
    return found;
}

}  // namespace rt::platform
