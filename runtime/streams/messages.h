// The texts the runtime writes on standard error when a run cannot
// go on, in one place for the code and its tests.  Spanish like the
// screens, and plain ASCII: standard error keeps the console's bytes.
#pragma once

#include <cstddef>
#include <string_view>

namespace rt::messages {

inline constexpr std::string_view kWriteFailed = "No se pudo escribir la salida.";
inline constexpr std::string_view kNoBracket = "Entrada agotada o bloqueada: no se puede leer el intervalo.";

// The line after kNoBracket: why no number can be read any more.  Input
// ended; or the reader stopped at a byte that cannot begin a number, shown
// in quotes when printable, as "el byte 0x1B" otherwise, and followed by
// the usual cause of such a byte.
inline constexpr std::string_view kInputEnded = "Fin de la entrada: Ctrl-D, Ctrl-Z o el final del archivo.";
inline constexpr std::string_view kStoppedAt = "La lectura se detuvo en ";
inline constexpr std::string_view kCommaCause = "; los decimales van con punto: 20.5, no 20,5.";
inline constexpr std::string_view kLetterCause = "; las respuestas s/n son una tecla, sin Enter.";
inline constexpr std::string_view kOtherCause = ", que no puede empezar un valor.";

inline constexpr std::size_t kReasonMax = 128;

// The reason line for the byte where reading stopped, or for the end of
// input (byte < 0), written into buf.
inline std::string_view stop_reason(int byte, char (&buf)[kReasonMax]) {
    if (byte < 0) return kInputEnded;
    std::size_t n = 0;
    auto put = [&](std::string_view s) {
        for (char c : s) buf[n++] = c;
    };
    put(kStoppedAt);
    if (byte > 0x20 && byte < 0x7F) {
        const char shown[] = {'"', static_cast<char>(byte), '"'};
        put({shown, sizeof shown});
    } else {
        constexpr char kHex[] = "0123456789ABCDEF";
        const char shown[] = {'0', 'x', kHex[(byte >> 4) & 0xF], kHex[byte & 0xF]};
        put("el byte ");
        put({shown, sizeof shown});
    }
    const bool letter = (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z');
    put(byte == ',' ? kCommaCause : letter ? kLetterCause : kOtherCause);
    return {buf, n};
}

}  // namespace rt::messages
