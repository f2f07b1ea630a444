// Standard input as a text stream: one small get/unget interface over a
// 512-byte buffer, on which the number reader (scan.h) and the key taken
// from a stream stand.
//
// The stream drops CR bytes ("1\r5" reads as "15"), and a Ctrl-Z byte (0x1A)
// ends input for good, as end of file does.  A terminal gives one edited
// line per read; Ctrl-D there is end of input.
#pragma once

#include <cstddef>
#include <string_view>

namespace rt {

inline constexpr std::size_t kInBlock = 512;

class Input {
public:
    static constexpr int kEnd = -1;

    // before_read is called before each read of the descriptor.
    explicit Input(int fd, void (*before_read)() = nullptr);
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

    // The bytes buffered after the read position, as they came (CR and
    // Ctrl-Z bytes still in them), for a reader that looks ahead over them
    // first; skip(n) then moves past n of them.
    std::string_view buffered() const { return {reinterpret_cast<const char*>(data_) + pos_, len_ - pos_}; }
    void skip(std::size_t n) { pos_ += n; }

    // After a read that stored nothing: input has ended, or the byte where
    // it stopped can never begin a number, so every later read fails too.
    bool stuck() const;

private:
    int refill();

    const unsigned char* data_;
    std::size_t pos_ = 0;
    std::size_t len_ = 0;
    int fd_;
    void (*before_read_)() = nullptr;
    bool ended_ = false;
    unsigned char buf_[kInBlock];
};

Input& in();  // standard input

// A key taken from the stream when standard input is not a terminal: CR and
// LF bytes are skipped and the next byte is the key, whatever it is.
// Returns -1 at end of input.
int stream_key(Input& in);

}  // namespace rt
