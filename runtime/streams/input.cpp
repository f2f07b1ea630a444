// Standard input as a text stream.
#include "runtime/streams/input.h"

#include <cstring>

#include "runtime/platform/platform.h"

namespace rt {

Input::Input(int fd, void (*before_read)(), void (*after_read)(std::string_view))
    : data_(buf_), fd_(fd), before_read_(before_read), after_read_(after_read) {}

// The text is not copied and must outlive the stream; with fd_ at -1, refill() ends input after
// it.
Input::Input(std::string_view text)
    : data_(reinterpret_cast<const unsigned char*>(text.data())), len_(text.size()), fd_(-1) {}

int Input::refill() {
    if (ended_ || fd_ < 0) {
        ended_ = true;
        return kEnd;
    }
    if (before_read_) before_read_();
    // Asks for kInBlock bytes only, keeping the last kTypedAhead bytes of buf_ free for
    // type_ahead().
    const platform::Io r = platform::read(fd_, buf_, kInBlock);
    if (r.status != platform::Io::ok) {
        ended_ = true;
        return kEnd;
    }
    pos_ = 0;
    len_ = r.n;
    cut_ = len_ == kInBlock && buf_[len_ - 1] != '\n';
    if (after_read_) after_read_(std::string_view(reinterpret_cast<const char*>(buf_), len_));
    // Goes through get() so the new bytes also have its CR and Ctrl-Z handling.
    return get();
}

void Input::drop_rest_of_line() {
    cut_ = false;
    unsigned char c = 0;
    while (c != '\n' && platform::read(fd_, &c, 1).status == platform::Io::ok) {
    }
    if (c != '\n') return;  // input ended meanwhile: the next read finds that
    if (after_read_) after_read_("\n");
    // Gives the cut line held here an end, so line_end() can tell it from keys added later.
    type_ahead('\n');
}

void Input::type_ahead(unsigned char c) {
    if (ended_ || data_ != buf_) return;
    if (len_ == sizeof buf_) {
        std::memmove(buf_, buf_ + pos_, len_ - pos_);
        len_ -= pos_;
        pos_ = 0;
    }
    if (len_ < sizeof buf_) buf_[len_++] = c;
}

// With "5\n7" unread from index 0 this gives 2, the index of the 7.
std::size_t Input::line_end() const {
    const void* nl = std::memchr(data_ + pos_, '\n', len_ - pos_);
    return nl ? static_cast<std::size_t>(static_cast<const unsigned char*>(nl) - data_) + 1 : len_;
}

int Input::after_line() const {
    const std::size_t at = line_end();
    return at < len_ && data_ == buf_ ? buf_[at] : kEnd;
}

void Input::drop_after_line() {
    const std::size_t at = line_end();
    if (at >= len_ || data_ != buf_) return;
    // Closes the gap: "5\nab" becomes "5\nb", and the line being read keeps its place.
    std::memmove(buf_ + at, buf_ + at + 1, len_ - at - 1);
    --len_;
}

int stream_key(Input& in) {
    int c;
    // get() already drops CR, so only LF is tested; kEnd also leaves the loop.
    do c = in.get();
    while (c == '\n');
    return c;
}

}  // namespace rt
