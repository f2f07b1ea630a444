// The key decoder.
#include "runtime/text/keys.h"

namespace rt::keys {

namespace {
constexpr int kEscape = 0x1B;

// The bytes after ESC that begin a sequence: CSI "\x1b[" and SS3 "\x1bO".
bool begins_sequence(int c) { return c == '[' || c == 'O'; }

// Parameter and intermediate bytes: "1;5" of "\x1b[1;5C", "15" of "\x1b[15~".
bool inside_sequence(int c) { return c >= 0x20 && c <= 0x3F; }

// The last byte of an escape sequence: "A" of "\x1b[A", "~" of "\x1b[15~".
bool ends_sequence(int c) { return c >= 0x40 && c <= 0x7E; }

bool continues_character(int c) { return c >= 0x80 && c <= 0xBF; }

// The bytes that follow a UTF-8 lead byte: 0xC3 -> 1, 0xE2 -> 2, 0xF0 -> 3.
int continuation_bytes(int lead) { return lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : 1; }
}  // namespace

bool Decoder::finish(int key, int left_over) {
    key_ = key;
    left_over_ = left_over;
    state_ = State::done;
    return true;
}

bool Decoder::feed(int byte) {
    switch (state_) {
    case State::first:
        if (byte == kEscape) {
            state_ = State::after_escape;
            return false;
        }
        if (byte >= 0xC0) {
            echo_[n_++] = static_cast<char>(byte);
            key_ = byte;
            more_ = continuation_bytes(byte);
            state_ = State::in_character;
            return false;
        }
        if (byte >= 0x20 && byte != 0x7F) echo_[n_++] = static_cast<char>(byte);
        return finish(byte);  // kNoByte gives -1, the end of input
    case State::after_escape:
        // ESC alone is the Escape key; ESC "[" or ESC "O" begins a function
        // or cursor key.  Anything else was typed after the Escape key.
        if (byte == kNoByte) return finish(kEscape);
        if (!begins_sequence(byte)) return finish(kEscape, byte);
        state_ = State::in_sequence;
        return false;
    case State::in_sequence:
        if (byte == kNoByte || ends_sequence(byte)) return finish(kFunctionKey);
        if (!inside_sequence(byte)) return finish(kFunctionKey, byte);
        return false;
    case State::in_character:
        if (byte == kNoByte) return finish(key_);
        if (!continues_character(byte)) return finish(key_, byte);
        echo_[n_++] = static_cast<char>(byte);
        if (--more_ == 0) return finish(key_);
        return false;
    case State::done: break;
    }
    return true;
}

}  // namespace rt::keys
