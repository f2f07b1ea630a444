// The x87 extended arithmetic in software: unpacking, the exact operation
// on integers, one rounding, and the x87's rules for NaNs, infinities and
// zeros.
#include "runtime/numeric/soft_ext.h"

#include <utility>

namespace rt::soft {

namespace {

constexpr int kMinExp = 1 - kX80Bias;  // the exponent of the denormals

// A finite value as m * 2^(exp - 63); m is normalised (bit 63 set) except
// for a denormal or a zero.
struct Unpacked {
    std::uint64_t m;
    int exp;
};

inline Unpacked unpack(X80 x) {
    const int e = x.biased_exp();
    return {x.mant, e == 0 ? kMinExp : e - kX80Bias};
}

// The same, with m normalised also for a denormal (m must not be 0).
inline Unpacked unpack_normalised(X80 x) {
    Unpacked u = unpack(x);
    const int lz = std::countl_zero(u.m);
    u.m <<= lz;
    u.exp -= lz;
    return u;
}

inline std::uint16_t sign_of(bool negative) { return negative ? kX80SignBit : 0; }
inline X80 zero(bool negative) { return {0, sign_of(negative)}; }
inline X80 infinity(bool negative) { return {kX80IntegerBit, sign_exp_of(negative, kX80ExpMax)}; }

// m shifted right by n, the bits shifted out ORed into bit 0 (they only
// matter as "something below the rounding point").
inline u128 shift_right_sticky(u128 m, int n) {
    if (n == 0) return m;
    if (n >= 128) return m != 0 ? 1 : 0;
    const u128 lost = m & ((u128{1} << n) - 1);
    return (m >> n) | (lost != 0 ? 1 : 0);
}

// The 64 top bits of m rounded to nearest, ties to even, by the 64 low ones.
// Sets `carry` when the rounding carried out of the 64 bits (the result is
// then 2^64, returned as 0).
inline std::uint64_t round_top(u128 m, bool& carry) {
    auto sig = static_cast<std::uint64_t>(m >> 64);
    const auto low = static_cast<std::uint64_t>(m);
    carry = false;
    if (low > kX80IntegerBit || (low == kX80IntegerBit && (sig & 1) != 0)) {
        ++sig;
        carry = sig == 0;
    }
    return sig;
}

// The extended value nearest to m * 2^(e - 127), m non-zero: normalised,
// rounded once, to an infinity beyond the largest finite, to a denormal or a
// zero below the smallest normal.
X80 round_pack(bool negative, int e, u128 m) {
    const int lz = clz128(m);
    m <<= lz;
    e -= lz;
    const int biased = e + kX80Bias;
    const std::uint16_t s = sign_of(negative);
    bool carry;
    if (biased >= 1) {
        std::uint64_t sig = round_top(m, carry);
        int be = biased;
        if (carry) {
            sig = kX80IntegerBit;
            ++be;
        }
        if (be >= kX80ExpMax) return infinity(negative);
        return {sig, static_cast<std::uint16_t>(s | be)};
    }
    // A denormal: the significand at the fixed exponent of the denormals.
    // Rounding up may reach the smallest normal, whose integer bit it sets.
    const std::uint64_t sig = round_top(shift_right_sticky(m, 1 - biased), carry);
    return {sig, static_cast<std::uint16_t>(s | (sig >> 63))};
}

// A finite value in its canonical encoding (a pseudo-denormal becomes the
// normal number it equals).
X80 canonical(X80 x) {
    if (is_zero(x) || x.biased_exp() != 0 || (x.mant & kX80IntegerBit) == 0) return x;
    return {x.mant, static_cast<std::uint16_t>(x.sign_exp | 1)};
}

// The NaN the x87 delivers when at least one operand is a NaN and neither is
// unsupported: the quiet one before a signaling one, then the larger
// significand, then the positive one; quieted.
X80 propagate_nan(X80 x, X80 y) {
    X80 r;
    if (!is_nan(y)) {
        r = x;
    } else if (!is_nan(x)) {
        r = y;
    } else {
        const bool qx = (x.mant & kX80QuietBit) != 0, qy = (y.mant & kX80QuietBit) != 0;
        if (qx != qy)
            r = qx ? x : y;
        else if (x.mant != y.mant)
            r = x.mant > y.mant ? x : y;
        else
            r = x.negative() ? y : x;
    }
    r.mant |= kX80QuietBit;
    return r;
}

// The exact sum of two finite non-zero values, rounded once; the signs are
// given apart (the subtraction flips y's).
X80 add_nonzero(X80 x, X80 y, bool negative_x, bool negative_y) {
    Unpacked a = unpack(x), b = unpack(y);
    if (a.exp < b.exp) {
        std::swap(a, b);
        std::swap(negative_x, negative_y);
    }
    // Each significand at bits 126..63, leaving a carry bit above and 63
    // guard bits below; the smaller one shifted into place with a sticky bit.
    const u128 big = u128{a.m} << 63;
    const u128 small = shift_right_sticky(u128{b.m} << 63, a.exp - b.exp);
    if (negative_x == negative_y) return round_pack(negative_x, a.exp + 1, big + small);
    if (big == small) return zero(false);  // exact cancellation: +0 in round to nearest
    if (big > small) return round_pack(negative_x, a.exp + 1, big - small);
    return round_pack(negative_y, a.exp + 1, small - big);
}

// x + y, or x - y with `subtract`.
X80 add_or_sub(X80 x, X80 y, bool subtract) {
    const bool nx = x.negative(), ny = y.negative() != subtract;
    if (detail::are_normal(x, y)) return add_nonzero(x, y, nx, ny);  // far apart, or out of range
    if (is_unsupported(x) || is_unsupported(y)) return kX80Indefinite;
    if (is_nan(x) || is_nan(y)) return propagate_nan(x, y);
    if (is_inf(x)) return is_inf(y) && nx != ny ? kX80Indefinite : x;
    if (is_inf(y)) return infinity(ny);
    if (is_zero(y)) return is_zero(x) ? zero(nx && ny) : canonical(x);  // +0 + -0 -> +0
    if (is_zero(x)) return canonical({y.mant, static_cast<std::uint16_t>(y.biased_exp() | sign_of(ny))});
    return add_nonzero(x, y, nx, ny);
}

}  // namespace

X80 add(X80 x, X80 y) {
    X80 r;
    return try_add(x, y, false, r) ? r : add_or_sub(x, y, false);
}

X80 sub(X80 x, X80 y) {
    X80 r;
    return try_add(x, y, true, r) ? r : add_or_sub(x, y, true);
}

X80 mul(X80 x, X80 y) {
    if (X80 r; try_mul(x, y, r)) return r;
    const bool negative = x.negative() != y.negative();
    if (!detail::are_normal(x, y)) {
        if (is_unsupported(x) || is_unsupported(y)) return kX80Indefinite;
        if (is_nan(x) || is_nan(y)) return propagate_nan(x, y);
        if (is_inf(x) || is_inf(y)) return is_zero(x) || is_zero(y) ? kX80Indefinite : infinity(negative);
        if (is_zero(x) || is_zero(y)) return zero(negative);
    }
    const Unpacked a = unpack(x), b = unpack(y);
    // The exact product: m_a * m_b * 2^(exp_a + exp_b - 126).
    return round_pack(negative, a.exp + b.exp + 1, u128{a.m} * b.m);
}

X80 div(X80 x, X80 y) {
    if (X80 r; try_div(x, y, r)) return r;
    const bool negative = x.negative() != y.negative();
    if (!detail::are_normal(x, y)) {
        if (is_unsupported(x) || is_unsupported(y)) return kX80Indefinite;
        if (is_nan(x) || is_nan(y)) return propagate_nan(x, y);
        if (is_inf(x)) return is_inf(y) ? kX80Indefinite : infinity(negative);
        if (is_inf(y)) return zero(negative);
        if (is_zero(y)) return is_zero(x) ? kX80Indefinite : infinity(negative);
        if (is_zero(x)) return zero(negative);
    }
    const Unpacked a = unpack_normalised(x), b = unpack_normalised(y);
    // q = floor(m_a * 2^64 / m_b) has 64 or 65 bits.  Below it go a round
    // bit (the remainder is at least half of m_b) and a sticky bit (and it
    // is not exactly half), enough for the one rounding in either case.
    const u128 n = u128{a.m} << 64;
    const u128 q = n / b.m;
    const u128 twice_r = (n - q * b.m) << 1;
    const bool half = twice_r >= b.m;
    const bool sticky = twice_r != (half ? u128{b.m} : 0);
    const u128 m = (q << 2) | (u128{half} << 1) | u128{sticky};
    // m * 2^(exp_a - exp_b - 66) is the quotient.
    return round_pack(negative, a.exp - b.exp + 61, m);
}

Order compare(X80 x, X80 y) {
    if (is_nan(x) || is_nan(y)) return Order::unordered;
    if (is_zero(x) && is_zero(y)) return Order::equal;
    if (x.negative() != y.negative()) return x.negative() ? Order::less : Order::greater;
    // Same sign: the magnitudes order as (biased exponent, significand),
    // with a pseudo-denormal read at exponent 1 like the normal it equals.
    const auto key = [](X80 v) {
        const X80 c = canonical(v);
        return (u128{static_cast<unsigned>(c.biased_exp())} << 64) | c.mant;
    };
    const u128 kx = key(x), ky = key(y);
    if (kx == ky) return Order::equal;
    return (kx > ky) != x.negative() ? Order::greater : Order::less;
}

double to_double(X80 x) {
    if (double d; try_to_double(x, d)) return d;
    const std::uint64_t s = x.negative() ? kDoubleSignBit : 0;
    if (is_unsupported(x)) return double_of(kDoubleSignBit | kDoubleQuietNanBits);
    if (x.biased_exp() == kX80ExpMax) {
        if (x.mant == kX80IntegerBit) return double_of(s | kDoubleInfinityBits);
        return double_of(s | kDoubleQuietNanBits | ((x.mant >> 11) & kDoubleFractionMask));
    }
    if (x.mant == 0) return double_of(s);
    const Unpacked u = unpack_normalised(x);
    const int biased = u.exp + kDoubleBias;
    if (biased >= kDoubleExpMax) return double_of(s | kDoubleInfinityBits);
    // Keep 53 bits (or fewer for a subnormal), round the rest to nearest even.
    const int shift = biased >= 1 ? 11 : 12 - biased;
    if (shift >= 65) return double_of(s);        // below half the smallest subnormal
    const u128 wide = u128{u.m} << 64 >> shift;  // the kept bits above bit 64
    const std::uint64_t sig = detail::round_cut(hi64(wide), lo64(wide), kX80IntegerBit);
    if (biased < 1) return double_of(s | sig);  // a subnormal, or rounded up to DBL_MIN
    const std::uint64_t bits = detail::double_bits(sig, biased);
    return double_of(s | (bits >= kDoubleInfinityBits ? kDoubleInfinityBits : bits));
}

}  // namespace rt::soft
