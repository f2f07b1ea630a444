// The key decoder: the bytes a terminal sends for one key, fed one at a
// time, become the key code the PC keyboard gives and the bytes its echo
// shows.  Pure: it reads nothing itself, so the caller owns the waiting.
//
//   "a"            -> 'a', echo "a"
//   "\x03"         -> 3 (Ctrl-C), no echo; other control bytes and 0x7F alike
//   "\x1b" alone   -> 27 (Escape), no echo
//   "\x1b[A", "\x1bOP", "\x1b[15~", "\x1b[1;5C" -> kFunctionKey, no echo
//   "\xc3\xb1"     -> 0xC3 (the first byte), echo "\xc3\xb1" (a UTF-8
//                     character is read whole, so no byte of it is left)
//
// A function key is ESC, "[" (CSI) or "O" (SS3), parameter bytes 0x30-0x3F
// and intermediate bytes 0x20-0x2F, and one final byte 0x40-0x7E, as
// terminals send them.  A byte that cannot go on with the key it follows
// ends that key and is not part of it: "\x1b2" is Escape with "2" left over
// (digits typed at once after Escape), "\x1b[1\r" a function key cut short
// with the CR left over, "\xc3a" the lone lead byte with "a" left over.  The
// caller hands a left-over byte on to the next read.
#pragma once

#include <cstddef>
#include <string_view>

namespace rt::keys {

// The code of keys that send an escape sequence (function and cursor keys),
// as the PC keyboard gives 0 for them.
inline constexpr int kFunctionKey = 0;

// How long to wait for the next byte of a key already begun: the bytes of
// one sequence or character arrive together, a person types slower.
inline constexpr int kSequenceGapMs = 30;

// Passed to feed() when no byte came within wait_ms(), or input is gone.
inline constexpr int kNoByte = -1;

// The longest echo: one UTF-8 character.
inline constexpr std::size_t kMaxEcho = 4;

class Decoder {
public:
    static constexpr int kForever = -1;

    // How long to wait for the next byte: kForever for the first byte of a
    // key, kSequenceGapMs within one.
    int wait_ms() const { return state_ == State::first ? kForever : kSequenceGapMs; }

    // Takes the next byte, or kNoByte.  Returns true when the key is whole;
    // then key(), echo() and left_over() hold it, and no more bytes are to
    // be fed.
    bool feed(int byte);

    // The key code, 0 to 255, or -1 if input ended before any byte came.
    int key() const { return key_; }
    // What getche shows for the key (empty for control and function keys).
    std::string_view echo() const { return {echo_, n_}; }
    // The byte that ended the key without belonging to it, or kNoByte.
    int left_over() const { return left_over_; }

private:
    enum class State { first, after_escape, in_sequence, in_character, done };

    bool finish(int key, int left_over = kNoByte);

    State state_ = State::first;
    int key_ = -1;
    int more_ = 0;  // bytes of the UTF-8 character still to come
    int left_over_ = kNoByte;
    char echo_[kMaxEcho] = {};
    std::size_t n_ = 0;
};

}  // namespace rt::keys
