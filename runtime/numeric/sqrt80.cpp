// sqrt_x80: the square root of a double, correctly rounded to extended.
//
// x = m 2^e with 2^52 <= m < 2^53 (a subnormal is normalised first).  With
// M = m 2^s, s = 74 or 75 chosen so that e - s is even, 2^126 <= M < 2^128
// and sqrt(x) = sqrt(M) 2^((e - s) / 2), where q = floor(sqrt(M)) has
// exactly 64 bits.  No approximation is involved, so there is no error
// bound to test: with the remainder d = M - q^2 (0 <= d <= 2q),
//   sqrt(M) > q + 1/2  <=>  M > q^2 + q + 1/4  <=>  d > q
// (M, q and d are integers), so the root rounds up exactly when d > q, and
// can never lie on a tie (q^2 + q + 1/4 is not an integer).  d = 0 is an
// exact root, the square of a double included.  q + 1 never reaches 2^64:
// M is at most (2^53 - 1) 2^75 < (2^64 - 1/2)^2.
#include "runtime/numeric/sqrt80.h"

namespace rt {
namespace {

using u64 = std::uint64_t;

// floor(sqrt(M)) for 2^126 <= M < 2^128, by Newton's iteration in
// integers from above: it decreases strictly until it reaches the floor.
u64 isqrt128(u128 m) {
    u128 y = ~0ULL;  // >= sqrt(M)
    for (;;) {
        const u128 next = (y + m / y) >> 1;
        if (next >= y) return static_cast<u64>(y);
        y = next;
    }
}

}  // namespace

X80 sqrt_x80(double x) {
    const auto [m, e] = parts_of(bits_of(x));  // x = m 2^e
    const int s = (e - 74) % 2 == 0 ? 74 : 75;
    const u128 big = static_cast<u128>(m) << s;
    const u64 q = isqrt128(big);
    const u128 d = big - static_cast<u128>(q) * q;
    const u64 mant = d > q ? q + 1 : q;
    const int half = (e - s) / 2;  // exact: e - s is even
    return X80{mant, sign_exp_of(false, 63 + half + kX80Bias)};
}

}  // namespace rt
