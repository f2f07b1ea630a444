// The number reader.
#include "scan.h"

#include <cfloat>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "fault.h"

namespace rt {

namespace {

bool is_space(int c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }
bool is_digit(int c) { return c >= '0' && c <= '9'; }

// Typed exponents beyond these give the largest real or a zero.
constexpr long kMaxTypedExponent = 4932;
// Exponents are accumulated only up to here; larger ones all mean the same.
constexpr long kExponentCap = 100000;
// 10^k is exact in extended for k <= 27 (5^27 < 2^64), so a product or
// quotient of the 18-digit mantissa by it is one correctly rounded operation.
constexpr int kExactPow10 = 27;

constexpr long double pow10_exact(int k) {
    long double r = 1;
    while (k-- > 0) r *= 10;
    return r;
}

constexpr auto kPow10 = [] {
    struct {
        long double v[kExactPow10 + 1];
    } t{};
    for (int k = 0; k <= kExactPow10; ++k) t.v[k] = pow10_exact(k);
    return t;
}();

// m * 10^e rounded once to extended (to nearest, ties to even).
long double to_extended(std::uint64_t m, long e) {
    if (e >= 0 && e <= kExactPow10) return static_cast<long double>(m) * kPow10.v[e];
    if (e < 0 && e >= -kExactPow10) return static_cast<long double>(m) / kPow10.v[-e];
    // strtold rounds the exact decimal correctly; a value beyond the
    // extended range comes back as an infinity.
    char text[48];
    std::snprintf(text, sizeof text, "%llue%ld", static_cast<unsigned long long>(m), e);
    return std::strtold(text, nullptr);
}

}  // namespace

int scan_real(Input& in, double* out) {
    int c = in.get();
    while (is_space(c)) c = in.get();
    if (c == Input::kEnd) return -1;

    bool neg = false;
    if (c == '+' || c == '-') {
        neg = c == '-';
        c = in.get();
        if (c == 'I' || c == 'N') {
            // "INF" or "NAN" right after the sign; a broken word uses up the
            // letters that match and puts back the first that does not.
            const char* word = c == 'I' ? "INF" : "NAN";
            for (int k = 1; k < 3; ++k) {
                c = in.get();
                if (c != word[k]) {
                    in.unget(c);
                    return 0;
                }
            }
            long double v = word[0] == 'I' ? __builtin_infl() : __builtin_nanl("");
            *out = static_cast<double>(neg ? -v : v);
            return 1;
        }
    }

    // Digits with at most one point.  Leading zeros are not significant;
    // digits after the 18th significant one count as 0.
    std::uint64_t m = 0;
    int sig = 0;
    long dexp = 0;
    bool any = false, point = false;
    for (;; c = in.get()) {
        if (is_digit(c)) {
            any = true;
            if (sig < 18) {
                if (m != 0 || c != '0') {
                    m = m * 10 + static_cast<unsigned>(c - '0');
                    ++sig;
                }
                if (point) --dexp;
            } else if (!point && dexp < kExponentCap) {
                ++dexp;
            }
        } else if (c == '.' && !point) {
            point = true;
        } else {
            break;
        }
    }
    if (!any) {
        in.unget(c);
        return 0;
    }
    // Leading zeros after the point were counted in dexp: fine, they scale.
    // Cap dexp where it cannot matter any more.
    if (dexp < -kExponentCap) dexp = -kExponentCap;

    long texp = 0;
    if (c == 'e' || c == 'E') {
        c = in.get();
        bool eneg = false;
        if (c == '+' || c == '-') {
            eneg = c == '-';
            c = in.get();
        }
        for (; is_digit(c); c = in.get())
            if (texp < kExponentCap) texp = texp * 10 + (c - '0');
        if (eneg) texp = -texp;
    }
    in.unget(c);

    double r;
    if (m == 0) {
        r = 0;  // a zero mantissa is zero, whatever its exponent
    } else if (texp > kMaxTypedExponent) {
        r = DBL_MAX;
    } else if (texp < -kMaxTypedExponent) {
        r = 0;
    } else {
        long double x = to_extended(m, texp + dexp);
        if (__builtin_isinf(x)) raise_fault(Fault::overflow);
        if (x < 0x1p-1074L) {
            r = 0;  // non-zero, but below the smallest subnormal double
        } else {
            r = static_cast<double>(x);
            if (__builtin_isinf(r)) r = DBL_MAX;
        }
    }
    *out = neg ? -r : r;
    return 1;
}

}  // namespace rt
