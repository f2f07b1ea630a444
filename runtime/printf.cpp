// The formatted writer: a compiled format's pieces and its values, written
// as one row straight into the stream's buffer.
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

// The head of a piece: a CR, or a letter in the stream's encoding.
char* put_head(char* p, unsigned head, const char* literal, const Piece& c, const OutStream& s) {
    if (head == static_cast<unsigned>(Head::cr)) {
        *p = '\r';
        return p + 1;
    }
    if (s.charset() == platform::Charset::cp850) {
        *p = literal[c.off - 1];  // the letter's own byte, just before the piece
        return p + 1;
    }
    const std::string_view letter = s.letter(head == static_cast<unsigned>(Head::O_acute));
    std::memcpy(p, letter.data(), letter.size());
    return p + letter.size();
}

// Copies exactly n bytes of the literal, which has no bytes to spare after
// it: at most three moves, overlapping, for up to 16 bytes, whole chunks
// beyond.  Most of the dialogue's pieces are 1 to 3 bytes, so those are
// tested first.
char* copy_literal(char* p, const char* s, std::size_t n) {
    if (n < 4) {
        if (n > 0) {
            p[0] = s[0];
            p[n / 2] = s[n / 2];
            p[n - 1] = s[n - 1];
        }
    } else if (n < 8) {
        std::memcpy(p, s, 4);
        std::memcpy(p + n - 4, s + n - 4, 4);
    } else if (n <= 16) {
        std::memcpy(p, s, 8);
        std::memcpy(p + n - 8, s + n - 8, 8);
    } else {
        for (std::size_t k = 0; k + 16 < n; k += 16) std::memcpy(p + k, s + k, 16);
        std::memcpy(p + n - 16, s + n - 16, 16);
    }
    return p + n;
}

// A real, right-aligned in the piece's width (the dialogue's widths, 2 and
// 3, are narrower than every real's text: they never come here).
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

static_assert(kRowMax <= kOutHold - kOutBlock);

void write(OutStream& s, const Spec& f, const Value* v) {
    const char* const literal = f.literal;
    const Piece* c = f.pieces;
    const Piece* const end = c + f.count;
    while (c < end) {
        // The pieces up to the end or to a text, built in the stream's
        // buffer; then the text, of any length, translated like a literal.
        bool text = false;
        s.put_in_place(kRowMax, [&](char* p) {
            for (; c < end; ++c) {
                if (const unsigned head = c->head & 3u; head != 0) p = put_head(p, head, literal, *c, s);
                p = copy_literal(p, literal + c->off, c->len);
                const auto conv = static_cast<Conv>(c->head >> kConvShift & 3u);
                if (conv == Conv::real) {
                    if ((c->head & kPadBit) == 0)
                        p += format_real(p, v++->r, (c->head & kSpaceBit) != 0, c->decimals);
                    else
                        p = put_real(p, v++->r, *c);
                } else if (conv == Conv::integer) {
                    p += format_int(p, v++->i, c->width);
                } else if (conv == Conv::text) {
                    text = true;
                    ++c;
                    break;
                }
            }
            return p;
        });
        if (text) s.text(v++->s);
    }
    s.end_call();
}

}  // namespace rt::printf_detail
