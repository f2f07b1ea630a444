// Where to cut UTF-8 text into chunks of at most a given size without
// splitting a character: the Windows console is written a chunk at a time
// as wide characters.  Portable, so it is tested on every system.
#pragma once

#include <cstddef>
#include <string_view>

namespace rt::platform {

// The length of the first chunk of s, at most most bytes (most >= 4): the
// whole of s if it fits, else cut before the character the cut would split.
// Only up to three bytes go back, the most a character has after its
// first, so a run of stray continuation bytes is cut at most, never at 0.
inline std::size_t utf8_chunk(std::string_view s, std::size_t most) {
    if (s.size() <= most) return s.size();
    std::size_t n = most;
    auto continues = [&](std::size_t at) { return (static_cast<unsigned char>(s[at]) & 0xC0) == 0x80; };
    for (int back = 0; back < 3 && n > 1 && continues(n); ++back) --n;
    return continues(n) ? most : n;
}

}  // namespace rt::platform
