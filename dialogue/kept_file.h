// A file a run writes as it goes and finishes when it ends, kept ready
// meanwhile for a signal that ends the run first: the signal then leaves
// the file as the run stood.  It is written beside its place and put there
// only when it is whole (by the end or by the signal), so a file of that
// name from before is replaced by a whole new one or kept as it was.
#pragma once

#include <atomic>
#include <string>
#include <string_view>

#include "runtime/platform/platform.h"

namespace dialogue {

class KeptFile {
public:
    KeptFile() = default;
    KeptFile(const KeptFile&) = delete;
    KeptFile& operator=(const KeptFile&) = delete;
    ~KeptFile();

    // Creates the file beside path (false when it cannot be created).
    bool open(const std::string& path);
    const std::string& path() const { return path_; }

    // Writes bytes at the end of the file now.  What a signal would leave
    // is still what the last ready call said, until the next one.
    void append(std::string_view bytes);
    // What a signal would leave from now on: the bytes appended so far,
    // then these contents; or then a text that only ever grows at its end
    // (until the next append), then tail: copied as it grows, so a long
    // text is not copied whole at every change.
    void ready(std::string contents);
    void ready_growing(std::string_view text, std::string_view tail);
    // Appends the last bytes and puts the file in place; false when it
    // could not be written whole (the file of that name is then left as it
    // was).
    bool finish(std::string_view last);
    // Gives the file up: the one of that name is left as it was.
    void abandon();

private:
    void publish();

    std::string path_, temp_;
    int fd_ = -1;
    bool ok_ = false;
    std::size_t written_ = 0;
    unsigned long long serial_ = 0;  // of the contents published last
    std::string kept_[2];
    std::size_t grown_[2] = {};  // of the growing text, the bytes each holds
    rt::platform::FileContents view_[2] = {};
    int next_ = 0;
    std::atomic<const rt::platform::FileContents*> now_{nullptr};
};

}  // namespace dialogue
