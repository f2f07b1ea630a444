#include "reference.h"

#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace ref {
namespace {

// Non-negative big integers in base 10^9, least significant limb first.
using Big = std::vector<std::uint32_t>;
constexpr std::uint32_t kBase = 1'000'000'000;

Big mul_small(const Big& a, std::uint64_t m) {
    Big r;
    r.reserve(a.size() + 3);
    unsigned __int128 carry = 0;
    for (std::uint32_t limb : a) {
        unsigned __int128 t = static_cast<unsigned __int128>(limb) * m + carry;
        r.push_back(static_cast<std::uint32_t>(t % kBase));
        carry = t / kBase;
    }
    while (carry != 0) {
        r.push_back(static_cast<std::uint32_t>(carry % kBase));
        carry /= kBase;
    }
    while (!r.empty() && r.back() == 0) r.pop_back();
    return r;
}

// Powers of 2 and 5, grown on demand and kept: b^k for k = 0, 1, ...
const Big& power(std::vector<Big>& table, std::uint32_t b, int k) {
    if (table.empty()) table.push_back(Big{1});
    while (static_cast<int>(table.size()) <= k) table.push_back(mul_small(table.back(), b));
    return table[k];
}

std::string to_decimal(const Big& a) {
    if (a.empty()) return "0";
    std::string s = std::to_string(a.back());
    char limb[16];
    for (std::size_t i = a.size() - 1; i-- > 0;) {
        std::snprintf(limb, sizeof limb, "%09u", a[i]);
        s += limb;
    }
    return s;
}

std::uint64_t pow10u(int k) {
    std::uint64_t r = 1;
    while (k-- > 0) r *= 10;
    return r;
}

bool is_space(int c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }
bool is_digit(int c) { return c >= '0' && c <= '9'; }

}  // namespace

Exact exact_decimal(std::uint64_t m, int e) {
    static std::vector<Big> pow2, pow5;
    if (m == 0) return {"0", 0};
    if (e >= 0) return {to_decimal(mul_small(power(pow2, 2, e), m)), 0};
    // m / 2^k = m * 5^k / 10^k
    return {to_decimal(mul_small(power(pow5, 5, -e), m)), e};
}

Exact exact_decimal(double v) {
    std::uint64_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    std::uint64_t frac = bits & ((1ULL << 52) - 1);
    int biased = static_cast<int>((bits >> 52) & 0x7ff);
    if (biased == 0) return exact_decimal(frac, -1074);
    return exact_decimal(frac | (1ULL << 52), biased - 1075);
}

std::string format_real(double v, bool space, int decimals) {
    const bool neg = std::signbit(v);
    if (std::isnan(v) || std::isinf(v)) {
        std::string s = space && !neg ? " " : "";
        s += neg ? '-' : '+';
        s += std::isnan(v) ? "NAN" : "INF";
        return s;
    }
    std::string out = neg ? "-" : space ? " " : "";
    const Exact x = exact_decimal(v);
    const int len = static_cast<int>(x.digits.size());

    // First rounding: 18 significant digits; value ~ d * 10^dx.
    std::uint64_t d;
    int dx;
    if (len <= 18) {
        d = std::strtoull(x.digits.c_str(), nullptr, 10);
        dx = x.exp10;
    } else {
        d = std::strtoull(x.digits.substr(0, 18).c_str(), nullptr, 10);
        dx = x.exp10 + len - 18;
        if (x.digits[18] >= '5' && ++d == pow10u(18)) {
            d = pow10u(17);
            ++dx;
        }
    }

    // From 10^40 on (41 or more integer digits): the exponent form.
    if (x.digits != "0" && len + x.exp10 >= 41) {
        const std::string ds = std::to_string(d);  // 18 digits here
        const int e10 = dx + 17;
        out += ds[0];
        out += '.';
        out += ds.substr(1);
        out += std::string(39 - 17, '0');
        out += e10 < 0 ? "e-" : "e+";
        const std::string es = std::to_string(std::abs(e10));
        if (es.size() < 2) out += '0';
        out += es;
        return out;
    }

    // Second rounding: q = d * 10^(dx + decimals) to an integer.
    std::string q;
    const int shift = dx + decimals;
    if (d == 0) {
        q = "0";
    } else if (shift >= 0) {
        q = std::to_string(d) + std::string(shift, '0');
    } else if (-shift > 19) {
        q = "0";
    } else {
        const std::uint64_t p = pow10u(-shift);
        q = std::to_string(d / p + (d % p >= p / 2 ? 1 : 0));
    }
    if (static_cast<int>(q.size()) < decimals + 1) q.insert(0, decimals + 1 - q.size(), '0');
    out += q.substr(0, q.size() - decimals);
    out += '.';
    out += q.substr(q.size() - decimals);
    return out;
}

double decimal_value(bool neg, std::string_view mantissa, long texp, bool* overflow) {
    *overflow = false;
    std::string t;
    int sig = 0;
    for (char ch : mantissa) {
        if (ch == '.') {
            t += ch;
            continue;
        }
        if (sig > 0 || ch != '0') ++sig;
        t += sig > 18 ? '0' : ch;
    }
    const double zero = neg ? -0.0 : 0.0;
    if (sig == 0) return zero;  // a zero mantissa, whatever the exponent
    if (texp > 4932) return neg ? -DBL_MAX : DBL_MAX;
    if (texp < -4932) return zero;
    t += 'e';
    t += std::to_string(texp);
    const long double x = std::strtold(t.c_str(), nullptr);
    if (std::isinf(x)) {
        *overflow = true;
        return zero;
    }
    if (x < 0x1p-1074L) return zero;
    double r = static_cast<double>(x);
    if (std::isinf(r)) r = DBL_MAX;
    return neg ? -r : r;
}

Stream::Stream(std::string_view bytes) {
    for (char c : bytes) {
        if (c == 0x1A) break;
        if (c != '\r') s_ += c;
    }
}

int Stream::get() {
    if (p_ < s_.size()) return static_cast<unsigned char>(s_[p_++]);
    ended_ = true;
    return -1;
}

void Stream::unget(int c) {
    if (c != -1) --p_;
}

bool Stream::stuck() const {
    if (ended_) return true;
    if (p_ >= s_.size()) return false;
    const int c = static_cast<unsigned char>(s_[p_]);
    return !(is_space(c) || is_digit(c) || c == '+' || c == '-' || c == '.');
}

int Stream::key() {
    int c = get();
    while (c == '\n') c = get();
    return c;
}

Read Stream::scan_real() {
    Read r;
    int c = get();
    while (is_space(c)) c = get();
    if (c == -1) {
        r.ret = -1;
        return r;
    }
    bool neg = false;
    if (c == '+' || c == '-') {
        neg = c == '-';
        c = get();
        if (c == 'I' || c == 'N') {
            const char* word = c == 'I' ? "INF" : "NAN";
            for (int k = 1; k < 3; ++k) {
                c = get();
                if (c != word[k]) {
                    unget(c);
                    return r;
                }
            }
            const double v = word[0] == 'I' ? HUGE_VAL : std::nan("");
            r.ret = 1;
            r.value = neg ? -v : v;
            return r;
        }
    }
    std::string mantissa;
    bool point = false, digit = false;
    for (;; c = get()) {
        if (is_digit(c)) {
            digit = true;
        } else if (c == '.' && !point) {
            point = true;
        } else {
            break;
        }
        mantissa += static_cast<char>(c);
    }
    if (!digit) {
        unget(c);
        return r;
    }
    long texp = 0;
    if (c == 'e' || c == 'E') {
        c = get();
        bool eneg = false;
        if (c == '+' || c == '-') {
            eneg = c == '-';
            c = get();
        }
        for (; is_digit(c); c = get()) texp = texp >= 100'000'000 ? texp : texp * 10 + (c - '0');
        if (eneg) texp = -texp;
    }
    unget(c);
    r.ret = 1;
    r.value = decimal_value(neg, mantissa, texp, &r.overflow);
    return r;
}

std::uint64_t bits_of(double v) {
    std::uint64_t b;
    std::memcpy(&b, &v, sizeof b);
    return b;
}

bool same_double(double a, double b) {
    if (std::isnan(a) || std::isnan(b)) return std::isnan(a) && std::isnan(b) && std::signbit(a) == std::signbit(b);
    return bits_of(a) == bits_of(b);
}

}  // namespace ref
