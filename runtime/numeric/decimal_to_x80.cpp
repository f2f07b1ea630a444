// Decimal to extended conversion: steps 2 and 3 of the ladder
// (decimal_to_x80.h).
//
// The wide product: with k = 28q + r, m * 5^r is exact in 128 bits, and
// times the 128-bit power 10^(28q) of the table (rounded down) it gives a
// 256-bit P with m * 10^k = (P + d) * 2^z, 0 <= d < 2^129 (d = 0 when the
// row is exact): less than two units of the 64 bits below P's top 64,
// which are the result's significand; round_bit decides from them.
//
// The exact way, where the product cannot decide and for every result in
// the denormal range: the value is compared with the midpoint between the
// truncated candidate and its successor, both sides as big integers.
#include "runtime/numeric/decimal_to_x80.h"

#include <array>
#include <bit>

#include "runtime/numeric/decimal_pow10.h"

namespace rt {

namespace {

using namespace detail;
using u64 = std::uint64_t;

constexpr u64 kTopBit = kX80IntegerBit;
// The 256-bit product: its top 64 bits are the significand, the 192 below
// them the rest that decides the rounding.
constexpr int kProductBits = 256;
constexpr int kRestBits = kProductBits - 64;
// The unit of the last place of the smallest normal extended (2^(1 - 16383),
// 64 significant bits), and so of every denormal: 2^-16445.
constexpr int kMinUlpExp = 1 - kX80Bias - 63;
// With m < 2^64, m * 10^k for k below this is under 2^64 * 10^-4972, less
// than half the smallest denormal (1.8e-4951): zero.
constexpr long kMinExp10 = -4971;
// With m >= 1, m * 10^k for k above this is at least 10^4933, beyond the
// largest finite extended (1.19e4932): infinity.
constexpr long kMaxExp10 = 4932;
static_assert(kPow10Step == kMaxPow5 + 1, "the rest of an exponent must be a power of 5 below 2^63");
static_assert(kPow10FirstRow * kPow10Step <= kMinExp10, "the table must reach the smallest exponent");
static_assert((kPow10FirstRow + static_cast<int>(std::size(kPow10Rows)) - 1) * kPow10Step + kMaxPow5 >= kMaxExp10,
              "the table must reach the largest exponent");

// ---- Big integers for the exact comparison.

// A non-negative integer in 64-bit limbs, least significant first.  The
// largest number compared is (2c + 1) * 5^4971 < 2^65 * 2^11543, so 184
// limbs (11776 bits) always suffice.
class Big {
public:
    static constexpr int kLimbs = 184;

    explicit Big(u128 v) {
        w_[0] = static_cast<u64>(v);
        w_[1] = static_cast<u64>(v >> 64);
        n_ = w_[1] != 0 ? 2 : w_[0] != 0 ? 1 : 0;
    }

    void mul(u64 f) {
        u64 carry = 0;
        for (int i = 0; i < n_; ++i) {
            const u128 t = static_cast<u128>(w_[i]) * f + carry;
            w_[i] = static_cast<u64>(t);
            carry = static_cast<u64>(t >> 64);
        }
        if (carry != 0) w_[n_++] = carry;
    }

    void mul_pow5(long j) {
        for (; j >= kMaxPow5; j -= kMaxPow5) mul(kPow5[kMaxPow5]);
        if (j > 0) mul(kPow5[static_cast<std::size_t>(j)]);
    }

    void shift_left(long bits) {
        if (n_ == 0 || bits <= 0) return;
        const int limbs = static_cast<int>(bits / 64), b = static_cast<int>(bits % 64);
        if (b != 0) {
            u64 carry = 0;
            for (int i = 0; i < n_; ++i) {
                const u64 next = w_[i] >> (64 - b);
                w_[i] = (w_[i] << b) | carry;
                carry = next;
            }
            if (carry != 0) w_[n_++] = carry;
        }
        for (int i = n_; i-- > 0;) w_[i + limbs] = w_[i];
        for (int i = 0; i < limbs; ++i) w_[i] = 0;
        n_ += limbs;
    }

    // -1, 0 or 1 as a < b, a == b, a > b.
    friend int compare(const Big& a, const Big& b) {
        if (a.n_ != b.n_) return a.n_ < b.n_ ? -1 : 1;
        for (int i = a.n_; i-- > 0;)
            if (a.w_[i] != b.w_[i]) return a.w_[i] < b.w_[i] ? -1 : 1;
        return 0;
    }

private:
    u64 w_[kLimbs];
    int n_;
};

// The sign of m * 10^k - (2c + 1) * 2^(u - 1): where the value lies from
// the midpoint between c * 2^u and (c + 1) * 2^u.
int compare_with_midpoint(u64 m, long k, u64 c, int u) {
    Big value(m), mid(static_cast<u128>(c) * 2 + 1);
    if (k >= 0) {
        // m * 5^k * 2^k against (2c + 1) * 2^(u - 1)
        value.mul_pow5(k);
        const long shift = k - (u - 1);
        value.shift_left(shift);
        mid.shift_left(-shift);
    } else {
        // m against (2c + 1) * 5^-k * 2^(u - 1 - k)
        mid.mul_pow5(-k);
        const long shift = u - 1 - k;
        mid.shift_left(shift);
        value.shift_left(-shift);
    }
    return compare(value, mid);
}

// ---- The quick approximation.

struct U256 {
    u64 w[4];  // least significant first
};

U256 mul_128x128(u128 a, u128 b) {
    const u64 a0 = static_cast<u64>(a), a1 = static_cast<u64>(a >> 64);
    const u64 b0 = static_cast<u64>(b), b1 = static_cast<u64>(b >> 64);
    const u128 p00 = static_cast<u128>(a0) * b0, p01 = static_cast<u128>(a0) * b1;
    const u128 p10 = static_cast<u128>(a1) * b0, p11 = static_cast<u128>(a1) * b1;
    const u128 mid = (p00 >> 64) + static_cast<u64>(p01) + static_cast<u64>(p10);
    const u128 hi = p11 + (p01 >> 64) + (p10 >> 64) + (mid >> 64);
    return {{static_cast<u64>(p00), static_cast<u64>(mid), static_cast<u64>(hi), static_cast<u64>(hi >> 64)}};
}

// m * 10^k = (p + d) * 2^exp2 with p's top bit set and 0 <= d < 2^130,
// d = 0 when exact.
struct Approx {
    U256 p;
    int exp2;
    bool exact;
};

Approx approximate(u64 m, long k) {
    const long q = (k >= 0 ? k : k - (kPow10Step - 1)) / kPow10Step;  // rounded down
    const int r = static_cast<int>(k - q * kPow10Step);
    const Pow10Row& row = kPow10Rows[q - kPow10FirstRow];
    u128 n = static_cast<u128>(m) * kPow5[static_cast<std::size_t>(r)];
    const int z = clz128(n);
    n <<= z;  // the error below is then at most n < 2^128 units of p
    if (q == 0) return {{{0, 0, static_cast<u64>(n), static_cast<u64>(n >> 64)}}, r - z - 128, true};
    Approx a{mul_128x128(n, join64(row.hi, row.lo)), r - z + row.exp2, row.exact};
    if ((a.p.w[3] & kTopBit) == 0) {
        a.p.w[3] = (a.p.w[3] << 1) | (a.p.w[2] >> 63);
        a.p.w[2] = (a.p.w[2] << 1) | (a.p.w[1] >> 63);
        a.p.w[1] = (a.p.w[1] << 1) | (a.p.w[0] >> 63);
        a.p.w[0] <<= 1;
        --a.exp2;
    }
    return a;
}

// ---- Rounding.

// The result as c * 2^u: c in [2^63, 2^64), or u = kMinUlpExp and c below
// 2^63 for a denormal or zero.
struct Rounded {
    u64 c;
    int u;
};

// To nearest: where the value lies from the midpoint above c (<0 below it,
// 0 on it, >0 above it), ties to even.
Rounded round_at(u64 c, int u, int from_mid) {
    if (from_mid > 0 || (from_mid == 0 && (c & 1) != 0)) {
        if (++c == 0) return {kTopBit, u + 1};
    }
    return {c, u};
}

// A normal result: the top 64 bits of p, rounded by the bits below them,
// or by the exact comparison with the midpoint where those cannot decide
// (and always, the exact way).
Rounded round_normal_x80(const Approx& a, u64 m, long k, bool exact_way) {
    const u64 c = a.p.w[3];
    const int u = a.exp2 + kRestBits;
    u64 up;
    if (exact_way || !round_bit(c, a.p.w[2], (a.p.w[1] | a.p.w[0]) != 0, a.exact, up))
        return round_at(c, u, compare_with_midpoint(m, k, c, u));
    if (c + up == 0) return {kTopBit, u + 1};  // all ones, rounded up
    return {c + up, u};
}

// A result at or below the smallest normal: its unit is 2^kMinUlpExp.
Rounded round_denormal(const Approx& a, u64 m, long k) {
    const int drop = kMinUlpExp - a.exp2;                 // the bits of p below the unit, more than kRestBits
    if (drop > kProductBits + 1) return {0, kMinUlpExp};  // below a quarter of the unit
    const u64 c = drop >= kProductBits ? 0 : (a.p.w[3] >> (drop - kRestBits));
    // c is the truncated value or one less; if one less, the value is
    // above the midpoint by far, and c + 1 is right again.
    return round_at(c, kMinUlpExp, compare_with_midpoint(m, k, c, kMinUlpExp));
}

X80 infinity(std::uint16_t sign) { return {kX80Infinity.mant, static_cast<std::uint16_t>(kX80ExpMax | sign)}; }

X80 encode(Rounded r, std::uint16_t sign) {
    if (r.c < kTopBit) return {r.c, sign};  // denormal or zero
    const int biased = r.u + 63 + kX80Bias;
    if (biased >= kX80ExpMax) return infinity(sign);
    return {r.c, static_cast<std::uint16_t>(biased | sign)};
}

X80 convert(bool negative, u64 m, long k, bool exact_way) {
    const std::uint16_t sign = negative ? kX80SignBit : 0;
    if (m == 0 || k < kMinExp10) return {0, sign};
    if (k > kMaxExp10) return infinity(sign);
    const Approx a = approximate(m, k);
    return encode(a.exp2 + kRestBits >= kMinUlpExp ? round_normal_x80(a, m, k, exact_way) : round_denormal(a, m, k),
                  sign);
}

}  // namespace

namespace detail {
X80 decimal_to_x80_wide(bool negative, u64 m, long k) { return convert(negative, m, k, false); }
X80 decimal_to_x80_exact(bool negative, u64 m, long k) { return convert(negative, m, k, true); }
}  // namespace detail

}  // namespace rt
