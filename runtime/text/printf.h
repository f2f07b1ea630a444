// The program's printf: a format checked and translated at compile time,
// written with reals, integers and texts onto one of the output streams.
//
//   rt::printf("\n %2d  % 2.5lf", i, a);          standard output
//   rt::fprintf(rt::err(), "%s: %s error\n", name, kind);
//
// The format must be a string literal.  Conversions: "%lf" (or "%f") with
// the blank flag, a width and a precision ("%lf", "% lf", "% 2.5lf"), "%d"
// (or "%ld") with a width ("%2d"), "%s" without flags, width or precision,
// and "%%".  Each conversion takes the next argument, which must be of its
// kind: a floating-point value for "%lf", an integer (not bool or char)
// for "%d", a const char* for "%s"; a wrong kind, a missing or an extra
// argument, or a conversion outside this list does not compile.  The call
// stops at a function whose name says what is wrong, for instance
// rt::format_error::argument_is_not_a_real().
//
// The translation is planned when the program is compiled: the format
// becomes a list of pieces, each a few bytes of the literal to copy (a new
// line with the CR before it, a letter in the form chosen at run time by
// the stream's charset()) and the conversion after them.  The writing of a
// format without texts is inlined where printf is called, and there the
// pieces are constants the compiler folds: a row comes down to the
// literal's bytes stored straight into the stream's buffer and the
// formatters called.  Measured with callgrind (release build), this took
// the long session (100,000 tabulated rows, 4.2 MB) from 113.8 to 95.2
// million instructions.  It needs every piece and value to stay in
// the caller: nothing of them is passed by address to a function that is
// not inlined.
#pragma once

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <type_traits>

#include "runtime/streams/output.h"
#include "runtime/text/format.h"

namespace rt {

namespace printf_detail {

enum class Conv : unsigned char { none, real, integer, text };
// What goes before a piece's literal bytes: nothing, a CR (the piece
// begins with its "\n"), or one of the letters, in its code page 850 or
// UTF-8 form (the letter's byte itself is not in the piece).
enum class Head : unsigned char { none, cr, o_acute, O_acute };

// Limits of one format.  Longer formats or more pieces do not compile.
// The dialogue's longest literal has 46 bytes; its longest row has four
// conversions and five pieces.
inline constexpr std::size_t kMaxFormatLength = 255;  // offsets are bytes
inline constexpr std::size_t kFormatPieces = 10;
inline constexpr std::size_t kFormatConversions = 8;
// The widest field a width may ask for, as for format_int().
inline constexpr int kMaxWidth = kMaxIntWidth;

inline constexpr unsigned kConvShift = 2;
inline constexpr unsigned kSpaceBit = 1u << 4;
// A real whose width may exceed its text: only a width wider than the
// shortest text, "+INF" or "0." and the decimals, can ever pad.
inline constexpr unsigned kPadBit = 1u << 5;

// A piece: its head, then len bytes of the literal from off, then its
// conversion (none after the last piece).  The head, the conversion and
// its two flags share one byte, so that a plan stays a few constants.
struct Piece {
    std::uint8_t off;
    std::uint8_t len;
    std::uint8_t form;  // Head | Conv << kConvShift | kSpaceBit | kPadBit
    std::uint8_t width;
    std::uint8_t decimals;

    constexpr Head head() const { return static_cast<Head>(form & 3u); }
    constexpr Conv conv() const { return static_cast<Conv>(form >> kConvShift & 3u); }
    constexpr bool space() const { return (form & kSpaceBit) != 0; }
    constexpr bool pads() const { return (form & kPadBit) != 0; }
};
inline constexpr int kInfinityText = 4;  // "+INF", "-NAN", ...

// The compiled format: small, so a call builds it from a few constants.
struct Plan {
    const char* literal;
    Piece pieces[kFormatPieces];
    std::uint8_t count;
};

enum class Error : unsigned char {
    none,
    unknown_conversion,      // not f, d, s or %, or a "%" at the end
    flag_not_allowed,        // the blank on "%d" or "%s"
    width_not_allowed,       // a width on "%s"
    precision_not_allowed,   // a precision on "%d" or "%s"
    width_too_large,         // beyond kMaxWidth
    precision_out_of_range,  // outside 1 .. kMaxDecimals
    not_a_real,              // the argument of "%lf"
    not_an_integer,          // the argument of "%d"
    not_a_text,              // the argument of "%s"
    too_few_arguments,
    too_many_arguments,
    format_too_long,       // beyond kMaxFormatLength bytes
    too_many_pieces,       // beyond kFormatPieces (each conversion, "\n" and letter begins one)
    too_many_conversions,  // beyond kFormatConversions
};

// The kind of argument a type is: floating point (up to double), integer
// (whatever a long holds), text, or none.
template <class T>
constexpr Conv kind_of() {
    using U = std::remove_cv_t<T>;
    if constexpr (std::is_floating_point_v<U> && sizeof(U) <= sizeof(double))
        return Conv::real;
    else if constexpr (std::is_integral_v<U> && !std::is_same_v<U, bool> && !std::is_same_v<U, char> &&
                       (std::is_signed_v<U> ? sizeof(U) <= sizeof(long) : sizeof(U) < sizeof(long)))
        return Conv::integer;
    else if constexpr (std::is_same_v<U, const char*> || std::is_same_v<U, char*>)
        return Conv::text;
    else
        return Conv::none;
}

// Reads the conversion after a "%" (i just past it) into c; i ends past
// the conversion letter.
constexpr Error parse_conversion(std::string_view f, std::size_t& i, Piece& c) {
    bool space = false;
    while (i < f.size() && f[i] == ' ') {
        space = true;
        ++i;
    }
    int width = -1, prec = -1;
    auto number = [&](int& v) {
        v = 0;
        while (i < f.size() && f[i] >= '0' && f[i] <= '9') {
            v = v * 10 + (f[i++] - '0');
            if (v > 1000) v = 1000;  // far beyond every limit
        }
    };
    if (i < f.size() && f[i] >= '0' && f[i] <= '9') number(width);
    if (i < f.size() && f[i] == '.') {
        ++i;
        number(prec);
    }
    const bool l = i < f.size() && f[i] == 'l';
    if (l) ++i;
    if (i == f.size()) return Error::unknown_conversion;
    const char k = f[i++];
    Conv conv = Conv::none;
    if (k == 'f') {
        conv = Conv::real;
        if (prec == -1) prec = 6;
        if (prec < 1 || prec > kMaxDecimals) return Error::precision_out_of_range;
        c.decimals = static_cast<std::uint8_t>(prec);
    } else if (k == 'd') {
        conv = Conv::integer;
        if (space) return Error::flag_not_allowed;
        if (prec != -1) return Error::precision_not_allowed;
    } else if (k == 's' && !l) {
        conv = Conv::text;
        if (space) return Error::flag_not_allowed;
        if (width != -1) return Error::width_not_allowed;
        if (prec != -1) return Error::precision_not_allowed;
    } else {
        return Error::unknown_conversion;
    }
    if (width > kMaxWidth) return Error::width_too_large;
    c.width = static_cast<std::uint8_t>(width < 0 ? 0 : width);
    const int shortest = c.decimals + 2 < kInfinityText ? c.decimals + 2 : kInfinityText;
    const bool pad = conv == Conv::real && width > shortest;
    c.form = static_cast<std::uint8_t>(c.form | static_cast<unsigned>(conv) << kConvShift | (space ? kSpaceBit : 0u) |
                                       (pad ? kPadBit : 0u));
    return Error::none;
}

// Gathers the pieces of a format.
class Compiler {
public:
    constexpr explicit Compiler(Plan& s) : s_(s) {}

    // The next literal byte, at offset i, goes into the current piece.
    constexpr void extend() { ++cur().len; }
    // A piece that begins at offset off with head h; the current one is
    // reused while it is still empty.
    constexpr Error begin(std::size_t off, Head h) {
        if (s_.count > 0 && cur().len == 0 && cur().form == 0) {
            cur().off = static_cast<std::uint8_t>(off);
            cur().form = static_cast<std::uint8_t>(h);
            return Error::none;
        }
        if (s_.count == kFormatPieces) return Error::too_many_pieces;
        Piece& p = s_.pieces[s_.count++];
        p.off = static_cast<std::uint8_t>(off);
        p.form = static_cast<std::uint8_t>(h);
        return Error::none;
    }
    constexpr Piece& cur() { return s_.pieces[s_.count - 1]; }

private:
    Plan& s_;
};

// Checks f against the kinds of its arguments and fills s: a piece ends at
// a conversion, and a new one begins after it, at a "\n" (with a CR
// head), at a letter (with the letter as head) and after a "%%".
//   "\n\t % lf \t\t % lf " -> CR "\n\t " real, " \t\t " real, " "
constexpr Error compile(Plan& s, std::string_view f, const Conv* kinds, std::size_t nargs) {
    if (f.size() > kMaxFormatLength) return Error::format_too_long;
    Compiler c(s);
    std::size_t arg = 0, conversions = 0, i = 0;
    Error e = c.begin(0, Head::none);
    while (e == Error::none && i < f.size()) {
        const char b = f[i];
        if (b == '\n') {
            e = c.begin(i, Head::cr);
            c.extend();
            ++i;
        } else if (b == '\xA2' || b == '\xE0') {
            ++i;
            e = c.begin(i, b == '\xA2' ? Head::o_acute : Head::O_acute);
        } else if (b == '%' && i + 1 < f.size() && f[i + 1] == '%') {
            c.extend();  // the first "%" is written, the second skipped
            i += 2;
            e = c.begin(i, Head::none);
        } else if (b == '%') {
            ++i;
            if (++conversions > kFormatConversions) return Error::too_many_conversions;
            Piece& p = c.cur();
            if (e = parse_conversion(f, i, p); e != Error::none) return e;
            if (arg == nargs) return Error::too_few_arguments;
            const Conv want = p.conv();
            if (kinds[arg++] != want) {
                return want == Conv::real      ? Error::not_a_real
                       : want == Conv::integer ? Error::not_an_integer
                                               : Error::not_a_text;
            }
            if (i < f.size()) e = c.begin(i, Head::none);
        } else {
            c.extend();
            ++i;
        }
    }
    if (e != Error::none) return e;
    return arg < nargs ? Error::too_many_arguments : Error::none;
}

// What a format with arguments of types A... compiles to.
template <class... A>
constexpr Error check(std::string_view f) {
    const Conv kinds[] = {kind_of<A>()..., Conv::none};
    Plan s{};
    return compile(s, f, kinds, sizeof...(A));
}

// One argument, its kind known from the format.
union Value {
    double r;
    long i;
    const char* s;
};
inline Value as_value(double x) {
    Value v;
    v.r = x;
    return v;
}
template <std::integral I>
Value as_value(I x) {
    Value v;
    v.i = static_cast<long>(x);
    return v;
}
inline Value as_value(const char* x) {
    Value v;
    v.s = x;
    return v;
}

// Room for the text of one conversion: a real, padded or not, or an
// integer, with the room format_real() may write past its text.
inline constexpr std::size_t kConversionRoom = kRealTextMax;
static_assert(kMaxWidth <= static_cast<int>(kRealTextMax) && kMaxWidth <= kMaxIntWidth);
// The widest head: a letter's UTF-8 form.
inline constexpr std::size_t kHeadRoom = 2;
// The longest row: the literal, every head, every conversion.
inline constexpr std::size_t kRowMax =
    kMaxFormatLength + kFormatPieces * kHeadRoom + kFormatConversions * kConversionRoom;
static_assert(kRowMax <= kOutHold - kOutBlock);

// A real right-aligned in a width wider than its text (never in the
// dialogue, whose widths are narrower than every real's text).
char* put_padded_real(char* p, double v, bool space, int decimals, std::size_t width);

// A piece after its head (the CR or the letter): its literal bytes, then
// its value formatted; returns the end.  Shared by the stream's rows and
// the plain text, so both write the same bytes.
[[gnu::always_inline]] inline char* put_body(char* p, const char* literal, const Piece& c, const Value*& v) {
    std::memcpy(p, literal + c.off, c.len);
    p += c.len;
    const Conv conv = c.conv();
    if (conv == Conv::real && !c.pads())
        p += format_real_inline(p, v++->r, c.space(), c.decimals);
    else if (conv == Conv::real)
        p = put_padded_real(p, v++->r, c.space(), c.decimals, c.width);
    else if (conv == Conv::integer)
        p += format_int(p, v++->i, c.width);
    return p;
}

// One piece from p: its head, its literal bytes and its conversion when
// that is a real or an integer (v moves past the value taken).  Inlined
// into each printf call, where the piece is a constant: what is left is
// the literal's bytes stored and the formatter called.
[[gnu::always_inline]] inline char* put_piece(char* p, const char* literal, const Piece& c, const Value*& v,
                                              const OutStream& s) {
    const Head head = c.head();
    if (head == Head::cr) {
        *p++ = '\r';
    } else if (head != Head::none && s.charset() == platform::Charset::cp850) {
        *p++ = literal[c.off - 1];  // the letter's own byte, just before the piece
    } else if (head != Head::none) {
        const std::string_view letter = s.letter(head == Head::O_acute);
        std::memcpy(p, letter.data(), letter.size());
        p += letter.size();
    }
    return put_body(p, literal, c, v);
}

// The pieces of a format without texts ("%s"), written from p; returns
// their end.  A function object, whose call can be marked to be inlined;
// the loop is unrolled for the most pieces, so that each piece read is at
// a constant place.
struct Row {
    const Plan& f;
    const Value* v;
    const OutStream& s;
    [[gnu::always_inline]] char* operator()(char* p) {
        static_assert(kFormatPieces == 10, "the unrolling below");
#pragma GCC unroll 10
        for (std::size_t k = 0; k < kFormatPieces; ++k) {
            if (k == f.count) break;
            p = put_piece(p, f.literal, f.pieces[k], v, s);
        }
        return p;
    }
};

// A format without texts: its pieces written as one row straight into the
// stream's buffer, then the call ended.
[[gnu::always_inline]] inline void write_row(OutStream& s, const Plan& f, const Value* v) {
    s.put_in_place(kRowMax, Row{f, v, s});
    s.end_call();
}

// Any format: the pieces of f with the values v written onto s, the texts
// translated, then the call ended.
void write(OutStream& s, const Plan& f, const Value* v);

// The text of a format without texts as it stands before any stream's
// translation: the letters as code page 850 bytes, "\n" without a CR.
// buf has room for kRowMax bytes; returns the end.
char* put_plain(char* buf, const Plan& f, const Value* v);

// Writes with write_row() when no argument is a text, else with write().
template <class... T>
[[gnu::always_inline]] inline void write_any(OutStream& s, const Plan& f, const Value* v) {
    if constexpr (((kind_of<T>() != Conv::text) && ...))
        write_row(s, f, v);
    else
        write(s, f, v);
}

}  // namespace printf_detail

// A format that does not compile stops at one of these: they are not
// constexpr, so calling one is never a constant expression.
namespace format_error {
void unknown_conversion();
void flag_not_allowed();
void width_not_allowed_on_text();
void precision_not_allowed();
void width_too_large();
void precision_out_of_range();
void argument_is_not_a_real();
void argument_is_not_an_integer();
void argument_is_not_a_text();
void too_few_arguments();
void too_many_arguments();
void format_too_long();
void too_many_pieces();
void too_many_conversions();
}  // namespace format_error

// A printf format for arguments of types A..., checked and translated at
// compile time.
template <class... A>
class format_string {
public:
    template <std::size_t N>
    consteval format_string(const char (&f)[N]) : plan_{f, {}, 0} {  // NOLINT: implicit, like std::format_string
        const printf_detail::Conv kinds[] = {printf_detail::kind_of<A>()..., printf_detail::Conv::none};
        report(printf_detail::compile(plan_, std::string_view(f, N - 1), kinds, sizeof...(A)));
    }
    const printf_detail::Plan& plan() const { return plan_; }

private:
    static consteval void report(printf_detail::Error e) {
        using printf_detail::Error;
        switch (e) {
        case Error::none: return;
        case Error::unknown_conversion: format_error::unknown_conversion(); return;
        case Error::flag_not_allowed: format_error::flag_not_allowed(); return;
        case Error::width_not_allowed: format_error::width_not_allowed_on_text(); return;
        case Error::precision_not_allowed: format_error::precision_not_allowed(); return;
        case Error::width_too_large: format_error::width_too_large(); return;
        case Error::precision_out_of_range: format_error::precision_out_of_range(); return;
        case Error::not_a_real: format_error::argument_is_not_a_real(); return;
        case Error::not_an_integer: format_error::argument_is_not_an_integer(); return;
        case Error::not_a_text: format_error::argument_is_not_a_text(); return;
        case Error::too_few_arguments: format_error::too_few_arguments(); return;
        case Error::too_many_arguments: format_error::too_many_arguments(); return;
        case Error::format_too_long: format_error::format_too_long(); return;
        case Error::too_many_pieces: format_error::too_many_pieces(); return;
        case Error::too_many_conversions: format_error::too_many_conversions(); return;
        }
    }
    printf_detail::Plan plan_;
};

template <class... T>
[[gnu::always_inline]] inline void fprintf(OutStream& s, format_string<std::type_identity_t<T>...> f, T... args) {
    const printf_detail::Value v[] = {printf_detail::as_value(args)..., printf_detail::Value{}};
    printf_detail::write_any<T...>(s, f.plan(), v);
}

// The text printf(f, args...) gives, before the stream's translation (code
// page 850 letters, "\n" alone) into buf, which has room for kRowMax bytes;
// returns its length.  For a copy of what a program writes (a transcript).
template <class... T>
std::size_t sprint(char* buf, format_string<std::type_identity_t<T>...> f, T... args) {
    static_assert(((printf_detail::kind_of<T>() != printf_detail::Conv::text) && ...), "no %s here");
    const printf_detail::Value v[] = {printf_detail::as_value(args)..., printf_detail::Value{}};
    return static_cast<std::size_t>(printf_detail::put_plain(buf, f.plan(), v) - buf);
}

template <class... T>
[[gnu::always_inline]] inline void printf(format_string<std::type_identity_t<T>...> f, T... args) {
    const printf_detail::Value v[] = {printf_detail::as_value(args)..., printf_detail::Value{}};
    printf_detail::write_any<T...>(out(), f.plan(), v);
}

}  // namespace rt
