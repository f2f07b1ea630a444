// Standard input as a text stream.
#include "input.h"

#include "platform.h"

namespace rt {

Input::Input(int fd, void (*before_read)()) : data_(buf_), fd_(fd), before_read_(before_read) {}

Input::Input(std::string_view text)
    : data_(reinterpret_cast<const unsigned char*>(text.data())), len_(text.size()), fd_(-1) {}

int Input::refill() {
    // A fixed text has fd_ -1, so it ends once its bytes run out; ended_ also blocks reads after
    // Ctrl-Z.
    if (ended_ || fd_ < 0) {
        ended_ = true;
        return kEnd;
    }
    if (before_read_) before_read_();
    const platform::Io r = platform::read(fd_, buf_, kInBlock);
    if (r.status != platform::Io::ok) {
        ended_ = true;
        return kEnd;
    }
    pos_ = 0;
    len_ = r.n;
    // Going back through get() filters CR and Ctrl-Z from the new block; one holding only CRs
    // refills again.
    return get();
}

namespace {
bool can_begin_number(int c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r' ||
           (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.';
}
}  // namespace

bool Input::stuck() const {
    if (ended_) return true;
    // An empty buffer gives false, as the next byte is still unknown.
    return pos_ < len_ && !can_begin_number(data_[pos_]);
}

int stream_key(Input& in) {
    int c;
    // get() already drops CR, so only LF needs skipping.
    do c = in.get();
    while (c == '\n');
    return c;
}

}  // namespace rt
