// The file kept ready for a signal.
#include "dialogue/kept_file.h"

namespace dialogue {

namespace platform = rt::platform;

KeptFile::~KeptFile() {
    if (fd_ >= 0) platform::close_file(fd_);
}

bool KeptFile::open(const std::string& path) {
    path_ = path;
    fd_ = platform::create_file(path.c_str());
    if (fd_ < 0) return false;
    platform::complete_on_ending(fd_, &now_);
    return true;
}

void KeptFile::ready(std::string contents) {
    if (fd_ < 0) return;
    kept_[next_] = std::move(contents);
    view_[next_] = {kept_[next_].data(), kept_[next_].size()};
    now_.store(&view_[next_], std::memory_order_release);
    next_ = 1 - next_;
}

void KeptFile::ready_growing(std::string_view text, std::string_view tail) {
    if (fd_ < 0) return;
    std::string& k = kept_[next_];
    k.resize(grown_[next_]);
    k.append(text.substr(grown_[next_]));
    grown_[next_] = text.size();
    k.append(tail);
    view_[next_] = {k.data(), k.size()};
    now_.store(&view_[next_], std::memory_order_release);
    next_ = 1 - next_;
}

bool KeptFile::write(const std::string& contents) {
    now_.store(nullptr, std::memory_order_release);
    if (fd_ < 0) return false;
    const bool ok = platform::write(fd_, contents.data(), contents.size()).status == platform::Io::ok;
    platform::close_file(fd_);
    fd_ = -1;
    return ok;
}

}  // namespace dialogue
