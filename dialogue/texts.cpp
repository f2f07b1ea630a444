// The programs' texts in Spanish.
#include "dialogue/texts.h"

#include "runtime/platform/platform.h"

namespace dialogue {

// --- The options, the files, the check ----------------------------------------------

void put(int fd, std::string_view text) { rt::platform::write(fd, text.data(), text.size()); }

std::string quoted(std::string_view text) {
    std::string q = "\xC2\xAB";
    q += text;
    q += "\xC2\xBB";
    return q;
}

namespace says {

namespace {

std::string str(std::string_view s) { return std::string(s); }

// The length of the UTF-8 character at the start of s that a terminal
// shows as a character (not U+0080..U+009F, its 8-bit controls), or 0.
std::size_t shown_character(std::string_view s) {
    unsigned cp = 0;
    const std::size_t n = ending::utf8_character(s, &cp);
    return cp < 0xA0 ? 0 : n;
}

// A line of a transcript as the check quotes it: every byte a terminal
// would act on instead of showing (the controls, and bytes that are no
// UTF-8 character) as an escape, "\t", "\f", "\r" or "\x1b", and the
// backslash doubled, so a forged line cannot change the screen.
std::string shown_line(std::string_view line) {
    constexpr char kHex[] = "0123456789abcdef";
    std::string r;
    for (std::size_t k = 0; k < line.size();) {
        const unsigned char c = static_cast<unsigned char>(line[k]);
        if (c >= 0x20 && c < 0x7F) {
            if (c == '\\') r += '\\';
            r += static_cast<char>(c);
            ++k;
        } else if (const std::size_t n = c >= 0x80 ? shown_character(line.substr(k)) : 0) {
            r += line.substr(k, n);
            k += n;
        } else {
            r += c == '\t' ? "\\t" : c == '\f' ? "\\f" : c == '\r' ? "\\r" : "";
            if (c != '\t' && c != '\f' && c != '\r') {
                r += "\\x";
                r += kHex[c >> 4];
                r += kHex[c & 0xF];
            }
            ++k;
        }
    }
    return r;
}

}  // namespace

std::string usage(std::string_view program_name) {
    const std::string program(program_name);
    return "Uso: " + program + " [--svg ARCHIVO] [--log ARCHIVO]\n" + "       " + program +
           " --f EXPR [--svg ARCHIVO] [--log ARCHIVO]\n" + "       " + program +
           " --check ARCHIVO\n"
           "       " +
           program +
           " --help | --version\n"
           "\n"
           "Busca una raíz de f por bisección: tabula f, pide el intervalo [a, b] y la\n"
           "tolerancia, y escribe una fila por iteración.  Sin opciones la sesión es la\n"
           "de siempre.\n"
           "\n"
           "  --f EXPR         f(x) = EXPR en lugar de la f del programa; EXPR tiene\n"
           "                   números con punto decimal, x, pi, e, + - * /, ^ con\n"
           "                   exponente entero, paréntesis y las funciones sin sen cos\n"
           "                   tan exp log ln sqrt raiz abs atan (-x^2 es -(x^2)):\n"
           "                   --f 'cos(x)^2 - 0.5*x + 10'\n"
           "  --svg ARCHIVO    al terminar (también por un error o por Ctrl-C), escribe\n"
           "                   en ARCHIVO el dibujo de f, de la tabulación y de cada\n"
           "                   intervalo, en SVG\n"
           "  --log ARCHIVO    escribe en ARCHIVO la sesión tal como se vio en la\n"
           "                   pantalla, con las respuestas (UTF-8)\n"
           "  --check ARCHIVO  repite la sesión de un registro de --log con sus\n"
           "                   respuestas: estado 0 si el registro es lo que el programa\n"
           "                   escribe, 1 si no (y la primera línea distinta), 2 si no se\n"
           "                   puede leer o no es un registro de " +
           program +
           "\n"
           "  --help           muestra este texto\n"
           "  --version        muestra el programa, su versión y f\n"
           "\n"
           "Estado de salida: 0 al terminar, 1 si la entrada se agota, 2 por una opción\n"
           "mal dada, 3 por un error de coma flotante.\n";
}

std::string version(std::string_view program, std::string_view version, std::string_view function) {
    return str(program) + " " + str(version) + "\n" + str(function) + "\n";
}

std::string unknown_option(std::string_view word) { return "opción desconocida: " + str(word); }

std::string missing_file(std::string_view option) { return "falta el nombre del archivo después de " + str(option); }

std::string check_alone() { return "--check no se combina con --svg ni con --log"; }

std::string missing_expression() { return "falta la expresión después de --f"; }

std::string check_with_f() { return "--check no se combina con --f: el registro nombra su f"; }

std::string expression_error(std::string_view program, std::string_view error, std::string_view excerpt) {
    return str(program) + ": " + str(error) + "\n" + str(excerpt);
}

std::string repeated_option(std::string_view option) { return str(option) + " dado dos veces"; }

std::string same_file(std::string_view path) { return "--svg y --log en el mismo archivo: " + quoted(path); }

std::string extra_word(std::string_view word) { return "sobra el argumento " + quoted(word); }

std::string option_error(std::string_view program, std::string_view error) {
    return str(program) + ": " + str(error) + " (" + str(program) + " --help)\n";
}

std::string cannot_write_plot(std::string_view program, std::string_view path) {
    return str(program) + ": no se pudo escribir el dibujo en " + quoted(path) + "\n";
}

std::string cannot_write_log(std::string_view program, std::string_view path) {
    return str(program) + ": no se pudo escribir el registro en " + quoted(path) + "\n";
}

std::string cannot_read(std::string_view program, std::string_view path) {
    return str(program) + ": no se puede leer " + quoted(path) + "\n";
}

std::string too_large(std::string_view program, std::string_view path, std::size_t mib) {
    return str(program) + ": " + quoted(path) + " es demasiado grande para comprobarlo (más de " + std::to_string(mib) +
           " MiB)\n";
}

std::string not_a_transcript(std::string_view program, std::string_view version, std::string_view path,
                             std::string_view heading) {
    return str(program) + ": " + quoted(path) + " no es un registro de " + str(program) + " " + str(version) +
           " (su primera línea no es " + quoted(heading) + ")\n";
}

std::string same(std::string_view path) { return str(path) + ": correcto\n"; }

std::string differs(std::string_view path, std::size_t line, std::string_view expected, std::string_view got) {
    return str(path) + ": distinto en la línea " + std::to_string(line) +
           "\n  registro: " + quoted(shown_line(expected)) + "\n  programa: " + quoted(shown_line(got)) + "\n";
}

}  // namespace says

// --- The plot and the page ---------------------------------------------------------

const plot::Labels& plot_labels() {
    static constexpr plot::Labels kLabels{
        .open = "La ejecución no terminó",
        .ended = "La ejecución terminó: ",
        .root = "raíz",
        .near_root = "raíz ≈ ",
        .bisection = "Bisección: el intervalo [a, b] y su punto medio c en cada iteración",
        .pole = "polo",
        .first_bracket = "intervalo inicial",
        .thinned = " puntos tabulados; se dibuja uno de cada ",
    };
    return kLabels;
}

const char* status_text(int status) {
    switch (status) {
    case 0: return "terminó";
    case 1: return "terminó: no se pudo leer la entrada o escribir la salida";
    case 2: return "terminó: una opción mal dada";
    case 3: return "terminó por un error de coma flotante";
    case 130: return "interrumpido con Ctrl-C";
    default: return "terminó";
    }
}

}  // namespace dialogue
