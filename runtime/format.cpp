// Number formatting.  The digits come from std::to_chars, which rounds the
// exact binary value correctly; the one case where its ties-to-even and our
// ties-away-from-zero differ is found with integer arithmetic and mended.
#include "format.h"

#include <charconv>
#include <cstdint>
#include <cstring>

namespace rt {
namespace {

constexpr std::uint64_t kPow10_18 = 1'000'000'000'000'000'000ULL;

// 5^k for k = 0 .. 27, the powers that keep m * 5^k below 10^19 for m >= 1.
constexpr std::uint64_t pow5(int k) {
    std::uint64_t r = 1;
    while (k-- > 0) r *= 5;
    return r;
}

// The 18 significant digits of a finite, non-negative v, and the decimal
// exponent of the first one: 20.140625 -> "201406250000000000", 1.
struct Digits {
    char d[kExactDigits];
    int exp10;
};

void put18(char* d, std::uint64_t n) {
    for (int i = kExactDigits - 1; i >= 0; --i) {
        d[i] = static_cast<char>('0' + n % 10);
        n /= 10;
    }
}

// A tie at the 19th significant digit: the exact value is N * 10^-k with N
// of exactly 19 digits ending in 5.  Writing v = m * 2^e with m odd, that
// happens only for e = -k < 0 and N = m * 5^k (an integer v, or a v with
// e >= 0, never has its 19th digit as its last non-zero one).  to_chars
// would round such a tie to even; we round it away from zero.
bool tie_at_19(double v, Digits& out) {
    std::uint64_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    std::uint64_t m = bits & ((1ULL << 52) - 1);
    int be = static_cast<int>((bits >> 52) & 0x7ff);
    int e;
    if (be == 0) {
        e = -1074;
    } else {
        m |= 1ULL << 52;
        e = be - 1075;
    }
    if (m == 0) return false;
    int tz = __builtin_ctzll(m);
    m >>= tz;
    e += tz;
    if (e >= 0 || e < -27) return false;
    int k = -e;
    unsigned __int128 n = static_cast<unsigned __int128>(m) * pow5(k);
    const unsigned __int128 lo = kPow10_18;
    if (n < lo || n >= lo * 10) return false;  // not 19 digits: no tie
    std::uint64_t r = static_cast<std::uint64_t>(n / 10) + 1;  // last digit is 5: up
    int exp10 = 18 - k;
    if (r == kPow10_18) {  // 999...95 carried into a 19th digit
        r /= 10;
        ++exp10;
    }
    put18(out.d, r);
    out.exp10 = exp10;
    return true;
}

Digits digits18(double v) {
    Digits out;
    if (tie_at_19(v, out)) return out;
    // "d.ddddddddddddddddde+XX": 18 digits, correctly rounded.
    char s[32];
    auto res = std::to_chars(s, s + sizeof s, v, std::chars_format::scientific,
                             kExactDigits - 1);
    out.d[0] = s[0];
    std::memcpy(out.d + 1, s + 2, kExactDigits - 1);
    const char* p = s + kExactDigits + 2;  // the exponent's sign
    bool neg = *p++ == '-';
    int x = 0;
    for (; p < res.ptr; ++p) x = x * 10 + (*p - '0');
    out.exp10 = neg ? -x : x;
    return out;
}

// Fixed point with `decimals` places from the 18 digits: places above the
// first digit or below the 18th are zeros; the 18-digit decimal is rounded
// half away from zero at the last place shown.
char* fixed(char* p, const Digits& g, int decimals) {
    int top = g.exp10 > 0 ? g.exp10 : 0;  // place value of the first digit shown
    int len = top + 1 + decimals;
    char tmp[kRealTextMax];
    char* q = tmp + 1;  // tmp[0] takes a carry out of the top place
    for (int i = 0; i < len; ++i) {
        int idx = g.exp10 - (top - i);  // index in g.d of place 10^(top - i)
        q[i] = (idx >= 0 && idx < kExactDigits) ? g.d[idx] : '0';
    }
    int next = g.exp10 + decimals + 1;  // index of the first place not shown
    if (next >= 0 && next < kExactDigits && g.d[next] >= '5') {
        int i = len - 1;
        while (i >= 0 && q[i] == '9') q[i--] = '0';
        if (i >= 0) {
            ++q[i];
        } else {
            *--q = '1';
            ++len;
        }
    }
    int int_len = len - decimals;
    std::memcpy(p, q, int_len);
    p += int_len;
    *p++ = '.';
    std::memcpy(p, q + int_len, decimals);
    return p + decimals;
}

// "d." then 39 decimals (the digits past the 18th as zeros), "e", the
// exponent's sign and at least two digits: 1e300 -> 1.00...050...0e+300.
char* exponent_form(char* p, const Digits& g) {
    *p++ = g.d[0];
    *p++ = '.';
    std::memcpy(p, g.d + 1, kExactDigits - 1);
    p += kExactDigits - 1;
    std::memset(p, '0', kExponentFormDecimals - (kExactDigits - 1));
    p += kExponentFormDecimals - (kExactDigits - 1);
    *p++ = 'e';
    int x = g.exp10;
    *p++ = x < 0 ? '-' : '+';
    if (x < 0) x = -x;
    if (x >= 100) *p++ = static_cast<char>('0' + x / 100);
    *p++ = static_cast<char>('0' + x / 10 % 10);
    *p++ = static_cast<char>('0' + x % 10);
    return p;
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
    std::size_t pad = width > 0 && static_cast<std::size_t>(width) > len ? width - len : 0;
    std::memset(buf, ' ', pad);
    std::memcpy(buf + pad, s, len);
    return pad + len;
}

}  // namespace rt
