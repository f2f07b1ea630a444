// Fixed-point numbers of N 64-bit words for the correctly rounded
// functions (sqrt80, exp80, log80, atan80, sin80): the few operations their
// series need, and the rounding test that turns an approximation with a
// known error bound into an extended value, or says it cannot.
//
// A Wide<N> is an unsigned integer of 64 N bits, most significant word
// first (as the tables of constants are written).  Read as a fraction it
// is W 2^-64N; the functions say where its binary point lies.  Products
// and quotients truncate: each costs less than one unit of the last place.
//
//   Wide<2>{{1, 0}} as a fraction           -> 2^-64
//   mul_hi(Wide<1>{{1 << 63}}, same)        -> {{1 << 62}}  (1/2 * 1/2 = 1/4)
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>

#include "runtime/numeric/bits.h"

// The loops over a number's words have a fixed count: unrolled, the
// products and carries stay in registers.
#define KORVEN_UNROLL _Pragma("GCC unroll 16")

namespace rt::wide {

using u64 = std::uint64_t;

template <int N>
struct Wide {
    u64 w[static_cast<std::size_t>(N)];
    friend constexpr bool operator==(const Wide&, const Wide&) = default;
};

template <int N>
constexpr bool is_zero(const Wide<N>& a) {
    KORVEN_UNROLL
    for (u64 v : a.w)
        if (v) return false;
    return true;
}

// -1, 0 or 1 as a < b, a == b, a > b.
template <int N>
constexpr int compare(const Wide<N>& a, const Wide<N>& b) {
    KORVEN_UNROLL
    for (int i = 0; i < N; ++i)
        if (a.w[i] != b.w[i]) return a.w[i] < b.w[i] ? -1 : 1;
    return 0;
}

// a + b and a - b, wrapping modulo 2^64N (0 - a is 1 - a as a fraction).
template <int N>
constexpr Wide<N> add(const Wide<N>& a, const Wide<N>& b) {
    Wide<N> r{};
    u64 carry = 0;
    KORVEN_UNROLL
    for (int i = N - 1; i >= 0; --i) {
        const u128 t = static_cast<u128>(a.w[i]) + b.w[i] + carry;
        r.w[i] = lo64(t);
        carry = hi64(t);
    }
    return r;
}
template <int N>
constexpr Wide<N> sub(const Wide<N>& a, const Wide<N>& b) {
    Wide<N> r{};
    u64 borrow = 0;
    KORVEN_UNROLL
    for (int i = N - 1; i >= 0; --i) {
        const u128 d = static_cast<u128>(a.w[i]) - b.w[i] - borrow;
        r.w[i] = lo64(d);
        borrow = hi64(d) ? 1 : 0;
    }
    return r;
}

// The top N words of the 2N-word product: floor(a b 2^-64N), the product of
// two fractions, less than one unit low.
template <int N>
constexpr Wide<N> mul_hi(const Wide<N>& a, const Wide<N>& b) {
    u64 full[static_cast<std::size_t>(2 * N)] = {};
    KORVEN_UNROLL
    for (int i = N - 1; i >= 0; --i) {
        u64 carry = 0;
        KORVEN_UNROLL
        for (int k = N - 1; k >= 0; --k) {
            const u128 t = static_cast<u128>(a.w[i]) * b.w[k] + full[i + k + 1] + carry;
            full[i + k + 1] = lo64(t);
            carry = hi64(t);
        }
        full[i] = carry;
    }
    Wide<N> r{};
    KORVEN_UNROLL
    for (int i = 0; i < N; ++i) r.w[i] = full[i];
    return r;
}

// a * m exactly, one word longer.
template <int N>
constexpr Wide<N + 1> mul_small(const Wide<N>& a, u64 m) {
    Wide<N + 1> r{};
    u64 carry = 0;
    KORVEN_UNROLL
    for (int i = N - 1; i >= 0; --i) {
        const u128 t = static_cast<u128>(a.w[i]) * m + carry;
        r.w[i + 1] = lo64(t);
        carry = hi64(t);
    }
    r.w[0] = carry;
    return r;
}

// floor(a / d), d > 0.
template <int N>
constexpr Wide<N> div_small(const Wide<N>& a, u64 d) {
    Wide<N> r{};
    u64 rem = 0;
    for (int i = 0; i < N; ++i) {
        const u128 cur = join64(rem, a.w[i]);
        r.w[i] = lo64(cur / d);
        rem = lo64(cur % d);
    }
    return r;
}

// The bit of weight 2^i (0 .. 64N - 1) and the bits from weight 2^lo on,
// shifted down to weight 1, M words of them (bits beyond either end are 0).
template <int N>
constexpr u64 bit(const Wide<N>& a, int i) {
    if (i < 0 || i >= 64 * N) return 0;
    return a.w[N - 1 - i / 64] >> (i % 64) & 1;
}
template <int M, int N>
constexpr Wide<M> bits_from(const Wide<N>& a, int lo) {
    Wide<M> r{};
    for (int k = 0; k < M; ++k) {
        // Word k of the result (from the top) holds bits lo + 64 (M - 1 - k) ...
        const int base = lo + 64 * (M - 1 - k);
        u64 v = 0;
        const int word = base >= 0 ? base / 64 : -((-base + 63) / 64);
        const int off = base - 64 * word;
        auto word_at = [&](int wi) -> u64 { return wi >= 0 && wi < N ? a.w[N - 1 - wi] : 0; };
        v = word_at(word) >> off;
        if (off) v |= word_at(word + 1) << (64 - off);
        r.w[k] = v;
    }
    return r;
}

// The index of the highest set bit, -1 for zero.
template <int N>
constexpr int top_bit(const Wide<N>& a) {
    for (int i = 0; i < N; ++i)
        if (a.w[i]) return 64 * (N - 1 - i) + 63 - std::countl_zero(a.w[i]);
    return -1;
}

// floor(a 2^64N / b) for a < b, the top bit of b set: the quotient of two
// fractions, a fraction.  Long division a word at a time: each quotient
// word estimated from the top two words of the remainder over the top word
// of b, which for a normalised b is at most 2 too large (Knuth, TAOCP
// 4.3.1, theorem B) and corrected down against the exact product.
template <int N>
constexpr Wide<N> div_frac(const Wide<N>& a, const Wide<N>& b) {
    Wide<N> q{};
    Wide<N + 1> rem{}, big_b{};
    for (int i = 0; i < N; ++i) {
        rem.w[i + 1] = a.w[i];
        big_b.w[i + 1] = b.w[i];
    }
    for (int i = 0; i < N; ++i) {
        // rem (< b) times 2^64: shift a word up.
        for (int k = 0; k < N; ++k) rem.w[k] = rem.w[k + 1];
        rem.w[N] = 0;
        const u128 top = join64(rem.w[0], rem.w[1]);
        u64 qhat = rem.w[0] >= b.w[0] ? ~0ULL : lo64(top / b.w[0]);
        Wide<N + 1> prod = mul_small(b, qhat);
        while (compare(prod, rem) > 0) {
            --qhat;
            prod = sub(prod, big_b);
        }
        rem = sub(rem, prod);
        q.w[i] = qhat;
    }
    return q;
}

// floor(2^64N / d) for d = first, first + step, ...: reciprocals of the
// series' divisors, K of them, made at compile time.
template <int N, int K>
struct Table {
    Wide<N> v[static_cast<std::size_t>(K)];
    constexpr const Wide<N>& operator[](int i) const { return v[i]; }
};
template <int N, int K>
constexpr Table<N, K> reciprocals(u64 (*divisor)(u64)) {
    Table<N, K> t{};
    for (int n = 0; n < K; ++n) {
        Wide<N + 1> one{};
        one.w[0] = 1;
        const Wide<N + 1> q = div_small(one, divisor(static_cast<u64>(n)));
        for (int i = 0; i < N; ++i) t.v[n].w[i] = q.w[i + 1];
    }
    return t;
}

// The first N words of a longer constant (truncated: less than a unit low).
template <int N, std::size_t M>
constexpr Wide<N> first(const u64 (&c)[M]) {
    static_assert(static_cast<std::size_t>(N) <= M);
    Wide<N> r{};
    for (int i = 0; i < N; ++i) r.w[i] = c[i];
    return r;
}

// The rounding test.  The value lies within err 2^exp2 of v 2^exp2.  When
// no middle between two extended values lies that close, every value there
// rounds (to nearest, ties to even) to the same 64-bit significand, and the
// test passes.  It fails, and the caller must compute more precisely, when
// a middle lies within err, or when v has fewer than 64 bits below its
// significand (its approximation is too coarse to tell).  Either way, for
// v with at least 65 bits, *out gets v rounded to nearest, with its
// exponent: the value lies in [2^exp, 2^(exp + 1)).
struct Rounded {
    u64 mant;
    int exp;
};
template <int N>
constexpr bool round_test(const Wide<N>& v, int exp2, u64 err, Rounded* out) {
    const int p = top_bit(v);
    if (p < 64) return false;
    const int low = p - 63;  // weight of the significand's last bit
    u64 mant = bits_from<1>(v, low).w[0];
    // The dropped bits, as a number of `low` bits, against the middle 2^(low - 1).
    Wide<N> dropped = v;
    for (int i = 0; i < N; ++i) {
        const int word_lo = 64 * (N - 1 - i);
        if (word_lo >= low) {
            dropped.w[i] = 0;
        } else if (word_lo + 64 > low) {
            dropped.w[i] &= (1ULL << (low - word_lo)) - 1;
        }
    }
    Wide<N> mid{};
    mid.w[N - 1 - (low - 1) / 64] = 1ULL << ((low - 1) % 64);
    const int side = compare(dropped, mid);
    const bool up = side > 0 || (side == 0 && (mant & 1));
    const Wide<N> dist = side > 0 ? sub(dropped, mid) : sub(mid, dropped);
    bool far = false;
    for (int i = 0; i < N - 1; ++i) far = far || dist.w[i] != 0;
    far = far || dist.w[N - 1] > err;
    int e = p + exp2;
    if (up && ++mant == 0) {
        mant = kX80IntegerBit;
        ++e;
    }
    *out = {mant, e};
    return far && p >= 128;
}

// What every function's approximation gives before it rounds: the value
// v 2^exp2 and its sign, within kBound 2^exp2 of the exact one (each
// module's error analysis shows its errors are some eighty times smaller).
inline constexpr u64 kBound = 1ULL << 10;
template <int M>
struct Approx {
    Wide<M> v;
    int exp2;
    bool negative;
};
template <int M>
constexpr bool round_test(const Approx<M>& a, Rounded* out) {
    return round_test(a.v, a.exp2, kBound, out);
}
// The value rounded whatever the test says: for the slow paths, whose
// approximations are precise enough that their rounding is right.
template <int M>
constexpr Rounded rounded(const Approx<M>& a) {
    Rounded r{};
    round_test(a, &r);
    return r;
}
// The same value one word wider (a zero word on top).
template <int M>
constexpr Approx<M + 1> widen(const Approx<M>& a) {
    Approx<M + 1> r{{}, a.exp2, a.negative};
    for (int i = 0; i < M; ++i) r.v.w[i + 1] = a.v.w[i];
    return r;
}

// The extended value of a rounded significand, for an exponent the caller
// has checked is in the normal range.
constexpr X80 pack(const Rounded& r, bool negative) { return X80{r.mant, sign_exp_of(negative, r.exp + kX80Bias)}; }

}  // namespace rt::wide
