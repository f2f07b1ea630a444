// The texts of the programs besides the dialogue's screens, in one place:
// the messages of the options and the files, and the way they are written
// (UTF-8, "\n" line ends, as a Unix program writes them).
#pragma once

#include <string>
#include <string_view>

namespace dialogue {

// Writes text to a descriptor (platform.h).
void put(int fd, std::string_view text);

// A file name or a line as the messages quote it: «text».
std::string quoted(std::string_view text);

}  // namespace dialogue
