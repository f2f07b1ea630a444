// The program's printf: a format with reals, integers and texts written onto
// one of the output streams.
#pragma once

#include <cstddef>
#include <string_view>

#include "output.h"

namespace rt {

// One argument of printf: a real, an integer or a text.
struct Arg {
    enum Kind : unsigned char { real, integer, text } kind;
    union {
        double r;
        long i;
        const char* s;
    };
    Arg(double v) : kind(real), r(v) {}             // NOLINT
    Arg(int v) : kind(integer), i(v) {}             // NOLINT
    Arg(const char* v) : kind(text), s(v) {}        // NOLINT
};

// Formats fmt with args onto a stream.  Conversions: "%lf" with the blank
// flag, a width and a precision ("%lf", "% lf", "% 2.5lf"), "%d" with a
// width ("%2d"), "%s", and "%%".  Arguments are checked against the
// conversions by kind; a mismatch writes nothing for that conversion.
void vformat(OutStream& s, std::string_view fmt, const Arg* args, std::size_t n);

template <class... T>
void fprintf(OutStream& s, std::string_view fmt, T... args) {
    if constexpr (sizeof...(T) == 0) {
        vformat(s, fmt, nullptr, 0);
    } else {
        const Arg a[] = {Arg(args)...};
        vformat(s, fmt, a, sizeof...(T));
    }
}

template <class... T>
void printf(std::string_view fmt, T... args) {
    fprintf(out(), fmt, args...);
}

}  // namespace rt
