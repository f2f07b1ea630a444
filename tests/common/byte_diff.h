// Where two byte strings first part, and the bytes on either side of that
// place, escaped (escape.h), for failure messages:
//   "...f(a)*f(b)\r\n 1  " >>> "20.00000  ..."      (">>>" marks the place)
#pragma once

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>

#include "escape.h"

namespace korven_test {

// The offset of the first byte that differs (the shorter length when one
// is the other's beginning).
inline std::size_t first_difference_at(std::string_view a, std::string_view b) {
    return static_cast<std::size_t>(std::mismatch(a.begin(), a.end(), b.begin(), b.end()).first - a.begin());
}

// `context` bytes of s before `at` and after it, around the marker;
// "<end>" where s ends there.
inline std::string around(std::string_view s, std::size_t at, std::size_t context = 60) {
    const std::size_t from = at > context ? at - context : 0;
    if (from >= s.size()) return "<end>";
    return "\"" + escaped(s.substr(from, at - from)) + "\" >>> \"" +
           escaped(s.substr(std::min(at, s.size()), context)) + "\"" + (at >= s.size() ? " <end>" : "");
}

}  // namespace korven_test
