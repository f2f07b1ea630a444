// The key decoder: the bytes a terminal sends for one key, fed one at a
// time, become the key code the PC keyboard gives and the bytes its echo
// shows.  Pure: it reads nothing itself, so the caller owns the waiting.
//
//   "a"            -> 'a', echo "a"
//   "\x03"         -> 3 (Ctrl-C), no echo; other control bytes and 0x7F alike
//   "\x1b" alone   -> 27 (Escape), no echo
//   "\x1b[A", "\x1bOP", "\x1b[15~" -> kFunctionKey, no echo
//   "\xc3\xb1"     -> 0xC3 (the first byte), echo "\xc3\xb1" (a UTF-8
//                     character is read whole, so no byte of it is left)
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
    // then key() and echo() hold it, and no more bytes are to be fed.
    bool feed(int byte);

    // The key code, 0 to 255, or -1 if input ended before any byte came.
    int key() const { return key_; }
    // What getche shows for the key (empty for control and function keys).
    std::string_view echo() const { return {echo_, n_}; }

private:
    enum class State { first, after_escape, in_sequence, in_character, done };

    bool finish(int key);

    State state_ = State::first;
    int key_ = -1;
    int more_ = 0;  // bytes of the UTF-8 character still to come
    char echo_[kMaxEcho] = {};
    std::size_t n_ = 0;
};

}  // namespace rt::keys
