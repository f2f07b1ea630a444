// What emscripten 3.1.6's C++ library lacks of C++20 and the runtime uses:
// std::bit_cast, and std::to_chars for a double in scientific form with a
// precision.  Included ahead of every file of the WebAssembly build (the
// toolchain file names it); where the library has them, it adds nothing.
//
// to_chars comes from the C library's snprintf here: emscripten's (musl's)
// writes the exact decimal expansion of the double, correctly rounded, with
// integer arithmetic on its digits, so the digits are the ones to_chars
// gives and depend on no floating-point unit.
#pragma once

#ifdef __cplusplus
#include <version>

#if !defined(__cpp_lib_bit_cast)
#include <type_traits>
namespace std {
template <class To, class From>
requires(sizeof(To) == sizeof(From) && is_trivially_copyable_v<To> && is_trivially_copyable_v<From>) constexpr To
    bit_cast(const From& from) noexcept {
    return __builtin_bit_cast(To, from);
}
}  // namespace std
#endif

#include <charconv>
#include <cstdio>
#include <system_error>

#if !defined(__cpp_lib_to_chars) && defined(_LIBCPP_VERSION)
namespace std {
inline to_chars_result to_chars(char* first, char* last, double value, chars_format fmt, int precision) {
    if (fmt != chars_format::scientific) return {last, errc::invalid_argument};
    const int n = snprintf(first, static_cast<size_t>(last - first), "%.*e", precision, value);
    if (n < 0 || n >= last - first) return {last, errc::value_too_large};
    return {first + n, errc{}};
}
}  // namespace std
#endif
#endif
