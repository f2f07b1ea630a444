#include "reference.h"

#include <algorithm>
#include <bit>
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
    return table[static_cast<std::size_t>(k)];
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
        q = std::to_string(d) + std::string(static_cast<std::size_t>(shift), '0');
    } else if (-shift > 19) {
        q = "0";
    } else {
        const std::uint64_t p = pow10u(-shift);
        q = std::to_string(d / p + (d % p >= p / 2 ? 1 : 0));
    }
    const auto places = static_cast<std::size_t>(decimals);
    if (q.size() < places + 1) q.insert(0, places + 1 - q.size(), '0');
    out += q.substr(0, q.size() - places);
    out += '.';
    out += q.substr(q.size() - places);
    return out;
}

// ---- The reader's reference.

namespace {

// Non-negative big integers in binary, 32-bit limbs, least significant
// first, no leading zero limb.
using Bin = std::vector<std::uint32_t>;

void trim(Bin& a) {
    while (!a.empty() && a.back() == 0) a.pop_back();
}

Bin bin_of(std::uint64_t v) {
    Bin a = {static_cast<std::uint32_t>(v), static_cast<std::uint32_t>(v >> 32)};
    trim(a);
    return a;
}

void bin_mul(Bin& a, std::uint32_t f) {
    std::uint64_t carry = 0;
    for (std::uint32_t& limb : a) {
        const std::uint64_t t = static_cast<std::uint64_t>(limb) * f + carry;
        limb = static_cast<std::uint32_t>(t);
        carry = t >> 32;
    }
    if (carry != 0) a.push_back(static_cast<std::uint32_t>(carry));
}

long bit_length(const Bin& a) {
    if (a.empty()) return 0;
    long n = 32 * static_cast<long>(a.size() - 1);
    for (std::uint32_t top = a.back(); top != 0; top >>= 1) ++n;
    return n;
}

bool bit(const Bin& a, long i) {
    if (i < 0 || i / 32 >= static_cast<long>(a.size())) return false;
    return (a[static_cast<std::size_t>(i / 32)] >> (i % 32)) & 1;
}

bool any_bit_below(const Bin& a, long i) {
    for (long j = 0; j < i && j < bit_length(a); ++j)
        if (bit(a, j)) return true;
    return false;
}

int bin_compare(const Bin& a, const Bin& b) {
    if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
    for (std::size_t i = a.size(); i-- > 0;)
        if (a[i] != b[i]) return a[i] < b[i] ? -1 : 1;
    return 0;
}

void bin_sub(Bin& a, const Bin& b) {  // a >= b
    std::int64_t borrow = 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        std::int64_t t =
            static_cast<std::int64_t>(a[i]) - borrow - (i < b.size() ? static_cast<std::int64_t>(b[i]) : 0);
        borrow = t < 0;
        a[i] = static_cast<std::uint32_t>(t + (borrow << 32));
    }
    trim(a);
}

void bin_twice_plus(Bin& a, bool b) {
    std::uint32_t carry = b ? 1 : 0;
    for (std::uint32_t& limb : a) {
        const std::uint32_t next = limb >> 31;
        limb = (limb << 1) | carry;
        carry = next;
    }
    if (carry != 0) a.push_back(carry);
}

Bin bin_shift_left(Bin a, long bits) {
    a.insert(a.begin(), static_cast<std::size_t>(bits / 32), 0);
    for (long i = 0; i < bits % 32; ++i) bin_twice_plus(a, false);
    return a;
}

const Bin& bin_pow10(long j) {
    static std::vector<Bin> table{Bin{1}};
    while (static_cast<long>(table.size()) <= j) {
        Bin next = table.back();
        bin_mul(next, 10);
        table.push_back(std::move(next));
    }
    return table[static_cast<std::size_t>(j)];
}

// q * 2^unit, rounded into a format of prec bits whose smallest unit is
// 2^min_unit; overflow when its top bit lies above 2^max_exp.
struct Binary {
    std::uint64_t q = 0;
    long unit = 0;
    bool overflow = false;
};

// The value a * 2^scale, plus something below a's last bit if sticky,
// rounded to nearest, ties to even.
Binary round_binary(const Bin& a, long scale, bool sticky, int prec, long min_unit, long max_exp) {
    Binary r;
    if (a.empty()) return r;
    const long top = bit_length(a) - 1 + scale;
    r.unit = std::max(top - (prec - 1), min_unit);
    const long drop = r.unit - scale;  // a's bits below the unit
    unsigned __int128 q = 0;           // room for the carry out of prec bits
    for (long i = prec; i-- > 0;)
        if (bit(a, drop + i)) q |= static_cast<unsigned __int128>(1) << i;
    const bool half = bit(a, drop - 1), rest = sticky || any_bit_below(a, drop - 1);
    if (half && (rest || (q & 1) != 0)) ++q;
    if (q == static_cast<unsigned __int128>(1) << prec) {
        q >>= 1;
        ++r.unit;
    }
    r.q = static_cast<std::uint64_t>(q);
    r.overflow = r.q != 0 && static_cast<long>(std::bit_width(r.q)) - 1 + r.unit > max_exp;
    return r;
}

// d * 10^k rounded to extended (64 bits, units down to 2^-16445, top
// exponent 16383): for k >= 0 the product itself, for k < 0 enough bits of
// the quotient by 10^-k, and whether a remainder is left.
Binary to_extended(std::uint64_t d, long k) {
    constexpr int kPrec = 64;
    constexpr long kMinUnit = -16445, kMaxExp = 16383;
    if (k >= 0) {
        Bin n = bin_of(d);
        const Bin& p = bin_pow10(k);
        Bin prod(n.size() + p.size() + 1, 0);
        for (std::size_t i = 0; i < n.size(); ++i) {
            std::uint64_t carry = 0;
            for (std::size_t j = 0; j < p.size(); ++j) {
                const std::uint64_t t = static_cast<std::uint64_t>(n[i]) * p[j] + prod[i + j] + carry;
                prod[i + j] = static_cast<std::uint32_t>(t);
                carry = t >> 32;
            }
            prod[i + p.size()] += static_cast<std::uint32_t>(carry);
        }
        trim(prod);
        return round_binary(prod, 0, false, kPrec, kMinUnit, kMaxExp);
    }
    // The quotient q = floor(d * 2^s / 10^-k), with s such that it has 70
    // to 72 bits, by long division over its 72 low bits: what lies above
    // them is below the divisor.
    const Bin& b = bin_pow10(-k);
    const long dbits = static_cast<long>(std::bit_width(d));
    const long s = 70 + bit_length(b) - dbits;
    constexpr long kQuotientBits = 72;
    Bin rem = s >= kQuotientBits ? bin_shift_left(bin_of(d), s - kQuotientBits) : bin_of(d >> (kQuotientBits - s));
    Bin quot;
    for (long i = kQuotientBits; i-- > 0;) {
        bin_twice_plus(rem, i >= s && ((d >> (i - s)) & 1) != 0);
        const bool one = bin_compare(rem, b) >= 0;
        if (one) bin_sub(rem, b);
        bin_twice_plus(quot, one);
    }
    trim(quot);
    return round_binary(quot, -s, !rem.empty(), kPrec, kMinUnit, kMaxExp);
}

bool is_space(int c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }
bool is_digit(int c) { return c >= '0' && c <= '9'; }

}  // namespace

double decimal_value(bool neg, std::string_view digits, long point, long texp, bool* overflow) {
    *overflow = false;
    const double zero = neg ? -0.0 : 0.0;
    const std::size_t first = digits.find_first_not_of('0');
    if (first == std::string_view::npos) return zero;  // a zero mantissa, whatever the exponent
    if (texp > 4932) return neg ? -DBL_MAX : DBL_MAX;
    if (texp < -4932) return zero;
    // The first 18 significant digits, the rest are zeros: d * 10^k.
    const std::string_view kept = digits.substr(first, 18);
    const std::uint64_t d = std::strtoull(std::string(kept).c_str(), nullptr, 10);
    const long last = static_cast<long>(first + kept.size()) - 1;  // index of the last kept digit
    const long k = texp + point - 1 - last;
    const long size = static_cast<long>(kept.size());  // d < 10^size
    // Decided by the size alone: below 10^-324 the extended value is under
    // 2^-1074; from 10^309 to 10^4932 it is beyond DBL_MAX but finite.
    if (size + k <= -324) return zero;
    if (k >= 309 && size + k <= 4932) return neg ? -DBL_MAX : DBL_MAX;
    if (k > 4932) {
        *overflow = true;
        return zero;
    }
    const Binary x = to_extended(d, k);
    if (x.overflow) {
        *overflow = true;
        return zero;
    }
    if (x.q == 0 || static_cast<long>(std::bit_width(x.q)) - 1 + x.unit < -1074) return zero;
    const Binary r = round_binary(bin_of(x.q), x.unit, false, 53, -1074, 1023);
    const double v = r.overflow ? DBL_MAX : std::ldexp(static_cast<double>(r.q), static_cast<int>(r.unit));
    return neg ? -v : v;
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

namespace {

// The lexer of a read as a table: a state and the class of the next byte
// give the next state, or none, and then the byte is put back and the
// state alone says what was read.
enum Class { cSpace, cSign, cDigit, cPoint, cExp, cI, cN, cF, cA, cOther, kClasses };
enum State {
    sStart,     // blanks so far
    sSign,      // a sign
    sInt,       // digits, no point yet
    sPoint,     // a point, no digit yet
    sFrac,      // digits and a point
    sExp,       // ... "e"
    sExpSign,   // ... "e" and a sign
    sExpDigit,  // ... "e", digits
    sI,
    sIN,
    sN,
    sNA,
    sInf,
    sNan,  // a whole word: the read ends at once
    kStates,
    sNone = kStates
};

Class class_of(int c) {
    if (is_space(c)) return cSpace;
    if (is_digit(c)) return cDigit;
    switch (c) {
    case '+':
    case '-': return cSign;
    case '.': return cPoint;
    case 'e':
    case 'E': return cExp;
    case 'I': return cI;
    case 'N': return cN;
    case 'F': return cF;
    case 'A': return cA;
    default: return cOther;
    }
}

constexpr State N_ = sNone;
// kNext[state][class]; classes in the order of Class.
//                                 space   sign      digit      point   e      I    N    F     A    other
constexpr State kNext[kStates][kClasses] = {
    /* sStart    */ {sStart, sSign, sInt, sPoint, N_, N_, N_, N_, N_, N_},
    /* sSign     */ {N_, N_, sInt, sPoint, N_, sI, sN, N_, N_, N_},
    /* sInt      */ {N_, N_, sInt, sFrac, sExp, N_, N_, N_, N_, N_},
    /* sPoint    */ {N_, N_, sFrac, N_, N_, N_, N_, N_, N_, N_},
    /* sFrac     */ {N_, N_, sFrac, N_, sExp, N_, N_, N_, N_, N_},
    /* sExp      */ {N_, sExpSign, sExpDigit, N_, N_, N_, N_, N_, N_, N_},
    /* sExpSign  */ {N_, N_, sExpDigit, N_, N_, N_, N_, N_, N_, N_},
    /* sExpDigit */ {N_, N_, sExpDigit, N_, N_, N_, N_, N_, N_, N_},
    /* sI        */ {N_, N_, N_, N_, N_, N_, sIN, N_, N_, N_},
    /* sIN       */ {N_, N_, N_, N_, N_, N_, N_, sInf, N_, N_},
    /* sN        */ {N_, N_, N_, N_, N_, N_, N_, N_, sNA, N_},
    /* sNA       */ {N_, N_, N_, N_, N_, N_, sNan, N_, N_, N_},
    /* sInf      */ {N_, N_, N_, N_, N_, N_, N_, N_, N_, N_},
    /* sNan      */ {N_, N_, N_, N_, N_, N_, N_, N_, N_, N_},
};

bool has_number(State s) { return s == sInt || s == sFrac || s == sExp || s == sExpSign || s == sExpDigit; }

}  // namespace

Read Stream::scan_real() {
    // Run the table, writing down the bytes by role: the mantissa's digits
    // and where its point was, the exponent's sign and digits.
    State s = sStart;
    std::string digits, exp_digits;
    long point = -1;
    bool neg = false, exp_neg = false;
    int c = 0;
    while (s != sInf && s != sNan) {
        c = get();
        const State next = c == -1 ? sNone : kNext[s][class_of(c)];
        if (next == sNone) break;
        if (next == sSign) neg = c == '-';
        if (next == sExpSign) exp_neg = c == '-';
        if (class_of(c) == cDigit) (next == sExpDigit ? exp_digits : digits) += static_cast<char>(c);
        if (class_of(c) == cPoint) point = static_cast<long>(digits.size());
        s = next;
    }
    Read r;
    if (s == sInf || s == sNan) {
        const double v = s == sInf ? HUGE_VAL : std::nan("");
        r.ret = 1;
        r.value = neg ? -v : v;
        return r;
    }
    unget(c);
    if (!has_number(s)) {
        r.ret = s == sStart && c == -1 ? -1 : 0;
        return r;
    }
    // The exponent's digits; beyond 10^9 it makes no difference.  The cap
    // comes before the step, so that a 32-bit long (Windows) holds it.
    long texp = 0;
    for (char ch : exp_digits) texp = std::min(texp, 100'000'000L) * 10 + (ch - '0');
    r.ret = 1;
    r.value = decimal_value(neg, digits, point < 0 ? static_cast<long>(digits.size()) : point, exp_neg ? -texp : texp,
                            &r.overflow);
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
