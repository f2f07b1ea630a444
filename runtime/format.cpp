// Number formatting.
//
// The 18 significant digits are an integer R with 10^17 <= R < 10^18 and
// the decimal exponent of its first digit.  For table values they come
// exactly from 128-bit integer arithmetic; otherwise from std::to_chars,
// which rounds the exact binary value correctly, with the one case where its
// ties-to-even and our ties-away-from-zero differ found and mended.  The
// fixed form then rounds R once more, to the format's decimals.
#include "format.h"

#include <array>
#include <charconv>
#include <cstdint>
#include <cstring>

namespace rt {
namespace {

using u128 = unsigned __int128;

constexpr std::uint64_t kPow10_18 = 1'000'000'000'000'000'000ULL;

// Base^0 .. Base^(N-1).
template <std::uint64_t Base, std::size_t N>
constexpr std::array<std::uint64_t, N> powers() {
    std::array<std::uint64_t, N> t{};
    t[0] = 1;
    for (std::size_t k = 1; k < N; ++k) t[k] = t[k - 1] * Base;
    return t;
}

constexpr auto kPow10 = powers<10, 19>();
// 5^k for k = 0 .. 27, the powers that keep m * 5^k below 2^116.
constexpr auto kPow5 = powers<5, 28>();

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

// The 18 significant digits of a finite v > 0: 20.140625 -> 201406250000000000,
// exponent 1 (the first digit stands for tens).
struct Digits {
    std::uint64_t r;
    int exp10;
};

// v = m * 2^e, m with its hidden bit.  Returns false for zero.
bool decompose(double v, std::uint64_t& m, int& e) {
    std::uint64_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    m = bits & ((1ULL << 52) - 1);
    int be = static_cast<int>((bits >> 52) & 0x7ff);
    if (be == 0) {
        e = -1074;
    } else {
        m |= 1ULL << 52;
        e = be - 1075;
    }
    return m != 0;
}

// Rounds a 19-digit Q half away from zero to 18 digits; a carry into a 19th
// digit (999...95) shifts the exponent.
Digits round19(u128 q, int exp10) {
    std::uint64_t r = static_cast<std::uint64_t>(q / 10) + (q % 10 >= 5 ? 1 : 0);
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

// The table values, 1e-9 <= v < 1e18, need no big numbers: with k chosen
// so that Q = floor(v * 10^k) has 19 digits, Q is exact in 128 bits, and
// rounding its last digit half away from zero gives the 18 digits, ties
// included (a 19th digit of 5 always rounds up).
//   20.140625: k = 17, Q = 2014062500000000000 -> 201406250000000000, 1
bool digits_exact(double v, Digits& out) {
    std::uint64_t m;
    int e;
    decompose(v, m, e);
    if (m < (1ULL << 52)) return false;  // subnormal
    // floor(log10 v) is x0 or x0 + 1, x0 = floor(floor(log2 v) * log10 2).
    int x0 = ((e + 52) * 78913) >> 18;
    int k = kExactDigits - x0;
    if (k < 1 || k > 27) return false;
    const u128 lo = kPow10_18;
    u128 q = scaled(m, e, k);
    if (q >= lo * 10) q = scaled(m, e, --k);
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
    if (e >= 0 || e < -27) return false;
    u128 n = static_cast<u128>(m) * kPow5[static_cast<std::size_t>(-e)];
    const u128 lo = kPow10_18;
    if (n < lo || n >= lo * 10) return false;  // not 19 digits: no tie
    out = round19(n, kExactDigits + e);
    return true;
}

Digits digits18(double v) {
    Digits out;
    if (v == 0) return {0, 0};
    if (digits_exact(v, out)) return out;
    if (tie_at_19(v, out)) return out;
    // "d.ddddddddddddddddde+XX": 18 digits, correctly rounded.
    char s[32];
    auto res = std::to_chars(s, s + sizeof s, v, std::chars_format::scientific,
                             kExactDigits - 1);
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

int count_digits(std::uint64_t n) {
    int d = 1;
    while (d < 19 && n >= kPow10[static_cast<std::size_t>(d)]) ++d;
    return d;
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

// "d." then 39 decimals (the digits past the 18th as zeros), "e", the
// exponent's sign and at least two digits: 1e300 -> 1.00...050...0e+300.
char* exponent_form(char* p, const Digits& g) {
    char d[kExactDigits];
    put_digits(d, g.r, kExactDigits);
    *p++ = d[0];
    *p++ = '.';
    std::memcpy(p, d + 1, kExactDigits - 1);
    p += kExactDigits - 1;
    std::memset(p, '0', kExponentFormDecimals - (kExactDigits - 1));
    p += kExponentFormDecimals - (kExactDigits - 1);
    *p++ = 'e';
    int x = g.exp10;
    *p++ = x < 0 ? '-' : '+';
    if (x < 0) x = -x;
    if (x >= 100) *p++ = static_cast<char>('0' + x / 100);
    std::memcpy(p, kPairs.v + 2 * (x % 100), 2);
    return p + 2;
}

}  // namespace

std::size_t format_real(char* buf, double v, bool space, int decimals) {
    char* p = buf;
    bool neg = __builtin_signbit(v);
    if (!__builtin_isfinite(v)) {
        // "+INF", "-INF", "+NAN", "-NAN"; the blank goes before a text that
        // does not begin with "-".
        if (space && !neg) *p++ = ' ';
        *p++ = neg ? '-' : '+';
        std::memcpy(p, __builtin_isnan(v) ? "NAN" : "INF", 3);
        return static_cast<std::size_t>(p + 3 - buf);
    }
    if (neg) {
        *p++ = '-';
        v = -v;
    } else if (space) {
        *p++ = ' ';
    }
    Digits g = digits18(v);
    p = v >= kExponentFormFrom ? exponent_form(p, g) : fixed(p, g, decimals);
    return static_cast<std::size_t>(p - buf);
}

std::size_t format_int(char* buf, long n, int width) {
    char tmp[24];
    char* e = tmp + sizeof tmp;
    char* s = e;
    unsigned long u = n < 0 ? 0UL - static_cast<unsigned long>(n) : static_cast<unsigned long>(n);
    do {
        *--s = static_cast<char>('0' + u % 10);
        u /= 10;
    } while (u != 0);
    if (n < 0) *--s = '-';
    std::size_t len = static_cast<std::size_t>(e - s);
    std::size_t pad = width > 0 && static_cast<std::size_t>(width) > len ? static_cast<std::size_t>(width) - len : 0;
    std::memset(buf, ' ', pad);
    std::memcpy(buf + pad, s, len);
    return pad + len;
}

}  // namespace rt
