// The formatted writer.
#include "printf.h"

#include "format.h"

namespace rt {

void vformat(OutStream& s, std::string_view fmt, const Arg* args, std::size_t n) {
    std::size_t next = 0;
    std::size_t i = 0;
    while (i < fmt.size()) {
        std::size_t pct = fmt.find('%', i);
        if (pct == std::string_view::npos) pct = fmt.size();
        s.text(fmt.substr(i, pct - i));
        if (pct == fmt.size()) break;
        i = pct + 1;
        bool space = false;
        while (i < fmt.size() && fmt[i] == ' ') {
            space = true;
            ++i;
        }
        int width = 0;
        while (i < fmt.size() && fmt[i] >= '0' && fmt[i] <= '9') width = width * 10 + (fmt[i++] - '0');
        int prec = -1;
        if (i < fmt.size() && fmt[i] == '.') {
            prec = 0;
            ++i;
            while (i < fmt.size() && fmt[i] >= '0' && fmt[i] <= '9') prec = prec * 10 + (fmt[i++] - '0');
        }
        while (i < fmt.size() && fmt[i] == 'l') ++i;
        if (i == fmt.size()) break;
        char conv = fmt[i++];
        if (conv == '%') {
            s.text("%");
            continue;
        }
        if (next == n) continue;
        const Arg& a = args[next++];
        char buf[kRealTextMax];
        std::size_t len = 0;
        if (conv == 'f' && a.kind == Arg::real) {
            len = format_real(buf, a.r, space, prec < 0 ? 6 : prec > kMaxDecimals ? kMaxDecimals : prec);
        } else if (conv == 'd' && a.kind == Arg::integer) {
            len = format_int(buf, a.i, width > kMaxIntWidth ? kMaxIntWidth : width);
        } else if (conv == 's' && a.kind == Arg::text) {
            s.text(a.s);
            continue;
        }
        // Widths pad on the left; the tables' real formats never need it.
        for (std::size_t w = len; w < static_cast<std::size_t>(width); ++w) s.raw(" ");
        s.raw(std::string_view(buf, len));  // digits and signs need no translation
    }
    s.end_call();
}

}  // namespace rt
