// The formatted writer: a compiled format's pieces and its values, into one
// row, then onto the stream.
#include "printf.h"

#include <cstring>

#include "format.h"

namespace rt::printf_detail {
namespace {

// Room for the text of one conversion: a real, padded or not, or an
// integer, with the room format_real() may write past its text.
constexpr std::size_t kConversionRoom = kRealTextMax;
static_assert(kMaxWidth <= static_cast<int>(kRealTextMax) && kMaxWidth <= kMaxIntWidth);
// The widest head: a letter's UTF-8 form.
constexpr std::size_t kHeadRoom = 2;
// The longest row: the literal, every head, every conversion.
constexpr std::size_t kRowMax = kMaxFormatLength + kFormatPieces * kHeadRoom + kFormatConversions * kConversionRoom;

// The text of each head in each encoding (code page 850, UTF-8): up to two
// bytes, always both copied, and how many of them count.
struct HeadText {
    char bytes[2];
    unsigned char len;
};
constexpr HeadText kHeads[4][2] = {
    {{{0, 0}, 0}, {{0, 0}, 0}},                        // none
    {{{'\r', 0}, 1}, {{'\r', 0}, 1}},                  // CR
    {{{'\xA2', 0}, 1}, {{'\xC3', '\xB3'}, 2}},          // ó
    {{{'\xE0', 0}, 1}, {{'\xC3', '\x93'}, 2}},          // Ó
};

// Copies exactly n bytes of the literal, which has no bytes to spare after
// it: two overlapping moves for up to 16 bytes, whole chunks beyond.
char* copy_literal(char* p, const char* s, std::size_t n) {
    if (n >= 16) {
        for (std::size_t k = 0; k + 16 < n; k += 16) std::memcpy(p + k, s + k, 16);
        std::memcpy(p + n - 16, s + n - 16, 16);
    } else if (n >= 8) {
        std::memcpy(p, s, 8);
        std::memcpy(p + n - 8, s + n - 8, 8);
    } else if (n >= 4) {
        std::memcpy(p, s, 4);
        std::memcpy(p + n - 4, s + n - 4, 4);
    } else if (n > 0) {
        p[0] = s[0];
        p[n / 2] = s[n / 2];
        p[n - 1] = s[n - 1];
    }
    return p + n;
}

// A real, right-aligned in the piece's width (the dialogue's widths, 2 and
// 3, are narrower than every real's text and never pad).
char* put_real(char* p, double v, const Piece& c) {
    std::size_t n = format_real(p, v, (c.head & kSpaceBit) != 0, c.decimals);
    if (n < c.width) {
        const std::size_t pad = c.width - n;
        std::memmove(p + pad, p, n);
        std::memset(p, ' ', pad);
        n = c.width;
    }
    return p + n;
}

}  // namespace

void write(OutStream& s, const Spec& f, const Value* v) {
    char row[kRowMax];
    const unsigned enc = s.utf8() ? 1 : 0;
    const char* const literal = f.literal;
    const Piece* c = f.pieces;
    const Piece* const end = c + f.count;
    char* p = row;
    for (; c < end; ++c) {
        const HeadText& h = kHeads[c->head & 3u][enc];
        std::memcpy(p, h.bytes, 2);
        p = copy_literal(p + h.len, literal + c->off, c->len);
        const auto conv = static_cast<Conv>(c->head >> kConvShift & 3u);
        if (conv == Conv::real) {
            p = put_real(p, v++->r, *c);
        } else if (conv == Conv::none) {
            continue;
        } else if (conv == Conv::integer) {
            p += format_int(p, v++->i, c->width);
        } else {  // a text, of any length, and translated like a literal
            s.raw(std::string_view(row, static_cast<std::size_t>(p - row)));
            p = row;
            s.text(v++->s);
        }
    }
    s.raw(std::string_view(row, static_cast<std::size_t>(p - row)));
    s.end_call();
}

}  // namespace rt::printf_detail
