// Bytes made readable for test names and failure messages: as the body of
// a C string literal ("18\n1\n\x1b" -> 18\n1\n\033), or one byte as two hex
// digits (0xA2 -> "A2").
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

namespace korven_test {

// Printable ASCII stays, the usual escapes are used where they exist, and
// every other byte is written in octal, so a following digit cannot join
// the escape.
inline std::string escaped(std::string_view bytes) {
    std::string s;
    for (char ch : bytes) {
        const auto c = static_cast<unsigned char>(ch);
        switch (c) {
        case '\n': s += "\\n"; break;
        case '\r': s += "\\r"; break;
        case '\t': s += "\\t"; break;
        case '\\': s += "\\\\"; break;
        case '"': s += "\\\""; break;
        default:
            if (c >= 0x20 && c < 0x7F) {
                s += static_cast<char>(c);
            } else {
                char buf[8];
                std::snprintf(buf, sizeof buf, "\\%03o", c);
                s += buf;
            }
        }
    }
    return s;
}

// Upper-case, always two digits: fit for a gtest name ("byte" + hex2(0x1b)).
inline std::string hex2(unsigned char b) {
    char buf[4];
    std::snprintf(buf, sizeof buf, "%02X", b);
    return buf;
}

}  // namespace korven_test
