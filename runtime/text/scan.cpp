// The number reader's lexer: blanks, sign and the words INF and NAN, the
// digits, the exponent part, read into a ReadDecimal whose value
// decimal_to_double.h gives (the whole of the number's arithmetic is there).
//
// The text is read by the first of three lexers that can, each named by
// what it reads; each gives the same token where it gives one, and gives up
// before storing anything where it cannot:
//   lex_one_word   the shortest form, in a buffer with room after it: at
//                  most the new line the last read put back, a sign, and
//                  digits with at most one point within one 8-byte word;
//   lex_buffered   the usual form wholly in the buffered bytes: blanks, a
//                  sign, any digits, an exponent part within the range;
//   lex_any_form   any text with every rule, over the buffered bytes or,
//                  where a read reaches beyond them or ends at a CR or a
//                  Ctrl-Z, over the stream's own get/unget.
#include "runtime/text/scan.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "runtime/numeric/bits.h"
#include "runtime/numeric/decimal_to_double.h"

namespace rt {

namespace {

// Digits after the 18th significant one count as 0.
constexpr int kSignificantDigits = 18;
// Exponents are accumulated only up to here; larger ones all mean the same
// (beyond the extended range, or below it, by far).
constexpr long kExponentCap = 100000;

// The byte that ends input for good.
constexpr char kCtrlZ = 0x1A;

// Digits are taken eight at a time where they can be: one 64-bit word.
constexpr int kDigitsPerWord = 8;
constexpr int kBitsPerByte = 8;

// Blank, tab, new line, vertical tab, form feed, CR: one bit test.
constexpr std::uint64_t kSpaces =
    1ULL << ' ' | 1ULL << '\t' | 1ULL << '\n' | 1ULL << '\v' | 1ULL << '\f' | 1ULL << '\r';
bool is_space(int c) { return static_cast<unsigned>(c) <= ' ' && ((kSpaces >> c) & 1) != 0; }
bool is_digit(int c) { return c >= '0' && c <= '9'; }
bool can_begin_number(int c) { return is_space(c) || is_digit(c) || c == '+' || c == '-' || c == '.'; }

double with_sign(double v, bool negative) { return double_of(bits_of(v) | (negative ? kDoubleSignBit : 0)); }

// What one read found.
struct Token {
    enum Kind { end, nothing, infinity, nan, number } kind = nothing;
    bool negative = false;
    ReadDecimal n;  // the number, without its sign
};

// The digits read so far by the reader with every rule: m and exp of the
// number, and how many digits are in m.
struct Digits {
    std::uint64_t m = 0;
    int taken = 0;  // digits taken into m, zeros in front included, up to 18
    int sig = 0;    // of them, the significant ones (counted from the 18th on)
    long exp = 0;   // m * 10^exp
};

// Where a run of blanks or of digits in [p, end) ends.  Long runs are
// looked at eight bytes at a time (a line of a million blanks or digits
// costs about one instruction a byte, not a dozen).
const char* blanks_end(const char* p, const char* end);
const char* digits_end(const char* p, const char* end);

// The stream itself, byte by byte, but for the runs of blanks and of
// digits in the bytes it has buffered, which are passed over at once.
// (A CR among them ends the run; get() then drops it, as it must.)
struct StreamBytes {
    Input& in;
    int get() { return in.get(); }
    void unget(int c) { in.unget(c); }
    void skip_blanks() { in.skip(skipped(blanks_end)); }
    std::ptrdiff_t skip_digits() {
        const std::size_t n = skipped(digits_end);
        in.skip(n);
        return static_cast<std::ptrdiff_t>(n);
    }
    std::size_t skipped(const char* (*run_end)(const char*, const char*)) const {
        const std::string_view b = in.buffered();
        return static_cast<std::size_t>(run_end(b.data(), b.data() + b.size()) - b.data());
    }
};

// The bytes already buffered, looked at ahead of the stream.  A read that
// reaches their end gives up, and so does one that ends at a CR or a Ctrl-Z
// (the stream would drop the CR, or end there): it is then made again on
// the stream itself.  Every CR or Ctrl-Z a read meets ends it and is put
// back (a CR among the leading blanks is skipped, as if dropped), so
// looking at the byte put back is enough (ends_at_cr_or_ctrl_z).
struct BufferedBytes {
    static constexpr int kGiveUp = -2;
    const char* p;
    const char* end;
    bool gave_up = false;

    int get() { return p == end ? give_up() : static_cast<unsigned char>(*p++); }
    int give_up() {
        gave_up = true;
        return kGiveUp;
    }
    void unget(int c) {
        if (c != kGiveUp) --p;
    }
    void skip_blanks() { p = blanks_end(p, end); }
    std::ptrdiff_t skip_digits() {
        const char* from = p;
        p = digits_end(p, end);
        return p - from;
    }
    bool ends_at_cr_or_ctrl_z() const { return p != end && (*p == '\r' || *p == kCtrlZ); }
};

template <class Bytes>
int skip_blanks(Bytes& in) {
    int c = in.get();
    while (is_space(c)) {
        in.skip_blanks();
        c = in.get();
    }
    return c;
}

// After a sign, "INF" or "NAN"; c is the first letter, 'I' or 'N'.  A
// broken word uses up the letters that match and puts back the first that
// does not:  "+INX" -> nothing, "X" left.
template <class Bytes>
Token::Kind scan_word(Bytes& in, int c) {
    const char* word = c == 'I' ? "INF" : "NAN";
    for (int k = 1; k < 3; ++k) {
        c = in.get();
        if (c != word[k]) {
            in.unget(c);
            return Token::nothing;
        }
    }
    return word[0] == 'I' ? Token::infinity : Token::nan;
}

// A digit after the 18th.  Leading zeros are not significant, but after
// the point they scale; after the 18th significant digit, one before the
// point only scales the value (up to the cap) and one after it is dropped.
inline void add_digit(Digits& d, unsigned digit, bool after_point) {
    if (d.sig < kSignificantDigits) {
        if (d.m != 0 || digit != 0) {
            d.m = d.m * 10 + digit;
            ++d.sig;
        }
        if (after_point) --d.exp;
    } else if (!after_point && d.exp < kExponentCap) {
        ++d.exp;
    }
}

int decimal_length(std::uint64_t m) {
    int n = 0;
    for (; m != 0; m /= 10) ++n;
    return n;
}

// One digit: the first 18, zeros in front included, all go straight into
// m (they fit, and zeros in front add nothing); from there on add_digit
// counts which are significant.
inline void take_digit(Digits& d, unsigned digit, bool after_point) {
    if (d.taken < kSignificantDigits) {
        d.m = d.m * 10 + digit;
        if (after_point) --d.exp;
        if (++d.taken == kSignificantDigits) d.sig = decimal_length(d.m);
    } else {
        add_digit(d, digit, after_point);
    }
}

// A run of digits, before or after the point; returns the character after
// it.  Once 18 significant digits are in, the rest of a run only scales
// the value (before the point) or is dropped (after it): the run is then
// passed over at once.
// (Inlined by force: the bytes' position and the digits then stay in
// registers.)
template <class Bytes>
[[gnu::always_inline]] inline int scan_run(Bytes& in, int c, Digits& d, bool after_point) {
    for (; is_digit(c); c = in.get()) {
        take_digit(d, static_cast<unsigned>(c - '0'), after_point);
        if (d.sig >= kSignificantDigits) {
            const std::ptrdiff_t n = in.skip_digits();
            if (!after_point) d.exp = static_cast<long>(std::min<std::ptrdiff_t>(d.exp + n, kExponentCap));
        }
    }
    return c;
}

// Digits with at most one point; returns the character after them.
//   "12.5x" -> m 125, exp -1, "x" returned;   "." -> no digit
template <class Bytes>
int scan_digits(Bytes& in, int c, Digits& d) {
    c = scan_run(in, c, d, false);
    if (c == '.') c = scan_run(in, in.get(), d, true);
    d.exp = std::max(d.exp, -kExponentCap);  // "0.000...0001": far below the range all the same
    return c;
}

// After "e" or "E": an optional sign and digits, none needed ("3e+" is
// 3 with exponent 0); returns the character after them.
template <class Bytes>
int scan_exponent(Bytes& in, long& texp) {
    int c = in.get();
    bool negative = false;
    if (c == '+' || c == '-') {
        negative = c == '-';
        c = in.get();
    }
    long e = 0;
    for (; is_digit(c); c = in.get())
        if (e < kExponentCap) e = e * 10 + (c - '0');
    texp = negative ? -e : e;
    return c;
}

// One read, up to the value: blanks, a sign and a word, or the digits and
// the exponent part; the byte that ends it is put back.
template <class Bytes>
Token lex_any_form(Bytes& in) {
    Token t;
    int c = skip_blanks(in);
    if (c == Input::kEnd) {
        t.kind = Token::end;
        return t;
    }
    if (c == '+' || c == '-') {
        t.negative = c == '-';
        c = in.get();
        if (c == 'I' || c == 'N') {
            t.kind = scan_word(in, c);
            return t;
        }
    }
    Digits d;
    c = scan_digits(in, c, d);
    if (d.taken > 0) {  // at least one digit
        t.kind = Token::number;
        t.n.m = d.m;
        t.n.exp = d.exp;
        if (c == 'e' || c == 'E') c = scan_exponent(in, t.n.texp);
    }
    in.unget(c);
    return t;
}

// ---- The quick lexer: the usual number wholly in the buffer, on pointers.

// Eight digit bytes in one little-endian word, the first the most
// significant, as their number: pairs, fours, then all eight are combined
// by multiplication.  Bytes of 0 in front count as leading zeros.
inline std::uint32_t eight_digit_value(std::uint64_t x) {
    x = x * 10 + (x >> 8);  // byte 2i: the pair 10 * d(2i) + d(2i+1)
    constexpr std::uint64_t kPairs = 0x000000FF000000FFULL;
    x = ((x & kPairs) * (100 + (1'000'000ULL << 32)) + ((x >> 16) & kPairs) * (1 + (10'000ULL << 32))) >> 32;
    return static_cast<std::uint32_t>(x);
}

// The eight bytes at p as one word.
inline std::uint64_t load8(const char* p) {
    std::uint64_t x;
    std::memcpy(&x, p, sizeof x);
    return x;
}

// The flags of the bytes of x that are not digits: adding 0x46 to a byte
// sets its top bit from 0x3A up, taking 0x30 from it below 0x30, and the
// lowest byte so flagged ends a run (a carry or a borrow only reaches
// bytes above one already flagged).
inline std::uint64_t not_digit_flags(std::uint64_t x) {
    return ((x + 0x4646464646464646ULL) | (x - 0x3030303030303030ULL)) & 0x8080808080808080ULL;
}

// The same, but right up to the second non-digit where the first is a
// point, so that the decimals after it end at the next flag: with t = x ^
// 0x30 in every byte, a digit's t is 0 to 9, and t + 0x76 sets the top bit
// from 10 up, t's own top bit the rest.  A carry out of a byte comes only
// from one already flagged (t >= 0x8A), and a point's t is 0x1E.
inline std::uint64_t point_not_digit_flags(std::uint64_t x) {
    const std::uint64_t t = x ^ 0x3030303030303030ULL;
    return ((t + 0x7676767676767676ULL) | t) & 0x8080808080808080ULL;
}

const char* blanks_end(const char* p, const char* end) {
    if constexpr (std::endian::native == std::endian::little) {
        while (end - p >= kDigitsPerWord && load8(p) == 0x2020202020202020ULL) p += kDigitsPerWord;
    }
    while (p != end && is_space(static_cast<unsigned char>(*p))) ++p;
    return p;
}

const char* digits_end(const char* p, const char* end) {
    if constexpr (std::endian::native == std::endian::little) {
        for (; end - p >= kDigitsPerWord; p += kDigitsPerWord)
            if (const std::uint64_t flags = not_digit_flags(load8(p)); flags != 0)
                return p + std::countr_zero(flags) / kBitsPerByte;
    }
    while (p != end && is_digit(static_cast<unsigned char>(*p))) ++p;
    return p;
}

// A run of digits from p, into m (which wraps when the run is long: the
// caller then takes the digits again, significant_digits); returns where
// the run ends.  Where eight bytes remain they are looked at in one word
// (not_digit_flags); the run's n digits are moved to the top of the word,
// zeros below them, and are one number.
// (Measured against a byte-by-byte loop, instructions a number under
// callgrind: integers 193 -> 175, long 632 -> 456; and a run of 1 to 7
// digits takes no branch on its length, which is random.)
//   "2017\n..." -> m * 10^4 + 2017, 4 bytes on
inline const char* digit_run(const char* p, const char* end, std::uint64_t& m) {
    constexpr std::uint64_t kZeros = 0x3030303030303030ULL;
    if constexpr (std::endian::native == std::endian::little) {
        if (end - p >= kDigitsPerWord) {
            const std::uint64_t x = load8(p), t = x - kZeros;
            const std::uint64_t flags = not_digit_flags(x);
            if (flags != 0) {
                const int n = std::countr_zero(flags) / kBitsPerByte;  // 0 to 7
                const int shift = 32 - 4 * n;                          // in two steps: 64 - 8n may be 64
                m = m * kPow10[static_cast<std::size_t>(n)] + eight_digit_value((t << shift) << shift);
                return p + n;
            }
            m = m * 100'000'000 + eight_digit_value(t);
            p += kDigitsPerWord;
        }
    }
    for (unsigned digit; p != end && (digit = static_cast<unsigned char>(*p) - static_cast<unsigned>('0')) <= 9; ++p)
        m = m * 10 + digit;
    return p;
}

// The digits of a number read, as m * 10^exp.
struct Scaled {
    std::uint64_t m;
    long exp;
};

// The usual number's digits ("2017", "12.375", ".5", "20.") ended within
// the eight bytes at p, in one word: the integer digits end at the first
// byte that is not one; if that is a point, it is taken out of the word,
// and the digits on both sides of it are one run, one number.  Returns
// where the digits end, or nullptr where they may go on past the word (or
// there is none), for digits() to take.
//   "12.375\n.." -> m 12375, exp -3, 6 bytes on
// x is the word at p (little-endian), as the caller has loaded it.
// (kRoomy: the caller knows that at least nine bytes are left.)
template <bool kRoomy>
[[gnu::always_inline]] inline const char* word_digits(const char* p, std::uint64_t x, const char* end, Scaled& d) {
    constexpr std::uint64_t kZeros = 0x3030303030303030ULL;
    const std::uint64_t flags = point_not_digit_flags(x);
    if (flags == 0) return nullptr;
    // Unsigned, as a pointer's offset: no widening of a sign.
    const unsigned n1 = static_cast<unsigned>(std::countr_zero(flags)) / kBitsPerByte;  // integer digits, 0 to 7
    // The byte that ends them, from the word (no load to wait for).
    if (((x >> (kBitsPerByte * n1)) & 0xFF) != '.') {
        const unsigned shift = 32 - 4 * n1;  // in two steps: 64 - 8n may be 64
        d = {eight_digit_value(((x - kZeros) << shift) << shift), 0};
        return n1 != 0 ? p + n1 : nullptr;
    }
    // The decimals end at the next byte flagged, or at p[8] or later (8).
    const unsigned n2 = static_cast<unsigned>(std::countr_zero(flags & (flags - 1))) / kBitsPerByte;
    // No digit, or the decimals go on past the word (p[8] ends them, or
    // the end does).
    if (n2 == 1 || (n2 == 8 && ((!kRoomy && end - p == kDigitsPerWord) || is_digit(static_cast<unsigned char>(p[8])))))
        return nullptr;
    // The digits on both sides of the point as one run: the point taken
    // out of the word, the top byte then 0.
    const std::uint64_t below = (1ULL << (kBitsPerByte * n1)) - 1;
    const std::uint64_t y = (x & below) | ((x >> kBitsPerByte) & ~below);
    const unsigned n = n2 - 1;
    const unsigned shift = 32 - 4 * n;
    d = {eight_digit_value(((y - kZeros) << shift) << shift), static_cast<long>(n1) - static_cast<long>(n)};
    return p + n2;
}

// The same, where at least the word at p is buffered.
[[gnu::always_inline]] inline const char* short_digits(const char* p, const char* end, Scaled& d) {
    if constexpr (std::endian::native == std::endian::little) {
        if (end - p < kDigitsPerWord) return nullptr;
        return word_digits<false>(p, load8(p), end, d);
    }
    return nullptr;
}

// m followed by the n digits at p (known to be digits).
inline std::uint64_t append_digits(std::uint64_t m, const char* p, std::ptrdiff_t n) {
    if constexpr (std::endian::native == std::endian::little) {
        for (; n >= kDigitsPerWord; n -= kDigitsPerWord, p += kDigitsPerWord)
            m = m * 100'000'000 + eight_digit_value(load8(p) - 0x3030303030303030ULL);
    }
    for (; n > 0; --n, ++p) m = m * 10 + static_cast<unsigned>(*p - '0');
    return m;
}

// More than 18 digits, integer part [a, a_end) and fraction [f, f_end):
// the first 18 significant ones make m; zeros in front of them after the
// point scale it down, integer digits after them scale it up (to the cap),
// fraction digits after them are dropped.  As take_digit and add_digit do
// one by one.
//   "1234567890123456789.5" -> m 123456789012345678, exp 1
//   "0.0000012345678901234567891" -> m 123456789012345678, exp -24
Scaled significant_digits(const char* a, const char* a_end, const char* f, const char* f_end) {
    std::ptrdiff_t exp = 0;
    while (a != a_end && *a == '0') ++a;
    if (a == a_end) {
        const char* first = f;
        while (f != f_end && *f == '0') ++f;
        exp = -(f - first);
    }
    const std::ptrdiff_t from_a = std::min<std::ptrdiff_t>(a_end - a, kSignificantDigits);
    const std::uint64_t m = append_digits(0, a, from_a);
    if (a_end - a > from_a) return {m, static_cast<long>(std::min<std::ptrdiff_t>(a_end - a - from_a, kExponentCap))};
    const std::ptrdiff_t from_f = std::min<std::ptrdiff_t>(f_end - f, kSignificantDigits - from_a);
    return {append_digits(m, f, from_f), static_cast<long>(std::max<std::ptrdiff_t>(exp - from_f, -kExponentCap))};
}

// Any digits with at most one point, from p: returns where they end, or
// nullptr where there is none or they reach the end.
const char* digits(const char* p, const char* end, Scaled& d) {
    std::uint64_t m = 0;
    const char* const a = p;
    const char* const a_end = p = digit_run(p, end, m);
    const char* f = p;
    if (p != end && *p == '.') {
        f = p + 1;
        p = digit_run(f, end, m);
    }
    const std::ptrdiff_t n = (a_end - a) + (p - f);
    if (n == 0 || p == end) return nullptr;
    d = n <= kSignificantDigits ? Scaled{m, static_cast<long>(-(p - f))} : significant_digits(a, a_end, f, p);
    return p;
}

// The bytes after the digits that need a second look: 'e' and 'E' begin an
// exponent part, and the quick read gives up at a CR or a Ctrl-Z.
constexpr auto kSecondLook = [] {
    std::array<bool, 256> t{};
    for (const char c : {'e', 'E', '\r', kCtrlZ}) t[static_cast<unsigned char>(c)] = true;
    return t;
}();

// After the digits, at p: an exponent part, if any, into texp; returns
// where the number ends, or nullptr as lex_buffered does.
[[gnu::always_inline]] inline const char* quick_exponent(const char* p, const char* end, long& texp) {
    texp = 0;
    if (!kSecondLook[static_cast<unsigned char>(*p)]) return p;  // one test for the usual new line or blank
    if ((*p | 0x20) == 'e') {                                    // 'e' or 'E'
        if (++p == end) return nullptr;
        const bool negative = *p == '-';
        p += static_cast<int>(*p == '+' || *p == '-');
        if (p == end) return nullptr;
        long e = 0;
        unsigned digit;
        for (; p != end && (digit = static_cast<unsigned char>(*p) - static_cast<unsigned>('0')) <= 9; ++p)
            if (e < kExponentCap) e = e * 10 + static_cast<long>(digit);
        if (p == end || e > kMaxTypedExponent) return nullptr;  // beyond the range: lex_any_form's rules
        texp = negative ? -e : e;
    }
    if (*p == '\r' || *p == kCtrlZ) return nullptr;
    return p;
}

// A number in the bytes [p, end), in the usual form: blanks, a sign, digits
// with at most one point, an exponent part, ended by a byte that is neither
// a CR nor a Ctrl-Z before the end.  Returns where it ends (the byte after
// it), with the number in t; or nullptr when the form is another (a word,
// no digit, the end reached, a CR or a Ctrl-Z at its end, a typed exponent
// beyond 4932): lex_any_form then reads it, with every rule.  The same token
// as lex_any_form's wherever this gives one.
const char* lex_buffered(const char* p, const char* end, Token& t) {
    // Most reads begin at the new line the last one put back.
    p += static_cast<int>(p != end && *p == '\n');
    for (;; ++p) {
        if (p == end) return nullptr;
        if (!is_space(static_cast<unsigned char>(*p))) break;
    }
    // The signs without a branch: they come and go at random.
    t.negative = *p == '-';
    p += static_cast<int>(*p == '+' || *p == '-');
    if (p == end) return nullptr;
    Scaled d;
    if (const char* q = short_digits(p, end, d))
        p = q;
    else if (!(p = digits(p, end, d)))
        return nullptr;
    long texp;
    if (!(p = quick_exponent(p, end, texp))) return nullptr;
    t.kind = Token::number;
    t.n = {d.m, d.exp, texp};
    return p;
}

// Room for the shortest of quick reads: a new line, a sign and nine bytes
// of digits; the exponent part looks for the end itself.
constexpr std::size_t kRoom = 11;

// The shortest of quick reads, where at least kRoom bytes are buffered: at
// most the new line the last read put back (no other blank), and digits
// that short_digits takes.  Returns where the number ends, or nullptr
// where lex_buffered must decide (from the start).
[[gnu::always_inline]] inline const char* lex_one_word(const char* p, const char* end, Token& t) {
    // A jump, not an addition: there nearly always is one, and a jump
    // predicted right does not hold up the loads that depend on p.
    if (__builtin_expect(*p == '\n', 1)) ++p;
    if constexpr (std::endian::native != std::endian::little) return nullptr;
    // The words at a sign and after it are loaded together, and the one
    // that holds the digits chosen by the sign, not loaded after it.
    const std::uint64_t at = load8(p), after = load8(p + 1);
    const char sign = *p;
    t.negative = sign == '-';
    const bool has_sign = sign == '+' || sign == '-';
    const std::uint64_t x = has_sign ? after : at;
    p += static_cast<int>(has_sign);
    Scaled d;
    if (!(p = word_digits<true>(p, x, end, d))) return nullptr;
    long texp;
    if (!(p = quick_exponent(p, end, texp))) return nullptr;
    t.n = {d.m, d.exp, texp};
    return p;
}

// A rare value stored with its sign, out of line: the quick read ends in
// it as a tail call, so none of the quick read's values lives across a
// call.
[[gnu::noinline]] int store_rare(double* out, std::uint64_t m, long exp, long texp, bool negative) {
    *out = with_sign(detail::rare_decimal_to_double(m, exp, texp), negative);
    return 1;
}

// What a read stores in *out, and its result.
int store_token(const Token& t, double* out) {
    switch (t.kind) {
    case Token::end: return -1;
    case Token::nothing: return 0;
    case Token::infinity: *out = with_sign(double_of(kDoubleInfinityBits), t.negative); return 1;
    case Token::nan: *out = with_sign(double_of(kDoubleQuietNanBits), t.negative); return 1;
    case Token::number: break;
    }
    *out = with_sign(decimal_to_double(t.n), t.negative);
    return 1;
}

// Any read: in the buffered bytes with every rule, and on the stream
// itself when that gives up.  (Out of line: the quick read then needs
// fewer registers saved.)
[[gnu::noinline]] int scan_with_every_rule(Input& in, double* out) {
    const std::string_view buffered = in.buffered();
    BufferedBytes ahead{buffered.data(), buffered.data() + buffered.size()};
    Token t = lex_any_form(ahead);
    const bool whole_word = t.kind == Token::infinity || t.kind == Token::nan;  // nothing put back
    if (ahead.gave_up || (!whole_word && ahead.ends_at_cr_or_ctrl_z())) {
        StreamBytes stream{in};
        t = lex_any_form(stream);
    } else {
        in.skip(static_cast<std::size_t>(ahead.p - buffered.data()));
    }
    return store_token(t, out);
}

// Stores the number of a quick read: its usual value in line, a rare one
// out of line (a tail call).
[[gnu::always_inline]] inline int store_quick(const Token& t, double* out) {
    double v;
    if (!usual_decimal_to_double(t.n, v)) return store_rare(out, t.n.m, t.n.exp, t.n.texp, t.negative);
    *out = with_sign(v, t.negative);
    return 1;
}

// A read in the usual form that lies wholly in the buffer, or any read.
// (Out of line: the shortest read, in scan_real, then keeps fewer
// registers.)
[[gnu::noinline]] int scan_usual(Input& in, double* out) {
    const std::string_view buffered = in.buffered();
    Token quick;
    if (const char* p = lex_buffered(buffered.data(), buffered.data() + buffered.size(), quick)) {
        in.skip_to(p);
        return store_quick(quick, out);
    }
    return scan_with_every_rule(in, out);
}

}  // namespace

bool scan_stuck(const Input& in) {
    if (in.ended()) return true;
    const std::string_view ahead = in.buffered();
    return !ahead.empty() && !can_begin_number(static_cast<unsigned char>(ahead.front()));
}

int scan_real(Input& in, double* out) {
    // Most reads are of the shortest form, with room after them.
    const std::string_view buffered = in.buffered();
    Token quick;
    if (buffered.size() >= kRoom) {
        if (const char* p = lex_one_word(buffered.data(), buffered.data() + buffered.size(), quick)) {
            in.skip_to(p);
            return store_quick(quick, out);
        }
    }
    return scan_usual(in, out);
}

}  // namespace rt
