// Text output streams.
#include "runtime/streams/output.h"

#include <atomic>
#include <cstring>

#include "runtime/streams/messages.h"

namespace rt {

namespace {

// The bytes text() translates: the new line and the two letters.
constexpr auto kSpecial = [] {
    struct {
        bool v[256];
    } t{};
    t.v[0x0A] = t.v[0xA2] = t.v[0xE0] = true;  // \n, ó, Ó
    return t;
}();

// "ó" and "Ó" in each character set, in the order of platform::Charset.
constexpr std::string_view kLetters[][2] = {
    {"\xA2", "\xE0"},          // code page 850
    {"\xC3\xB3", "\xC3\x93"},  // UTF-8
    {"\xF3", "\xD3"},          // ISO-8859-1 and its kin
};

// The terminal's cursor stands at the start of a line (output.h).
bool g_line_start = true;
// Should a signal end the process with standard output a terminal, the
// line end written first: the first g_open_line bytes of kLineEnd (CR LF
// when the cursor is within a line, else none).
constexpr char kLineEnd[] = "\r\n";
std::atomic<std::size_t> g_open_line{0};

void note_line_start(bool at_start) {
    g_line_start = at_start;
    g_open_line.store(at_start ? 0 : 2, std::memory_order_release);
}

}  // namespace

OutStream::OutStream(int fd, bool write_through, platform::Charset charset, OutStream* first, void (*failed)())
    : fd_(fd),
      write_through_(write_through),
      terminal_(platform::is_terminal(fd)),
      charset_(charset),
      first_(first),
      failed_(failed) {}

void OutStream::text(std::string_view s) {
    const char* p = s.data();
    const char* end = p + s.size();
    const auto& letters = kLetters[static_cast<int>(charset_)];
    while (p < end) {
        // A run of bytes that go out as they are, then one that does not.
        const char* q = p;
        while (q < end && !kSpecial.v[static_cast<unsigned char>(*q)]) ++q;
        append(p, static_cast<std::size_t>(q - p));
        if (q == end) break;
        const std::string_view with = *q == '\n' ? "\r\n" : letters[*q == '\xA2' ? 0 : 1];
        append(with.data(), with.size());
        p = q + 1;
    }
}

void OutStream::raw(std::string_view s) { append(s.data(), s.size()); }

std::string_view OutStream::letter(bool capital) const { return kLetters[static_cast<int>(charset_)][capital]; }

std::string_view cp850_letter(unsigned char byte, platform::Charset charset) {
    if (byte != 0xA2 && byte != 0xE0) return {};
    return kLetters[static_cast<int>(charset)][byte == 0xE0];
}

void OutStream::append(const char* p, std::size_t n) {
    while (n > 0) {
        if (n_ == kOutHold) flush();  // a multiple of kOutBlock: whole blocks
        std::size_t take = kOutHold - n_ < n ? kOutHold - n_ : n;
        std::memcpy(buf_ + n_, p, take);
        n_ += take;
        p += take;
        n -= take;
    }
    note_held();
}

// Writes the first n buffered bytes and moves the rest to the front.  A
// failed write drops them rather than try again for ever; the first one
// calls failed_.
bool OutStream::write_out(std::size_t n) {
    if (first_) first_->flush_blocks();
    // The write takes the held blocks over (platform::write_on_ending).
    const bool was_ok = ok_;
    if (tap_ && n > 0) tap_(std::string_view(buf_, n));
    if (ok_ && !quiet_ && platform::write(fd_, buf_, n).status != platform::Io::ok) ok_ = false;
    if (ok_ && terminal_ && n > 0) note_line_start(buf_[n - 1] == '\n');
    std::memmove(buf_, buf_ + n, n_ - n);
    n_ -= n;
    note_held();
    if (was_ok && !ok_ && failed_) failed_();
    return ok_;
}

bool OutStream::flush() { return write_out(n_); }

void OutStream::flush_blocks() {
    if (n_ >= kOutBlock) write_out(n_ - n_ % kOutBlock);
}

void OutStream::write_held_on_ending() { platform::write_on_ending(fd_, buf_, &held_); }

namespace {

void (*g_failure_hook)() = nullptr;

// Standard output cannot be written: nothing the run does from here on can
// be seen, so it ends, once what it writes elsewhere is finished.
[[noreturn]] void standard_output_failed() {
    if (void (*hook)() = g_failure_hook) {
        g_failure_hook = nullptr;
        hook();
    }
    if (err().terminal() && !g_line_start) err().text("\n");
    err().text(messages::kWriteFailed);
    err().text("\n");
    err().flush();
    platform::exit_now(1);
}

}  // namespace

void on_output_failure(void (*hook)()) { g_failure_hook = hook; }

OutStream* detail::g_out = nullptr;

OutStream& detail::make_out() {
    static OutStream s(platform::kStdout, platform::is_terminal(platform::kStdout), platform::terminal_charset(),
                       nullptr, standard_output_failed);
    // A redirected stream holds blocks back; on a terminal a signal that
    // ends the run ends the cursor's line first.
    static const bool held = s.terminal() ? (platform::write_on_ending(platform::kStdout, kLineEnd, &g_open_line), true)
                                          : (s.write_held_on_ending(), true);
    (void)held;
    g_out = &s;
    return s;
}

OutStream& err() {
    // Standard error is unbuffered, like standard output on a terminal.
    static OutStream s(platform::kStderr, true, platform::Charset::cp850, &out());
    return s;
}

void shown_on_terminal(std::string_view bytes) {
    if (!bytes.empty()) note_line_start(bytes.back() == '\n');
}

void end_terminal_line() {
    if (g_line_start) return;
    OutStream& s = out().terminal() ? out() : err();
    if (!s.terminal()) return;
    s.text("\n");
    s.flush();
}

}  // namespace rt
