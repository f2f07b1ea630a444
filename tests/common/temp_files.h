// Temporary files and directories of the tests: made under $TMPDIR, or
// under /tmp when TMPDIR is unset or empty, with a stem and six random
// characters ("korven-pty" -> /tmp/korven-pty-Ab3xQz), so parallel tests
// never share one.
#pragma once

#include <string>
#include <string_view>

#include <fcntl.h>
#include <stdlib.h>

namespace korven_test {

inline std::string temp_root() {
    const char* dir = std::getenv("TMPDIR");
    return dir && *dir ? dir : "/tmp";
}

// Creates a new file, open for reading and writing and closed on exec, and
// puts its name in path.  Returns the descriptor, or -1 with errno set.
inline int make_temp_file(std::string_view stem, std::string& path) {
    std::string name = temp_root() + "/" + std::string(stem) + "-XXXXXX";
    const int fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd >= 0) path = name;
    return fd;
}

// Creates a new directory; returns its name, or "" with errno set.
inline std::string make_temp_dir(std::string_view stem) {
    std::string name = temp_root() + "/" + std::string(stem) + "-XXXXXX";
    return ::mkdtemp(name.data()) ? name : std::string();
}

}  // namespace korven_test
