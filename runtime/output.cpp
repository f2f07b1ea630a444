// Text output streams.
#include "output.h"

#include <cstring>

#include "platform.h"

namespace rt {

OutStream::OutStream(int fd, bool tty, bool utf8, OutStream* first)
    : fd_(fd), tty_(tty), utf8_(utf8), first_(first) {}

namespace {
// The bytes text() translates: the new line and the two letters.
constexpr auto kSpecial = [] {
    struct {
        bool v[256];
    } t{};
    t.v[0x0A] = t.v[0xA2] = t.v[0xE0] = true;  // \n, ó, Ó
    return t;
}();
}  // namespace

void OutStream::text(std::string_view s) {
    const char* p = s.data();
    const char* end = p + s.size();
    while (p < end) {
        // A run of bytes that go out as they are, then one that does not.
        const char* q = p;
        while (q < end && !kSpecial.v[static_cast<unsigned char>(*q)]) ++q;
        append(p, static_cast<std::size_t>(q - p));
        if (q == end) break;
        if (*q == '\n')
            append("\r\n", 2);
        else if (!utf8_)
            append(q, 1);
        else
            append(*q == '\xA2' ? "\xC3\xB3" : "\xC3\x93", 2);  // ó, Ó
        p = q + 1;
    }
}

void OutStream::raw(std::string_view s) { append(s.data(), s.size()); }

void OutStream::append(const char* p, std::size_t n) {
    while (n > 0) {
        if (n_ == kOutHold) flush();  // a multiple of kOutBlock: whole blocks
        std::size_t take = kOutHold - n_ < n ? kOutHold - n_ : n;
        std::memcpy(buf_ + n_, p, take);
        n_ += take;
        p += take;
        n -= take;
    }
}

// Writes the first n buffered bytes and moves the rest to the front.  A
// failed write drops them rather than try again for ever.
bool OutStream::write_out(std::size_t n) {
    if (first_) first_->flush_blocks();
    if (ok_ && platform::write(fd_, buf_, n).status != platform::Io::ok) ok_ = false;
    std::memmove(buf_, buf_ + n, n_ - n);
    n_ -= n;
    return ok_;
}

bool OutStream::flush() { return write_out(n_); }

void OutStream::flush_blocks() {
    if (n_ >= kOutBlock) write_out(n_ - n_ % kOutBlock);
}

OutStream& out() {
    static OutStream s(platform::kStdout, platform::is_terminal(platform::kStdout),
                       platform::terminal_utf8());
    return s;
}

OutStream& err() {
    // Standard error is unbuffered, like standard output on a terminal.
    static OutStream s(platform::kStderr, true, false, &out());
    return s;
}

}  // namespace rt
