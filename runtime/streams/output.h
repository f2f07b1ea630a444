// Text output: standard output and standard error as text streams.
//
// "\n" goes out as CR LF.  Standard output is unbuffered on a terminal (each
// call is written before it returns, so a prompt shows before the next read
// waits) and written in 512-byte blocks otherwise.  Completed blocks are
// held back, up to 64 KiB, and written together: when the program is about
// to wait (the console calls flush_blocks()), before anything goes to
// standard error, and at the end.  Wherever the program waits or another
// stream writes, the bytes out are thus exactly the whole 512-byte blocks,
// with a fraction of the write calls.  Should a signal end the process, the
// whole blocks held back are written first, so at most the unfinished last
// block is lost, as with plain 512-byte buffering; on a terminal the line
// the cursor stands on is ended first, as at every other end of a run.
//
// On a terminal the code page 850 letters "ó" (0xA2) and "Ó" (0xE0) are
// shown in the terminal's character set (platform::terminal_charset());
// redirected output keeps the bytes.  The bytes reach the system through
// platform::write().
//
// The first write to standard output that fails for good ends the run at
// once: "No se pudo escribir la salida." on standard error, status 1.
#pragma once

#include <cstddef>
#include <string_view>

#include "runtime/platform/platform.h"

namespace rt {

inline constexpr std::size_t kOutBlock = 512;
inline constexpr std::size_t kOutHold = 128 * kOutBlock;

class OutStream {
public:
    // fd: the descriptor written (platform.h); write_through: each output
    // call is written at its end; charset: how the code page 850
    // letters go out; first: a stream whose whole blocks are written before
    // anything of this one; failed: called once, after the first write that
    // fails.
    OutStream(int fd, bool write_through, platform::Charset charset, OutStream* first = nullptr,
              void (*failed)() = nullptr);

    // Text bytes, with the new-line and letter translations.
    void text(std::string_view s);
    // Bytes as they are (terminal control sequences, echoed keys).
    void raw(std::string_view s);
    // Bytes as they are, written by put(p) straight into the buffer from p,
    // at most n of them (n <= kOutHold - kOutBlock); put returns their end.
    // printf builds its rows in place this way.  When less room than n is
    // left, the whole blocks are written first.  Always inlined, with put:
    // printf's rows fold into a few stores at each call only so.
    template <class Put>
    [[gnu::always_inline]] void put_in_place(std::size_t n, Put put) {
        if (kOutHold - n_ < n) flush_blocks();
        n_ = static_cast<std::size_t>(put(buf_ + n_) - buf_);
        note_held();
    }
    // Ends one output call: a write-through stream is written now.
    void end_call() {
        if (write_through_) flush();
    }
    // Writes what is buffered.  Returns false after a write error.
    bool flush();
    // Writes the whole 512-byte blocks buffered, keeping the partial one.
    void flush_blocks();

    bool write_through() const { return write_through_; }
    // How the code page 850 letters go out, and their bytes so: "ó"
    // (0xA2) for capital false, "Ó" (0xE0) for true; one or two bytes.
    platform::Charset charset() const { return charset_; }
    std::string_view letter(bool capital) const;
    // The descriptor is a terminal.
    bool terminal() const { return terminal_; }

    // Should a signal end the process, the whole blocks held back are
    // written first.
    void write_held_on_ending();

    // Each write of the stream's bytes (as they go out: CR LF) is given
    // to f first; a quiet stream then writes nothing.  Null: none.
    void tap(void (*f)(std::string_view bytes), bool quiet) {
        tap_ = f;
        quiet_ = quiet;
    }

private:
    void append(const char* p, std::size_t n);
    bool write_out(std::size_t n);
    // The whole blocks buffered and not yet written, for a signal handler.
    // Release: the bytes are in the buffer before a signal handler that
    // sees the count may write them.
    // A stream that has failed holds nothing.
    void note_held() { held_.store(ok_ ? n_ - n_ % kOutBlock : 0, std::memory_order_release); }

    int fd_;
    bool write_through_;
    bool terminal_;
    platform::Charset charset_;
    OutStream* first_;
    void (*failed_)();
    void (*tap_)(std::string_view) = nullptr;
    bool quiet_ = false;
    bool ok_ = true;
    std::size_t n_ = 0;
    std::atomic<std::size_t> held_{0};
    char buf_[kOutHold];
};

// Called once when standard output has failed, before the run ends for it
// (output.h above): what the run writes elsewhere can be finished then.
// Null for none.
void on_output_failure(void (*hook)());

// The form of a code page 850 byte in a character set: "ó" (0xA2) and "Ó"
// (0xE0), the only letters the programs write above ASCII, as one or two
// bytes; empty for every other byte, which stays as it is.
std::string_view cp850_letter(unsigned char byte, platform::Charset charset);

namespace detail {
// Standard output once make_out() has made it; null before.
extern OutStream* g_out;
OutStream& make_out();
}  // namespace detail

// Standard output.  Inline, one test: printf gets the stream at every call.
inline OutStream& out() { return detail::g_out ? *detail::g_out : detail::make_out(); }
OutStream& err();  // standard error (written through)

// The terminal's cursor is taken to stand at the start of a line at first,
// after a written new line and after a line typed at the terminal; else
// not.
//
// Bytes shown on the terminal past the streams: an echo, a typed line.
void shown_on_terminal(std::string_view bytes);
// Ends the line the terminal's cursor stands on, if it is not at the start
// of one: so what comes after the program (the shell's prompt) begins on a
// line of its own.
void end_terminal_line();

}  // namespace rt
