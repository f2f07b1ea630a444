// An input text stream (standard input in the programs): one small get/unget
// interface over a 512-byte buffer, on which the number reader (scan.h) and
// the key taken from a stream stand.
//
// The stream drops CR bytes ("1\r5" reads as "15"), and a Ctrl-Z byte (0x1A)
// ends input for good, as end of file does.  A terminal gives one edited
// line per read; Ctrl-D there is end of input.
#pragma once

#include <cstddef>
#include <string_view>

namespace rt {

inline constexpr std::size_t kInBlock = 512;
// Room for bytes typed ahead of the next read (type_ahead()): one per key
// read, and a key read always comes between two number reads.
inline constexpr std::size_t kTypedAhead = 16;

class Input {
public:
    static constexpr int kEnd = -1;

    // Reads the descriptor (platform.h); before_read is called before each
    // read, as the program is about to wait, and after_read with the bytes
    // each read gave.
    explicit Input(int fd, void (*before_read)() = nullptr, void (*after_read)(std::string_view bytes) = nullptr);
    // Reads from a fixed text instead of a descriptor.
    explicit Input(std::string_view text);
    Input(const Input&) = delete;
    Input& operator=(const Input&) = delete;

    // The next byte, or kEnd.
    int get() {
        while (pos_ < len_) {
            unsigned char c = data_[pos_++];
            if (c == '\r') continue;
            if (c == 0x1A) {
                ended_ = true;
                pos_ = len_;
                return kEnd;
            }
            return c;
        }
        return refill();
    }
    // Puts back the byte get() last returned (kEnd puts back nothing).
    void unget(int c) {
        if (c != kEnd) --pos_;
    }

    // A byte read past this stream (by a key read) that belongs to it: it
    // comes after the bytes not yet taken and before the next read.  Nothing
    // after the end of input.
    void type_ahead(unsigned char c);

    // Keys typed ahead: a terminal can give more than one line in one read
    // (what was typed after a key in the same burst).  What follows the end
    // of the line being read was typed for later prompts, and a key read
    // takes its key from there first.  after_line() is the first such byte,
    // or kEnd; drop_after_line() takes it out of the stream.
    int after_line() const;
    void drop_after_line();

    // The bytes buffered after the read position, as they came (CR and
    // Ctrl-Z bytes still in them), for a reader that looks ahead over them
    // first; skip(n) then moves past n of them.
    std::string_view buffered() const { return {reinterpret_cast<const char*>(data_) + pos_, len_ - pos_}; }
    void skip(std::size_t n) { pos_ += n; }
    // The same, to the byte at p (one of buffered()'s, or its end).
    void skip_to(const char* p) { pos_ = static_cast<std::size_t>(reinterpret_cast<const unsigned char*>(p) - data_); }

    // Whether input has ended for good (end of file, or a Ctrl-Z).
    bool ended() const { return ended_; }
    // Where reading stands: the next byte (CR and Ctrl-Z bytes still in
    // it), or kEnd once input has ended or nothing is buffered.
    int next_byte() const { return ended_ || pos_ >= len_ ? kEnd : data_[pos_]; }

    // The last read filled the buffer without ending its line: at a
    // terminal the rest of that line (past 512 bytes) is still to be read.
    bool line_cut() const { return cut_; }
    // Reads the rest of a cut line up to its end and drops it, and ends the
    // line held here, so a key read next takes what comes after the line.
    void drop_rest_of_line();

private:
    int refill();
    // Where the bytes after the line being read begin, or len_.
    std::size_t line_end() const;

    const unsigned char* data_;
    std::size_t pos_ = 0;
    std::size_t len_ = 0;
    int fd_;
    void (*before_read_)() = nullptr;
    void (*after_read_)(std::string_view) = nullptr;
    bool ended_ = false;
    bool cut_ = false;
    unsigned char buf_[kInBlock + kTypedAhead];
};

// A key taken from the stream when standard input is not a terminal: CR and
// LF bytes are skipped and the next byte is the key, whatever it is.
// Returns -1 at end of input.
int stream_key(Input& in);

}  // namespace rt
