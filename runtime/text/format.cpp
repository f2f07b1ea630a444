// Number formatting.
//
// The 18 significant digits are an integer R with 10^17 <= R < 10^18 and
// the decimal exponent of its first digit.  For table values they come
// exactly from 128-bit integer arithmetic; otherwise from std::to_chars,
// which rounds the exact binary value correctly, with the one case where its
// ties-to-even and our ties-away-from-zero differ found and mended.  The
// fixed form then rounds R once more, to the format's decimals.
//
// Four roads, cheapest first:
//   zeros  |v| below half the last decimal by a margin: "0.000000", no
//          digits to compute;
//   quick  at most 15 digits shown (the dialogue's values): v * 10^decimals
//          exact in 128 bits, rounded once, where that is proved to give
//          what the two roundings give (format.h: inline, for printf);
//   short  table values (at most 18 digits shown, 1e-9 <= |v|): one 128-bit
//          product gives 19 exact digits, one division by a power of ten
//          both roundings at once;
//   long   the rest: the 18 digits as above or from to_chars, then zeros
//          past them, or the exponent form from 1e40.
#include "runtime/text/format.h"

#include <array>
#include <bit>
#include <charconv>
#include <cstdint>
#include <cstring>

#include "runtime/numeric/bits.h"
#include "runtime/numeric/decimal_pow10.h"

namespace rt {
namespace {

using format_detail::digits_of;
using format_detail::eight_digits;
using format_detail::kZeroBelow;

// Q, the integer the exact digits come from, carries one digit more than
// R: the digit that decides R's rounding.
constexpr int kQDigits = kExactDigits + 1;

static_assert(kQDigits <= kMaxPow10);
constexpr std::uint64_t kPow10_18 = kPow10[kExactDigits];
constexpr std::uint64_t kPow10_19 = kPow10[kQDigits];
// From here up a double is an integer of 19 digits or more.
constexpr double kFrom18 = 1e18;

// m * 5^k is exact in 128 bits for a 53-bit m and k up to kMaxPow5:
// 5^27 < 2^63, so the product stays below 2^116.

// floor(n * log10 2) = (n * kLog10Of2Mul) >> kLog10Of2Shift, checked against
// the exact value for every |n| <= 1100 (the binary exponents of doubles).
constexpr int kLog10Of2Mul = 78913;
constexpr int kLog10Of2Shift = 18;

// A double's significand as an integer: its unit is 2^(field - kUnitBias).
constexpr int kUnitBias = kDoubleBias + kDoubleFractionBits;

// "00" .. "99", for writing integers two digits at a time.
constexpr auto kPairs = [] {
    struct {
        char v[200];
    } t{};
    for (int i = 0; i < 100; ++i) {
        t.v[2 * i] = static_cast<char>('0' + i / 10);
        t.v[2 * i + 1] = static_cast<char>('0' + i % 10);
    }
    return t;
}();

// "0." and the most zeros a format asks for.
constexpr char kZeroText[] = "0.00000000000000000";
static_assert(sizeof kZeroText == 2 + kMaxDecimals + 1);

// The 18 significant digits of a finite v > 0: 20.140625 -> 201406250000000000,
// exponent 1 (the first digit stands for tens).
struct Digits {
    std::uint64_t r;
    int exp10;
};

// v = m * 2^e, m with its hidden bit.  Returns false for zero.
bool decompose(double v, std::uint64_t& m, int& e) {
    const std::uint64_t bits = bits_of(v);
    m = bits & kDoubleFractionMask;
    const int be = biased_exp_of(bits);
    if (be == 0) {
        e = kDoubleMinUlpExp;
    } else {
        m |= kDoubleHiddenBit;
        e = be - kUnitBias;
    }
    return m != 0;
}

// Rounds a 19-digit Q half away from zero to 18 digits; a carry into a 19th
// digit (999...95) shifts the exponent.
Digits round19(std::uint64_t q, int exp10) {
    std::uint64_t r = (q + 5) / 10;
    if (r == kPow10_18) {
        r /= 10;
        ++exp10;
    }
    return {r, exp10};
}

// floor(m * 2^e * 10^k) = floor(m * 5^k * 2^(e + k)), with m * 5^k < 2^116.
u128 scaled(std::uint64_t m, int e, int k) {
    u128 p = static_cast<u128>(m) * kPow5[static_cast<std::size_t>(k)];
    int s = e + k;
    return s >= 0 ? p << s : p >> -s;
}

// The exact 19 digits of a normal v with 10^-9 <= v < 10^18: with k chosen
// so that Q = floor(v * 10^k) has 19 digits, Q is exact in 128 bits and
// fits in 64 (10^19 < 2^64); the first digit of v stands for 10^(18 - k).
//   20.140625: k = 17, Q = 2014062500000000000
bool exact19(double v, std::uint64_t& q, int& k) {
    std::uint64_t m;
    int e;
    decompose(v, m, e);
    if (m < kDoubleHiddenBit) return false;  // subnormal
    // floor(log10 v) is x0 or x0 + 1, x0 = floor(floor(log2 v) * log10 2).
    const int x0 = ((e + kDoubleFractionBits) * kLog10Of2Mul) >> kLog10Of2Shift;
    k = kExactDigits - x0;
    if (k < 1 || k > kMaxPow5) return false;
    u128 s = scaled(m, e, k);
    if (s >= kPow10_19) s = scaled(m, e, --k);
    q = static_cast<std::uint64_t>(s);
    return true;
}

// Rounding Q's last digit half away from zero gives the 18 digits, ties
// included (a 19th digit of 5 always rounds up).
bool digits_exact(double v, Digits& out) {
    std::uint64_t q;
    int k;
    if (!exact19(v, q, k)) return false;
    out = round19(q, kExactDigits - k);
    return true;
}

// A tie at the 19th significant digit: the exact value is N * 10^-k with N
// of exactly 19 digits ending in 5.  Writing v = m * 2^e with m odd, that
// happens only for e = -k < 0 and N = m * 5^k (an integer v, or a v with
// e >= 0, never has its 19th digit as its last non-zero one).  to_chars
// would round such a tie to even; we round it away from zero.
bool tie_at_19(double v, Digits& out) {
    std::uint64_t m;
    int e;
    if (!decompose(v, m, e)) return false;
    int tz = __builtin_ctzll(m);
    m >>= tz;
    e += tz;
    if (e >= 0 || e < -kMaxPow5) return false;
    u128 n = static_cast<u128>(m) * kPow5[static_cast<std::size_t>(-e)];
    if (n < kPow10_18 || n >= kPow10_19) return false;  // not 19 digits: no tie
    out = round19(static_cast<std::uint64_t>(n), kExactDigits + e);
    return true;
}

// 10^0 .. 10^38 as 128-bit integers, and above them the largest: for the
// digit count of an integer below 2^128 (< 10^39).
constexpr auto kPow10Wide = [] {
    std::array<u128, 40> t{};
    t[0] = 1;
    for (std::size_t k = 1; k < t.size() - 1; ++k) t[k] = t[k - 1] * 10;
    t.back() = ~static_cast<u128>(0);
    return t;
}();

// floor(log10 v) is x0 or x0 + 1 for a normal v = m * 2^e.
int log10_estimate(int e) { return ((e + kDoubleFractionBits) * kLog10Of2Mul) >> kLog10Of2Shift; }

// An integer v = m * 2^e, 10^18 <= v < 2^128, exactly: with x = floor(log10 v)
// (told by one comparison), Q = floor(v / 10^(x - 18)) has 19 digits, and
// floor(v / 10^j) = floor(floor(v / 2^j) / 5^j) is one division of 128 by
// 64 bits, whose quotient, Q, fits in 64.
//   2^64 = 18446744073709551616: x = 19, Q = 1844674407370955161
bool digits_integer(std::uint64_t m, int e, Digits& out) {
    if (e + (64 - std::countl_zero(m)) > 128) return false;
    const u128 v = static_cast<u128>(m) << e;
    const int x0 = log10_estimate(e);
    const int x = x0 + static_cast<int>(v >= kPow10Wide[static_cast<std::size_t>(x0 + 1)]);
    const int j = x - kExactDigits;
    const u128 high = v >> j;
    std::uint64_t rest;
    const std::uint64_t q = div128(hi64(high), lo64(high), kPow5[static_cast<std::size_t>(j)], rest);
    out = round19(q, x);
    return true;
}

// The least double at or above 10^n, n = 0 .. 308, from the rows of
// decimal_pow10.h (10^n rounded down to 128 bits): for v a double,
// v >= 10^n exactly where v >= kTenUp[n].
constexpr auto kTenUp = [] {
    std::array<double, detail::kPow10Near - 33> t{};  // up to 10^308
    for (std::size_t n = 0; n < t.size(); ++n) {
        const detail::Pow10Row& row = detail::kPow10NearRows[detail::kPow10Near + n];
        constexpr int kDrop = 63 - kDoubleFractionBits;
        std::uint64_t q = row.hi >> kDrop;
        const bool cut = (row.hi & ((1ULL << kDrop) - 1)) != 0 || row.lo != 0 || !row.exact;
        int exp = row.exp2 + 64 + kDrop;  // 10^n <= (q + cut) * 2^exp
        q += static_cast<std::uint64_t>(cut);
        if (q >> (kDoubleFractionBits + 1)) {
            q >>= 1;
            ++exp;
        }
        const std::uint64_t biased = static_cast<std::uint64_t>(exp + kUnitBias);
        t[n] = std::bit_cast<double>(biased << kDoubleFractionBits | (q & kDoubleFractionMask));
    }
    return t;
}();

// A v = m * 2^e from 10^18 up: with x = floor(log10 v) (the estimate and
// one comparison), Q = floor(v * 10^-j), j = x - 18, has 19 digits; it is
// the floor of the product of m and the 128-bit row of 10^-j
// (decimal_pow10.h, rounded down), P = m * T with v * 10^-j = (P + d) * 2^-s,
// 0 <= d < m < 2^53, unless the exact value lies within d * 2^-s (below
// 2^-52 of a unit of Q) above an integer, which leaves the top 52 bits of
// P's fraction all ones: there it gives up (false), as where s is outside
// the range this argument needs (it never is: 116 to 122).
//   1e300 (1.0000000000000000525...e300): x = 300, j = 282,
//          Q = 1000000000000000052, R = 100000000000000005
bool digits_scaled(double v, std::uint64_t m, int e, Digits& out) {
    const int x0 = log10_estimate(e);
    const int x = x0 + static_cast<int>(v >= kTenUp[static_cast<std::size_t>(x0 + 1)]);
    const int j = x - kExactDigits;
    const detail::Pow10Row& row = detail::kPow10NearRows[detail::kPow10Near - j];
    const int s = -(e + row.exp2);
    if (s < 106 || s > 128) return false;
    const u128 lo = static_cast<u128>(m) * row.lo, hi = static_cast<u128>(m) * row.hi;
    const u128 mid = (lo >> 64) + lo64(hi);  // P = w2:w1:w0
    const std::uint64_t w0 = lo64(lo), w1 = lo64(mid), w2 = hi64(hi) + hi64(mid);
    const int t = s - 64;
    const std::uint64_t q = lo64(join64(w2, w1) >> t);  // below 10^19
    const std::uint64_t fraction = lo64(join64(w1, w0) >> t);
    if ((fraction >> 12) == (~0ULL >> 12)) return false;
    out = round19(q, x);
    return true;
}

// From 10^18 up, exactly: v is an integer.  The scaled road takes nearly
// every value, the integer one (a division) what it leaves below 2^128.
bool digits_wide(double v, Digits& out) {
    std::uint64_t m;
    int e;
    decompose(v, m, e);
    return digits_scaled(v, m, e, out) || digits_integer(m, e, out);
}

Digits digits18(double v) {
    Digits out;
    if (v == 0) return {0, 0};
    if (digits_exact(v, out)) return out;
    if (tie_at_19(v, out)) return out;
    // "d.ddddddddddddddddde+XX": 18 digits, correctly rounded.
    char s[32];  // "d.", 17 digits, "e-308": 24 characters
    auto res = std::to_chars(s, s + sizeof s, v, std::chars_format::scientific, kExactDigits - 1);
    std::uint64_t r = static_cast<std::uint64_t>(s[0] - '0');
    for (int i = 2; i < kExactDigits + 1; ++i) r = r * 10 + static_cast<std::uint64_t>(s[i] - '0');
    const char* p = s + kExactDigits + 2;  // the exponent's sign
    bool neg = *p++ == '-';
    int x = 0;
    for (; p < res.ptr; ++p) x = x * 10 + (*p - '0');
    return {r, neg ? -x : x};
}

// Writes n in decimal, exactly `width` digits with leading zeros.
char* put_digits(char* p, std::uint64_t n, int width) {
    char* e = p + width;
    char* q = e;
    while (q - p >= 2) {
        q -= 2;
        std::memcpy(q, kPairs.v + 2 * (n % 100), 2);
        n /= 100;
    }
    if (q > p) *--q = static_cast<char>('0' + n % 10);
    return e;
}

// Digits of n, 1 for 0.  Only the long road (large values, and values
// whose digits come from to_chars) counts digits: a plain loop.
int count_digits(std::uint64_t n) {
    int d = 1;
    while (d < kQDigits && n >= kPow10[static_cast<std::size_t>(d)]) ++d;
    return d;
}

// n < 10^19 as `total` digits with leading zeros, ending at end (total at
// most 24: up to three words of eight are stored below end, as many as
// total needs).
inline void digit_words(char* end, std::uint64_t n, int total) {
    if constexpr (std::endian::native == std::endian::little) {
        std::uint64_t w = eight_digits(static_cast<std::uint32_t>(n % 100'000'000));
        std::memcpy(end - 8, &w, 8);
        if (total <= 8) return;
        n /= 100'000'000;
        w = eight_digits(static_cast<std::uint32_t>(n % 100'000'000));
        std::memcpy(end - 16, &w, 8);
        if (total <= 16) return;
        w = eight_digits(static_cast<std::uint32_t>(n / 100'000'000));
        std::memcpy(end - 24, &w, 8);
    } else {
        for (char* q = end; q > end - total;) {
            *--q = static_cast<char>('0' + n % 10);
            n /= 10;
        }
    }
}

constexpr std::size_t kDigitRoom = 32;  // three words of eight digits, and slack for the copies
}  // namespace

// The integer digits of n, then "." and its last `decimals` digits, from
// `total` = max(digits of n, decimals + 1) digits with leading zeros.  The
// copies are of fixed size, past the text's end into the caller's room.
// (Eight digits at a time rather than pairs from a table: measured under
// callgrind, instructions a value, "%lf" on the table set 202 -> 187, on
// values of 1e3 to 1e15 345 -> 312.)
char* format_detail::point_text(char* p, std::uint64_t n, int total, int decimals) {
    char tmp[2 * kDigitRoom];
    char* end = tmp + kDigitRoom;
    std::memset(end, '0', kDigitRoom);  // copied past the text's end
    digit_words(end, n, total);
    const int int_len = total - decimals;
    std::memcpy(p, end - total, kDigitRoom);
    p += int_len;
    *p++ = '.';
    std::memcpy(p, end - decimals, kDigitRoom);
    return p + decimals;
}

namespace {

// More than 18 digits shown: R's 18 digits, the first standing for
// 10^exp10 (exp10 <= 18), then zeros, with the point after int_len =
// exp10 + 1 of them.  (Before, these took the long road: the digits
// computed a second time, then written in pairs; 1e3 to 1e15 went from 312
// to 236 instructions a value.)
//   R = 123456789012345678, exponent 13, 6 decimals -> "12345678901234.567800"
char* digits_then_zeros(char* p, const Digits& g, int decimals) {
    char tmp[3 * kDigitRoom];  // R and the copies of up to 19 + 32 bytes from it
    char* end = tmp + kDigitRoom;
    std::memset(end, '0', kDigitRoom);  // the zeros after R
    digit_words(end, g.r, kExactDigits);
    const char* d = end - kExactDigits;
    const int int_len = g.exp10 + 1;
    std::memcpy(p, d, kDigitRoom);
    p += int_len;
    *p++ = '.';
    std::memcpy(p, d + int_len, kDigitRoom);
    return p + decimals;
}

// x / 10^t = (x >> t) / 5^t for 1 <= t <= 19, the second division as a
// multiplication: y = x >> t has at most N = 64 - t bits, and with
// l = ceil(log2 5^t) and M = ceil(2^(N + l) / 5^t), below 2^(N + 1),
// floor(y M / 2^(N + l)) = floor(y / 5^t) for every y < 2^N (Granlund and
// Montgomery).  (A division's latency, some 40 cycles, is what the long
// integer parts of 1e10 to 1e17 waited on.)
struct Reciprocal {
    std::uint64_t m;
    int shift;
};
constexpr auto kOverPow5 = [] {
    std::array<Reciprocal, kQDigits + 1> t{};
    for (int k = 1; k <= kQDigits; ++k) {
        const std::uint64_t d = kPow5[static_cast<std::size_t>(k)];
        int l = 0;
        while ((static_cast<u128>(1) << l) < d) ++l;
        const int shift = 64 - k + l;
        const u128 p = static_cast<u128>(1) << shift;
        t[static_cast<std::size_t>(k)] = {static_cast<std::uint64_t>((p + d - 1) / d), shift};
    }
    return t;
}();
static_assert(kQDigits <= kMaxPow5);

inline std::uint64_t over_pow10(std::uint64_t x, int t) {
    const Reciprocal& r = kOverPow5[static_cast<std::size_t>(t)];
    return static_cast<std::uint64_t>((static_cast<u128>(x >> t) * r.m) >> r.shift);
}

// The short road: v normal, 0 < v < 10^18.  With Q = floor(v * 10^k)
// exact (19 digits), R = floor((Q + 5) / 10) and the shown digits
// N = floor((R + u/2) / u), u = 10^(t-1) the unit of the last decimal in
// R's digits, t = k - decimals, fold into one division:
//   N = floor((Q + 5 + 5 * 10^(t-1)) / 10^t)   (t >= 2; N = R for t = 1).
//   20.140625, 5 decimals: Q = 2014062500000000000, t = 12 -> 2014063
// Where more than 18 digits are shown (t < 1), R is shown, then zeros.
bool fixed_short(char*& p, double v, int decimals) {
    std::uint64_t q;
    int k;
    if (!exact19(v, q, k)) return false;
    const int t = k - decimals;      // digits of Q below the last decimal
    if (t > kQDigits) return false;  // none shown
    if (t < 1) {
        p = digits_then_zeros(p, round19(q, kExactDigits - k), decimals);
        return true;
    }
    const std::uint64_t half = t > 1 ? 5 * kPow10[static_cast<std::size_t>(t - 1)] : 0;
    const std::uint64_t n = over_pow10(q + 5 + half, t);
    int nd = kQDigits - t;  // the digits shown; one more after a carry
    if (n >= kPow10[static_cast<std::size_t>(nd)]) ++nd;
    p = format_detail::point_text(p, n, nd > decimals ? nd : decimals + 1, decimals);
    return true;
}

// Fixed point with `decimals` places: R rounded half away from zero at the
// last place shown; places past the 18th digit are zeros.
//   R = 201406250000000000, exponent 1, 5 places -> 2014063 -> "20.14063"
char* fixed(char* p, const Digits& g, int decimals) {
    int shown = g.exp10 + 1 + decimals;  // digits of R down to 10^-decimals
    std::uint64_t n = 0;
    int zeros = 0;
    if (shown >= kExactDigits) {
        n = g.r;
        zeros = shown - kExactDigits;
    } else if (shown >= 0) {
        std::uint64_t unit = kPow10[static_cast<std::size_t>(kExactDigits - shown)];
        n = g.r / unit + (g.r % unit >= unit / 2 ? 1 : 0);
    }
    int nd = n == 0 && zeros == 0 ? 0 : count_digits(n) + zeros;
    int total = nd > decimals ? nd : decimals + 1;  // at least "0." before
    int int_len = total - decimals;
    char tmp[kRealTextMax];
    char* q = tmp;
    std::memset(q, '0', static_cast<std::size_t>(total - nd));
    q += total - nd;
    if (nd > 0) {
        q = put_digits(q, n, nd - zeros);
        std::memset(q, '0', static_cast<std::size_t>(zeros));
    }
    std::memcpy(p, tmp, static_cast<std::size_t>(int_len));
    p += int_len;
    *p++ = '.';
    std::memcpy(p, tmp + int_len, static_cast<std::size_t>(decimals));
    return p + decimals;
}

// At least 18 integer digits (exp10 >= 17): R, then zeros up to the
// point, then `decimals` zeros, all in copies of fixed size (the text ends
// at most 58 bytes after p, within the caller's room).
//   R = 123456789012345678, exponent 19, 6 decimals
//     -> "12345678901234567800.000000"
char* integer_then_zeros(char* p, const Digits& g, int decimals) {
    static_assert(kExponentFormDecimals + 1 + kMaxDecimals <= kExactDigits + 40);
    char d[kDigitRoom];
    digit_words(d + kDigitRoom, g.r, kExactDigits);
    std::memcpy(p, d + kDigitRoom - kExactDigits, kExactDigits);
    std::memset(p + kExactDigits, '0', 40);
    const int int_len = g.exp10 + 1;
    p[int_len] = '.';
    return p + int_len + 1 + decimals;
}

// "d." then 39 decimals (the digits past the 18th as zeros), "e", the
// exponent's sign and at least two digits: 1e300 -> 1.00...050...0e+300.
// All in copies of fixed size; the text is 45 to 46 bytes.
char* exponent_form(char* p, const Digits& g) {
    char d[kDigitRoom];
    digit_words(d + kDigitRoom, g.r, kExactDigits);
    const char* r = d + kDigitRoom - kExactDigits;
    p[0] = r[0];
    p[1] = '.';
    std::memcpy(p + 2, r + 1, kExactDigits - 1);
    p += 2 + kExactDigits - 1;
    std::memset(p, '0', kExponentFormDecimals - (kExactDigits - 1));
    p += kExponentFormDecimals - (kExactDigits - 1);
    int x = g.exp10;
    p[0] = 'e';
    p[1] = x < 0 ? '-' : '+';
    if (x < 0) x = -x;
    p += 2;
    const bool three = x >= 100;
    p[0] = static_cast<char>('0' + x / 100);
    std::memcpy(p + static_cast<int>(three), kPairs.v + 2 * (x % 100), 2);
    return p + 2 + static_cast<int>(three);
}

// The blank or sign, then "+INF", "-INF", "+NAN" or "-NAN"; the blank goes
// before a text that does not begin with "-".
char* not_finite(char* p, double v, bool space, bool neg) {
    if (space && !neg) *p++ = ' ';
    *p++ = neg ? '-' : '+';
    std::memcpy(p, __builtin_isnan(v) ? "NAN" : "INF", 3);
    return p + 3;
}

// n bytes, 1 to 8, in two copies of fixed size that may overlap.
inline void copy_short(char* to, const char* from, std::size_t n) {
    if (n >= 4) {
        std::memcpy(to, from, 4);
        std::memcpy(to + n - 4, from + n - 4, 4);
    } else if (n >= 2) {
        std::memcpy(to, from, 2);
        std::memcpy(to + n - 2, from + n - 2, 2);
    } else {
        *to = *from;
    }
}

}  // namespace

std::size_t format_detail::format_other(char* buf, double v, bool space, int decimals) {
    char* p = buf;
    const bool neg = __builtin_signbit(v);
    if (!__builtin_isfinite(v)) return static_cast<std::size_t>(not_finite(p, v, space, neg) - buf);
    if (neg) {
        *p++ = '-';
        v = -v;
    } else if (space) {
        *p++ = ' ';
    }
    if (v < kZeroBelow[static_cast<std::size_t>(decimals)]) {
        std::memcpy(p, kZeroText, sizeof kZeroText);  // a fixed-size copy, past the end
        return static_cast<std::size_t>(p + 2 + decimals - buf);
    }
    if (v >= kFrom18) {
        Digits g;
        if (!digits_wide(v, g)) g = digits18(v);
        p = v >= kExponentFormFrom ? exponent_form(p, g) : integer_then_zeros(p, g, decimals);
    } else if (!fixed_short(p, v, decimals)) {
        p = fixed(p, digits18(v), decimals);
    }
    return static_cast<std::size_t>(p - buf);
}

std::size_t format_real(char* buf, double v, bool space, int decimals) {
    return format_real_inline(buf, v, space, decimals);
}

// The text is made right-aligned in blanks of fixed length, then copied:
// a short one without a copy of a length known only at run time, which is
// a library call (callgrind: the dialogue's "%2d", 89 -> 53 instructions).
std::size_t format_int(char* buf, long n, int width) {
    char tmp[kMaxIntWidth + 8];  // the widest field, or 19 digits and "-"
    std::memset(tmp, ' ', sizeof tmp);
    char* const e = tmp + sizeof tmp;
    char* s = e;
    unsigned long u = n < 0 ? 0UL - static_cast<unsigned long>(n) : static_cast<unsigned long>(n);
    do {
        *--s = static_cast<char>('0' + u % 10);
        u /= 10;
    } while (u != 0);
    if (n < 0) *--s = '-';
    if (width > e - s) s = e - width;
    const auto len = static_cast<std::size_t>(e - s);
    if (len <= 8)
        copy_short(buf, s, len);
    else
        std::memcpy(buf, s, len);
    return len;
}

}  // namespace rt
