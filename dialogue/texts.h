// Every text the programs write but the runtime's own (its fault lines and
// the line of a failed write), each once: the dialogue's screens and
// verdicts in code page 850 with "\n" line ends, as the console writes
// them; the end-of-input lines; and in UTF-8, as a Unix program writes
// them, the usage, the messages of the options and the files, the check's
// verdicts, the plot's labels and the status texts the page shows.  A
// translation would be another file defining the same names.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "plot/svg.h"

namespace dialogue {

// --- The screens ------------------------------------------------------------------

namespace screen {

inline constexpr char kTitle[] = "\n\t T A B U L A C I O N ";
inline constexpr char kStart[] = "\n\t Dame el valor inicial  de la tabulaci\xA2n:   ";
inline constexpr char kStep[] = "\n\t Dame el valor del espaciamiento:           ";
inline constexpr char kColumns[] = "\n\t  x \t y";
inline constexpr char kTabulated[] = "\n\t % lf \t\t % lf ";
inline constexpr char kAgain[] = "\n\t Deseas tabular otra vez (s/n) ";

inline constexpr char kLower[] = "\n\t Dame el valor del limite inferior a = ";
inline constexpr char kUpper[] = "\n\t Dame el valor del limite superior b = ";
inline constexpr char kTolerance[] = "\n\t Dame el valor de la tolerancia tol =  ";

inline constexpr char kSummary[] = "\n\n\t\t P A R A M E T R O S";
inline constexpr char kInterval[] = "\n\t Intervalo inicial *** ( %lf, %lf ) *** ";
inline constexpr char kToleranceIs[] = "\n\t Tolerancia = %lf";
inline constexpr char kHeader[] = "\n\n  i        a        c        b        ";
inline constexpr char kHeaderRest[] = "f(a)     f(c)     f(b)     f(a)*f(b)";
inline constexpr char kRowEnds[] = "\n %2d  % 2.5lf  % 2.5lf  % 2.5lf  ";
inline constexpr char kRowValues[] = "% 3.5lf  % 3.5lf  % 3.5lf  ";
inline constexpr char kRowProduct[] = "% 3.5lf";

inline constexpr char kSingularity[] = "\n\n\t\t FUNCI\xE0N  CON  UNA  SINGULARIDAD";
inline constexpr char kRoot[] = "\n\n\t La raiz es %lf ";

// The prompts answered by a number, and the one answered by a key: each
// begins with "\n", and the answer follows it on its line.
inline constexpr const char* kNumbered[] = {kStart, kStep, kLower, kUpper, kTolerance};
inline constexpr const char* kKeyed = kAgain;

}  // namespace screen

// --- The end of input -------------------------------------------------------------

// The run ends when no bracket can be read any more (status 1), with this
// line on standard error and a second one that says why: input ended; or
// the reader stopped at a byte that cannot begin a number, shown in quotes
// when printable, as "el byte 0x1B" otherwise, and followed by the usual
// cause of such a byte.  Plain ASCII: standard error keeps the console's
// bytes.
namespace ending {

inline constexpr std::string_view kNoBracket = "Entrada agotada o bloqueada: no se puede leer el intervalo.";
inline constexpr std::string_view kInputEnded = "Fin de la entrada: Ctrl-D, Ctrl-Z o el final del archivo.";
inline constexpr std::string_view kStoppedAt = "La lectura se detuvo en ";
inline constexpr std::string_view kCommaCause = "; los decimales van con punto: 20.5, no 20,5.";
inline constexpr std::string_view kLetterCause = "; las respuestas s/n son una tecla, sin Enter.";
inline constexpr std::string_view kOtherCause = ", que no puede empezar un valor.";

inline constexpr std::size_t kReasonMax = 128;

// The UTF-8 character at the start of s: its length and code point, or 0
// for bytes that are none (an overlong, a surrogate, a cut sequence).
inline std::size_t utf8_character(std::string_view s, unsigned* code_point) {
    const auto byte = [&](std::size_t k) { return k < s.size() ? static_cast<unsigned char>(s[k]) : 0u; };
    const unsigned lead = byte(0);
    const std::size_t n = lead >= 0xF0 && lead <= 0xF4  ? 4
                          : lead >= 0xE0 && lead < 0xF0 ? 3
                          : lead >= 0xC2 && lead < 0xE0 ? 2
                                                        : 0;
    if (n == 0) return 0;
    unsigned cp = lead & (0x7Fu >> n);
    for (std::size_t k = 1; k < n; ++k) {
        if ((byte(k) & 0xC0) != 0x80) return 0;
        cp = cp << 6 | (byte(k) & 0x3F);
    }
    constexpr unsigned kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < kLeast[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
    *code_point = cp;
    return n;
}

// The reason line for where reading stopped (at: the bytes from there
// on), or for the end of input (at empty), written into buf.  A UTF-8
// character is named whole, by its code point.
inline std::string_view stop_reason(std::string_view at, char (&buf)[kReasonMax]) {
    if (at.empty()) return kInputEnded;
    const int byte = static_cast<unsigned char>(at[0]);
    std::size_t n = 0;
    auto add = [&](std::string_view s) {
        for (char c : s) buf[n++] = c;
    };
    constexpr char kHex[] = "0123456789ABCDEF";
    add(kStoppedAt);
    unsigned cp = 0;
    if (byte > 0x20 && byte < 0x7F) {
        const char shown[] = {'"', static_cast<char>(byte), '"'};
        add({shown, sizeof shown});
    } else if (byte >= 0x80 && utf8_character(at, &cp) > 0) {
        add("el caracter U+");
        const int digits = cp > 0xFFFF ? 6 : 4;
        for (int k = digits - 1; k >= 0; --k) {
            const char d = kHex[(cp >> (4 * k)) & 0xF];
            add({&d, 1});
        }
    } else {
        const char shown[] = {'0', 'x', kHex[(byte >> 4) & 0xF], kHex[byte & 0xF]};
        add("el byte ");
        add({shown, sizeof shown});
    }
    const bool letter = (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z');
    add(byte == ',' ? kCommaCause : letter ? kLetterCause : kOtherCause);
    return {buf, n};
}

}  // namespace ending

// --- The options, the files, the check ----------------------------------------------

// Writes text to a descriptor (platform.h).
void put(int fd, std::string_view text);

// A file name or a line as the messages quote it: «text».
std::string quoted(std::string_view text);

namespace says {

// --help and --version.
std::string usage(std::string_view program);
std::string version(std::string_view program, std::string_view version, std::string_view function);

// An option error, then the line it is written as.
std::string unknown_option(std::string_view word);
std::string missing_file(std::string_view option);
std::string check_alone();
std::string repeated_option(std::string_view option);
// --f: no expression after it; --f with --check; an expression that cannot
// be read, with the lines that show where (no pointer to --help: the
// excerpt says what is wrong).
std::string missing_expression();
std::string check_with_f();
std::string expression_error(std::string_view program, std::string_view error, std::string_view excerpt);
std::string same_file(std::string_view path);
std::string extra_word(std::string_view word);
std::string option_error(std::string_view program, std::string_view error);

// A file that cannot be written or read, or is no transcript of this
// program.
std::string cannot_write_plot(std::string_view program, std::string_view path);
std::string cannot_write_log(std::string_view program, std::string_view path);
std::string cannot_read(std::string_view program, std::string_view path);
std::string not_a_transcript(std::string_view program, std::string_view version, std::string_view path,
                             std::string_view heading);

// The check's verdicts; a line past the end of a text.  The lines are
// quoted with the bytes a terminal would act on escaped ("\x1b", "\t").
std::string same(std::string_view path);
std::string differs(std::string_view path, std::size_t line, std::string_view expected, std::string_view got);
inline constexpr std::string_view kNoLine = "(fin)";

// The check of many transcripts.  A file's verdict line: correct, or the
// first line that differs (both lines follow, each cut after 240 bytes),
// or unreadable with the reason; note, when not empty, says in
// parentheses what else was found (the form a file was saved in, the
// release that made it); program, when not empty, the program, version
// and f the file names, for more than one file.  Then the count of each
// verdict.
std::string checked_same(std::string_view path, std::string_view note, std::string_view program);
std::string checked_differs(std::string_view path, std::size_t line, std::string_view note, std::string_view program,
                            std::string_view expected, std::string_view got);
std::string checked_unreadable(std::string_view path, std::string_view reason, std::string_view program);
std::string checked_count(std::size_t files, std::size_t same, std::size_t differ, std::size_t unreadable);
// A file's program, version and f, as the verdict line names them.
std::string checked_program(std::string_view program, std::string_view version, std::string_view function);
// The release that wrote a transcript, when it is not this one, for a
// transcript that checks, and for one whose line differs (the release
// may be what changed it); format, when not 0, the older format it has.
std::string made_with(std::string_view version, int format);
std::string made_with_other_writing(std::string_view version, int format, std::string_view this_version,
                                    std::size_t line);

// A single file that cannot be checked, on standard error: the reason.
std::string cannot_check(std::string_view program, std::string_view path, std::string_view reason);

// Why a file cannot be checked.
std::string no_such_file();
std::string too_large_to_check(std::size_t mib);
std::string no_memory();
std::string empty_file();
std::string binary_file();
std::string not_a_transcript_of(std::string_view program, std::string_view version, std::string_view heading);
std::string other_program(std::string_view other, std::string_view program);
std::string other_function(std::string_view program, std::string_view function);
std::string newer_format(std::string_view program, int format, std::string_view version, int this_format,
                         std::string_view this_version);

// The forms an editor gave a transcript, which the check reads through.
namespace form {
inline constexpr std::string_view kByteOrderMark = "con BOM";
inline constexpr std::string_view kCrLf = "con CR LF";
inline constexpr std::string_view kCr = "con CR";
inline constexpr std::string_view kTrailingBlanks = "sin los blancos del final de las líneas";
inline constexpr std::string_view kTabsExpanded = "con los tabuladores como espacios";
inline constexpr std::string_view kUtf16 = "en UTF-16";
inline constexpr std::string_view kCp850 = "en código 850";
inline constexpr std::string_view kWindows1252 = "en Windows-1252";
inline constexpr std::string_view kLatin1 = "en Latin-1";
inline constexpr std::string_view kWindows1252OrLatin1 = "en Windows-1252 o Latin-1";
inline constexpr std::string_view kSaved = "guardado ";
}  // namespace form

}  // namespace says

// --- The plot and the page ---------------------------------------------------------

// The plot's own words (plot/svg.h).
const plot::Labels& plot_labels();

// What the page shows for a run's exit status (UTF-8).
const char* status_text(int status);

}  // namespace dialogue
