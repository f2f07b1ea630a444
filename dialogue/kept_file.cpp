// The file kept ready for a signal.
#include "dialogue/kept_file.h"

#include <vector>

namespace dialogue {

namespace platform = rt::platform;

KeptFile::~KeptFile() { abandon(); }

// Does nothing once fd_ is negative, so the destructor is harmless after finish() or a failed
// open().
void KeptFile::abandon() {
    if (fd_ < 0) return;
    now_.store(nullptr, std::memory_order_release);
    platform::close_file(fd_);
    fd_ = -1;
    platform::remove_file(temp_.c_str());
}

bool KeptFile::open(const std::string& path) {
    path_ = path;
    std::vector<char> temp(path.size() + 64);
    fd_ = platform::create_beside(path.c_str(), temp.data(), temp.size());
    if (fd_ < 0) return false;
    temp_ = temp.data();
    ok_ = true;
    platform::complete_in_place_on_ending(fd_, &now_, temp_.c_str(), path_.c_str());
    return true;
}

void KeptFile::append(std::string_view bytes) {
    if (fd_ < 0 || bytes.empty()) return;
    // One failed write clears ok_ for good: later appends write nothing, and finish() then removes
    // the temporary file.
    if (ok_ && platform::write(fd_, bytes.data(), bytes.size()).status != platform::Io::ok) ok_ = false;
    written_ += bytes.size();
    grown_[0] = grown_[1] = 0;  // the growing text starts again after these bytes
}

// The contents built in kept_[next_] become those a signal writes.
void KeptFile::publish() {
    view_[next_] = {kept_[next_].data(), kept_[next_].size(), written_, ++serial_};
    // The release store comes after the view is filled, so whoever loads the pointer with acquire
    // sees complete fields; flipping next_ then keeps the next call off the published buffer.
    now_.store(&view_[next_], std::memory_order_release);
    next_ = 1 - next_;
}

void KeptFile::ready(std::string contents) {
    if (fd_ < 0) return;
    kept_[next_] = std::move(contents);
    // These contents are no growing text, so the next ready_growing() on this buffer copies from
    // the start.
    grown_[next_] = 0;
    publish();
}

void KeptFile::ready_growing(std::string_view text, std::string_view tail) {
    if (fd_ < 0) return;
    std::string& k = kept_[next_];
    // Cuts off the old tail: with 100 bytes held and a text of 130, only 30 are copied before the
    // new tail.
    k.resize(grown_[next_]);
    k.append(text.substr(grown_[next_]));
    grown_[next_] = text.size();
    k.append(tail);
    publish();
}

bool KeptFile::finish(std::string_view last) {
    if (fd_ < 0) return false;
    append(last);
    // Withdrawn before the descriptor is closed, so now_ never offers contents for a closed file.
    now_.store(nullptr, std::memory_order_release);
    platform::close_file(fd_);
    fd_ = -1;
    if (ok_ && platform::replace_file(temp_.c_str(), path_.c_str())) return true;
    platform::remove_file(temp_.c_str());
    return false;
}

}  // namespace dialogue
