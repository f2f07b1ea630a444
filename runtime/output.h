// Text output: standard output and standard error as text streams.
//
// "\n" goes out as CR LF.  Standard output is unbuffered on a terminal (each
// call is written before it returns, so a prompt shows before the next read
// waits) and written in 512-byte blocks otherwise.  Completed blocks are
// held back, up to 64 KiB, and written together: when the program is about
// to wait (the console calls flush_blocks()), before anything goes to
// standard error, and at the end.  Wherever the program waits or another
// stream writes, the bytes out are thus exactly the whole 512-byte blocks,
// with a fraction of the write calls.  On a terminal whose locale is UTF-8
// the code page 850 letters "ó" (0xA2) and "Ó" (0xE0) are shown as their
// UTF-8 characters; redirected output keeps the bytes.  The bytes reach the
// system through platform::write().
#pragma once

#include <cstddef>
#include <string_view>

namespace rt {

inline constexpr std::size_t kOutBlock = 512;
inline constexpr std::size_t kOutHold = 128 * kOutBlock;

class OutStream {
public:
    // fd: the descriptor written (platform.h); tty: it is a terminal (write
    // through); utf8: translate the code page 850 letters for a UTF-8
    // terminal; first: a stream whose whole blocks are written before
    // anything of this one.
    OutStream(int fd, bool tty, bool utf8, OutStream* first = nullptr);

    // Text bytes, with the new-line and letter translations.
    void text(std::string_view s);
    // Bytes as they are (terminal control sequences, echoed keys).
    void raw(std::string_view s);
    // Ends one output call: a terminal stream is written now.
    void end_call() {
        if (tty_) flush();
    }
    // Writes what is buffered.  Returns false after a write error.
    bool flush();
    // Writes the whole 512-byte blocks buffered, keeping the partial one.
    void flush_blocks();

    bool tty() const { return tty_; }
    // The code page 850 letters go out as UTF-8.
    bool utf8() const { return utf8_; }

private:
    void append(const char* p, std::size_t n);
    bool write_out(std::size_t n);

    int fd_;
    bool tty_;
    bool utf8_;
    OutStream* first_;
    bool ok_ = true;
    std::size_t n_ = 0;
    char buf_[kOutHold];
};

OutStream& out();  // standard output
OutStream& err();  // standard error (written through)

}  // namespace rt
