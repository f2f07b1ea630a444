// The formatted writer for formats with texts, and the padded real: the
// pieces of every other format are written by write_row(), inlined where
// printf is called.
#include "runtime/text/printf.h"

#include <cstring>

#include "runtime/text/format.h"

namespace rt::printf_detail {

char* put_padded_real(char* p, double v, bool space, int decimals, std::size_t width) {
    std::size_t n = format_real(p, v, space, decimals);
    if (n < width) {
        const std::size_t pad = width - n;
        std::memmove(p + pad, p, n);
        std::memset(p, ' ', pad);
        n = width;
    }
    return p + n;
}

void write(OutStream& s, const Plan& f, const Value* v) {
    const Piece* c = f.pieces;
    const Piece* const end = c + f.count;
    while (c < end) {
        // The pieces up to the end or to a text, built in the stream's
        // buffer; then the text, of any length, translated like a literal.
        bool text = false;
        s.put_in_place(kRowMax, [&](char* p) {
            for (; c < end; ++c) {
                p = put_piece(p, f.literal, *c, v, s);
                if (c->conv() == Conv::text) {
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

char* put_plain(char* p, const Plan& f, const Value* v) {
    for (const Piece* c = f.pieces; c < f.pieces + f.count; ++c) {
        const Head head = c->head();
        if (head == Head::o_acute || head == Head::O_acute)
            *p++ = f.literal[c->off - 1];  // the letter's own byte, just before the piece
        p = put_body(p, f.literal, *c, v);
    }
    return p;
}

}  // namespace rt::printf_detail
