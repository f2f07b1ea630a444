// Number formatting: the fixed-point and exponent forms of a double, and
// the decimal integer form, exactly as the program's tables show them.
#pragma once

#include <cstddef>

namespace rt {

// Room for the longest text format_real() writes: a sign blank or "-", 40
// integer digits, ".", 6 decimals (below 1e40), or the 46-character
// exponent form above it.
inline constexpr std::size_t kRealTextMax = 64;

// Significant digits that are exact; later digits print as "0".
inline constexpr int kExactDigits = 18;

// Magnitude from which every real is written in exponent form, with one
// digit before the point and this many after it.
inline constexpr double kExponentFormFrom = 1e40;
inline constexpr int kExponentFormDecimals = 39;

// The most decimals and the widest integer field the buffer above holds.
inline constexpr int kMaxDecimals = 17;
inline constexpr int kMaxIntWidth = 40;

// Writes v into buf (not terminated) and returns the length; decimals is at
// most kMaxDecimals.  buf must have room for kRealTextMax bytes: the bytes
// after the text may be overwritten too (copies of fixed size are faster).
//
// The value is first rounded to 18 significant digits, then that decimal to
// `decimals` places, ties away from zero in both steps:
//   20.140625, 5 decimals         -> "20.14063"
//   1125899906842623.625, 6       -> "1125899906842623.630000"
//   1e30, 6                       -> "1000000000000000020000000000000.000000"
//   1e300, any                    -> "1.000000000000000050000000000000000000000e+300"
//   -0.0, 6                       -> "-0.000000"
//   +inf, NaN                     -> "+INF", "+NAN" / "-NAN" by the sign bit
// With `space`, a text that does not begin with "-" gets a blank before it
// (" 0.166531", " +INF").  No padding is ever added.
std::size_t format_real(char* buf, double v, bool space, int decimals);

// Writes n in decimal, right-aligned in `width` columns (at most
// kMaxIntWidth): (7, 2) -> " 7".
std::size_t format_int(char* buf, long n, int width);

}  // namespace rt
