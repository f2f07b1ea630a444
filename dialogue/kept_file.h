// A file a run writes when it ends, kept ready meanwhile for a signal that
// ends the run first: the signal then leaves the file as the run stood.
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

    // Opens path (false when it cannot be created).
    bool open(const std::string& path);
    bool wanted() const { return !path_.empty(); }
    // What a signal would write from now on: these contents; or a text
    // that only ever grows at its end, then tail (copied as it grows, so a
    // long transcript is not copied whole at every wait).
    void ready(std::string contents);
    void ready_growing(std::string_view text, std::string_view tail);
    // Writes contents once and closes the file; false when that fails.
    bool write(const std::string& contents);
    const std::string& path() const { return path_; }

private:
    std::string path_;
    int fd_ = -1;
    std::string kept_[2];
    std::size_t grown_[2] = {};  // of the growing text, the bytes each holds
    rt::platform::FileContents view_[2] = {};
    int next_ = 0;
    std::atomic<const rt::platform::FileContents*> now_{nullptr};
};

}  // namespace dialogue
