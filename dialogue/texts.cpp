// The programs' texts in Spanish.
#include "dialogue/texts.h"

#include "runtime/platform/platform.h"

namespace dialogue {

// --- The options, the files, the check ----------------------------------------------

void put(int fd, std::string_view text) { rt::platform::write(fd, text.data(), text.size()); }

// Adds the quote marks as their UTF-8 bytes, two on each side, so the result is four bytes longer
// than text. The text goes in unescaped: a transcript line has to pass through shown_line() first,
// as differs() and quoted_line() do.
std::string quoted(std::string_view text) {
    std::string q = "\xC2\xAB";
    q += text;
    q += "\xC2\xBB";
    return q;
}

namespace says {

namespace {

// The messages are joined with +, which needs a std::string on one side; a string_view cannot be
// added to a literal directly.
std::string str(std::string_view s) { return std::string(s); }

// The length of the UTF-8 character at the start of s that a terminal
// shows as a character (not U+0080..U+009F, its 8-bit controls), or 0.
std::size_t shown_character(std::string_view s) {
    // utf8_character() leaves cp alone when it returns 0, so the initial 0 makes bytes that are no
    // character fall under the 0xA0 test too. The bytes C2 9B give cp 0x9B and the result 0; C3 B3
    // give 0xF3 and the result 2.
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
    // The loop header does not advance k: each branch moves it past what it consumed, one byte or
    // a whole character of n bytes, and n is not 0 in the branch that uses it.
    for (std::size_t k = 0; k < line.size();) {
        const unsigned char c = static_cast<unsigned char>(line[k]);
        if (c >= 0x20 && c < 0x7F) {
            // Without the doubling, a line holding the four characters \x1b as plain text would
            // look the same as one holding the real escape byte.
            if (c == '\\') r += '\\';
            r += static_cast<char>(c);
            ++k;
        } else if (const std::size_t n = c >= 0x80 ? shown_character(line.substr(k)) : 0) {
            r += line.substr(k, n);
            k += n;
        } else {
            // Also reached by 0x7F and by each byte of a rejected sequence in turn: C2 9B comes
            // out as "\xc2\x9b", since 9B alone cannot begin a character either. The empty string
            // leaves these bytes to the hex form below.
            r += c == '\t' ? "\\t" : c == '\f' ? "\\f" : c == '\r' ? "\\r" : "";
            if (c != '\t' && c != '\f' && c != '\r') {
                r += "\\x";
                // c is unsigned, so both indexes stay within 0 to 15; 0x1B picks '1' and then 'b'.
                r += kHex[c >> 4];
                r += kHex[c & 0xF];
            }
            ++k;
        }
    }
    return r;
}

}  // namespace

// The program's name is put in at five places, so the text fits whichever program prints it. The
// lines are wrapped by hand and nothing reflows them. The exit statuses at the end are those
// status_text() words for the page, while --check has its own meanings for 0, 1 and 2; a change to
// a status has to reach both functions.
std::string usage(std::string_view program_name) {
    const std::string program(program_name);
    return "Uso: " + program + " [--svg ARCHIVO] [--log ARCHIVO]\n" + "       " + program +
           " --f EXPR [--svg ARCHIVO] [--log ARCHIVO]\n" + "       " + program +
           " --check ARCHIVO...\n"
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
           "  --check ARCHIVO...\n"
           "                   repite la sesión de cada registro de --log con sus\n"
           "                   respuestas y dice si es lo que el programa escribe (si no,\n"
           "                   la primera línea distinta); con varios archivos, cada\n"
           "                   línea nombra el programa y f del registro, y una última\n"
           "                   los cuenta.  Estado 0 si todos son correctos, 1 si alguno\n"
           "                   es distinto, 2 si alguno no se puede leer o no es un\n"
           "                   registro de " +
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

// Like the other option errors up to extra_word(), a bare phrase with no program name and no line
// end; option_error() adds both. The exception is expression_error(), which puts the program's
// name in itself.
std::string unknown_option(std::string_view word) { return "opción desconocida: " + str(word); }

std::string missing_file(std::string_view option) { return "falta el nombre del archivo después de " + str(option); }

std::string check_alone() { return "--check no se combina con --svg ni con --log"; }

std::string missing_expression() { return "falta la expresión después de --f"; }

std::string check_with_f() { return "--check no se combina con --f: el registro nombra su f"; }

// No newline is added after the excerpt, so the message ends as the excerpt does.
std::string expression_error(std::string_view program, std::string_view error, std::string_view excerpt) {
    return str(program) + ": " + str(error) + "\n" + str(excerpt);
}

std::string repeated_option(std::string_view option) { return str(option) + " dado dos veces"; }

std::string same_file(std::string_view path) { return "--svg y --log en el mismo archivo: " + quoted(path); }

std::string extra_word(std::string_view word) { return "sobra el argumento " + quoted(word); }

// Completes a phrase into a line: for KORVEN1 and "--x dado dos veces" it gives "KORVEN1: --x dado
// dos veces (KORVEN1 --help)" and a newline.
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

// The heading is the first line that was expected, not the one the file has.
std::string not_a_transcript(std::string_view program, std::string_view version, std::string_view path,
                             std::string_view heading) {
    return str(program) + ": " + quoted(path) + " no es un registro de " + str(program) + " " + str(version) +
           " (su primera línea no es " + quoted(heading) + ")\n";
}

std::string same(std::string_view path) { return str(path) + ": correcto\n"; }

// expected is the line from the transcript and got the one from the program, so swapping them
// would put each under the wrong label. Both are escaped but not shortened, unlike in
// checked_differs(). The kNoLine text passes through the escaping unchanged.
std::string differs(std::string_view path, std::size_t line, std::string_view expected, std::string_view got) {
    return str(path) + ": distinto en la línea " + std::to_string(line) +
           "\n  registro: " + quoted(shown_line(expected)) + "\n  programa: " + quoted(shown_line(got)) + "\n";
}

namespace {

// This and named() carry their own leading spaces and give an empty string for empty input, so the
// verdicts can append them without a test and leave no stray blank or empty brackets.
std::string after(std::string_view note) { return note.empty() ? "" : " (" + str(note) + ")"; }
std::string named(std::string_view program) { return program.empty() ? "" : "  [" + str(program) + "]"; }

// A format of 0 or less means there is none to mention: "1.0.0" with 1 gives "1.0.0 (formato de
// registro 1)", and with 0 just "1.0.0".
std::string release(std::string_view version, int format) {
    return format > 0 ? str(version) + " (formato de registro " + std::to_string(format) + ")" : str(version);
}

}  // namespace

// With both optional parts the line reads "a.log: correcto (con BOM)  [KORVEN1 1.0.0, f(x) = x]";
// with neither it is the same as same() gives.
std::string checked_same(std::string_view path, std::string_view note, std::string_view program) {
    return str(path) + ": correcto" + after(note) + named(program) + "\n";
}

namespace {

// A line as the verdict quotes it: at most kQuotedMax bytes of it, cut
// where a UTF-8 character begins, and "…" for the rest; escaped as
// shown_line() does.
constexpr std::size_t kQuotedMax = 240;

// The limit counts bytes of the line before escaping. One byte can turn into four, as "\x1b" does,
// so the quoted text can be up to about four times as long.
std::string quoted_line(std::string_view line) {
    if (line.size() <= kQuotedMax) return quoted(shown_line(line));
    // The line is longer than kQuotedMax here, so line[cut] exists. Bytes of the form 10xxxxxx
    // continue a character, and cut steps back over them: with a two-byte character at 239 and
    // 240, it moves to 239 and the whole character is left out. The test for 0 stops the walk in a
    // line that holds nothing but such bytes.
    std::size_t cut = kQuotedMax;
    while (cut > 0 && (static_cast<unsigned char>(line[cut]) & 0xC0) == 0x80) --cut;
    // Cutting comes before escaping; the other way round, the cut could fall inside an escape such
    // as "\x1b".
    return quoted(shown_line(line.substr(0, cut)) + "…");
}

}  // namespace

std::string checked_differs(std::string_view path, std::size_t line, std::string_view note, std::string_view program,
                            std::string_view expected, std::string_view got) {
    return str(path) + ": distinto en la línea " + std::to_string(line) + after(note) + named(program) +
           "\n  registro: " + quoted_line(expected) + "\n  programa: " + quoted_line(got) + "\n";
}

// The reason continues the line after a colon, so it has to be a phrase without a line end, like
// those from no_such_file() to newer_format().
std::string checked_unreadable(std::string_view path, std::string_view reason, std::string_view program) {
    return str(path) + ": ilegible: " + str(reason) + named(program) + "\n";
}

// The four numbers are printed as given, and nothing here checks that the last three add up to
// files.
std::string checked_count(std::size_t files, std::size_t same, std::size_t differ, std::size_t unreadable) {
    const auto count = [](std::size_t n, const char* one, const char* many) {
        // Only 1 takes the singular, and 0 the plural: 3, 1, 2, 0 give "3 registros: 1 correcto, 2
        // distintos, 0 ilegibles".
        return std::to_string(n) + " " + (n == 1 ? one : many);
    };
    return count(files, "registro", "registros") + ": " + count(same, "correcto", "correctos") + ", " +
           count(differ, "distinto", "distintos") + ", " + count(unreadable, "ilegible", "ilegibles") + "\n";
}

// Comes without brackets, because named() puts them on when a verdict line takes this as its
// program.
std::string checked_program(std::string_view program, std::string_view version, std::string_view function) {
    return str(program) + " " + str(version) + ", " + str(function);
}

std::string made_with(std::string_view version, int format) { return "hecho con " + release(version, format); }

// Extends the made_with() phrase, so both name a release alike: "1.0.0", 1, "1.1.0" and 5 give
// "hecho con 1.0.0 (formato de registro 1): la versión 1.1.0 escribe otra cosa en la línea 5". It
// has no parentheses of its own around the whole; after() adds them.
std::string made_with_other_writing(std::string_view version, int format, std::string_view this_version,
                                    std::size_t line) {
    return made_with(version, format) + ": la versión " + str(this_version) + " escribe otra cosa en la línea " +
           std::to_string(line);
}

// The quoted path is the subject of the sentence and the reason its predicate, which is why the
// reasons below begin with a verb in lower case or with "no".
std::string cannot_check(std::string_view program, std::string_view path, std::string_view reason) {
    return str(program) + ": " + quoted(path) + " " + str(reason) + "\n";
}

std::string no_such_file() { return "no se puede leer"; }

// mib is the limit that was passed, not the size of the file.
std::string too_large_to_check(std::size_t mib) {
    return "es demasiado grande para comprobarlo (más de " + std::to_string(mib) + " MiB)";
}

std::string no_memory() { return "no cabe en la memoria para comprobarlo"; }

std::string empty_file() { return "está vacío"; }

std::string binary_file() { return "es un archivo binario, no un registro"; }

// Passed through cannot_check(), this gives the same line as not_a_transcript(), so the two
// wordings need to change together.
std::string not_a_transcript_of(std::string_view program, std::string_view version, std::string_view heading) {
    return "no es un registro de " + str(program) + " " + str(version) + " (su primera línea no es " + quoted(heading) +
           ")";
}

std::string other_program(std::string_view other, std::string_view program) {
    return "es un registro de " + str(other) + ", no de " + str(program);
}

std::string other_function(std::string_view program, std::string_view function) {
    return "es un registro de " + str(program) + " con otra f, no " + quoted(function);
}

// The final version is the transcript's own, the release that the person is told to use;
// this_format and this_version describe the running program.
std::string newer_format(std::string_view program, int format, std::string_view version, int this_format,
                         std::string_view this_version) {
    return "es un registro de formato " + std::to_string(format) + ", más nuevo que el " + std::to_string(this_format) +
           " que lee " + str(program) + " " + str(this_version) + ": compruébelo con " + str(program) + " " +
           str(version);
}

}  // namespace says

// --- The plot and the page ---------------------------------------------------------

const plot::Labels& plot_labels() {
    // Static storage keeps the returned reference valid after the call. Designated initializers
    // must follow the order in which plot::Labels declares its members. The blanks at the ends of
    // some labels are part of them, keeping the words apart from a value set beside them.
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

// Returns string literals, so the caller never frees the result and may keep it.
const char* status_text(int status) {
    switch (status) {
    case 0: return "terminó";
    case 1: return "terminó: no se pudo leer la entrada o escribir la salida";
    case 2: return "terminó: una opción mal dada";
    case 3: return "terminó por un error de coma flotante";
    // 130 is the usual shell convention of 128 plus the signal number, here 2 for SIGINT.
    case 130: return "interrumpido con Ctrl-C";
    // A status with no case of its own reads like a normal end, so a new failure status needs its
    // own case.
    default: return "terminó";
    }
}

}  // namespace dialogue
