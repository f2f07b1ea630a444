// Independent references for the formatter and the number reader, used by
// the differential tests and the fuzz targets.
//
// The formatter's reference works from the exact decimal expansion of the
// double, computed with a small big-integer of its own (no printf, no
// to_chars), then applies the two roundings: to 18 significant digits, then
// to the format's decimals, ties away from zero both times.
//
// The reader's reference lexes the text with a table of states and byte
// classes (not the reader's sequence of steps), and gets the value from
// binary big integers of its own: the first 18 significant digits d and
// the power k in d * 10^k found from the digits' positions, the product
// d * 10^k or the quotient d * 2^s / 10^-k by long division, each bit of
// the rounding (to extended, then to a double) read from them, with the
// largest-value, zero and overflow rules.  No table of powers, no midpoint
// comparison, no long double or strtold.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace ref {

// value = digits * 10^exp10; digits has no leading zero ("0" for zero).
struct Exact {
    std::string digits;
    int exp10;
};

// The exact decimal value of m * 2^e.
Exact exact_decimal(std::uint64_t m, int e);
// The exact decimal value of |v|, v finite.
Exact exact_decimal(double v);

// What format_real(buf, v, space, decimals) must write.
std::string format_real(double v, bool space, int decimals);

// One "%lf" read: ret is 1 (value stored), 0 (nothing stored) or -1 (end
// of input).  overflow: the number is beyond the extended range and the
// read ends the run with the Overflow fault (value is then meaningless).
struct Read {
    int ret = 0;
    double value = 0;
    bool overflow = false;
};

// The value the reader stores for a number made of a sign, the mantissa's
// digits with the point before digits[point] (point = digits.size() when
// there is none), and a typed exponent (clamped to a large magnitude by the
// caller; only its comparison with +-4932 matters beyond).
//   (false, "025", 2, 1) -> 25.0:  "02.5e1"
double decimal_value(bool neg, std::string_view digits, long point, long texp, bool* overflow);

// Standard input as the reader sees it: CR bytes dropped, a Ctrl-Z byte
// ending it for good.
class Stream {
public:
    explicit Stream(std::string_view bytes);
    Read scan_real();
    // The read that stored nothing cannot be followed by one that does.
    bool stuck() const;
    // A key from the stream: new lines skipped, then the next byte; -1 at
    // the end.
    int key();

private:
    int get();
    void unget(int c);

    std::string s_;
    std::size_t p_ = 0;
    bool ended_ = false;
};

// The bits of a double, and "the same stored double": bit for bit, except
// that any NaN of the same sign will do.
std::uint64_t bits_of(double v);
bool same_double(double a, double b);

}  // namespace ref
