// Reads the command line.
#include "dialogue/options.h"

namespace dialogue {

namespace {

// The option a word names and where its file name goes, or null.
std::string* file_option(Options& o, const std::string& name) {
    // The pointer aims into the caller's Options, so it is good only while that object lives; a
    // repeated option gets the same field again and the later name replaces the earlier.
    if (name == "--svg") return &o.svg;
    if (name == "--log") return &o.log;
    if (name == "--check") return &o.check;
    return nullptr;
}

// Starts from a fresh Options, so file names gathered before the error are dropped and launch()
// gets only the message, which it prints before returning 2.
Options failed(std::string message) {
    Options o;
    o.action = Options::Action::error;
    o.error = std::move(message);
    return o;
}

}  // namespace

// One pass from left to right, in which the first help, version or bad word decides: "--foo
// --help" is an error, "--help --foo" is help.
Options parse_options(const std::vector<std::string>& words) {
    Options o;
    for (std::size_t k = 0; k < words.size(); ++k) {
        const std::string& w = words[k];
        if (w == "--help" || w == "-h") {
            o.action = Options::Action::help;
            return o;
        }
        if (w == "--version") {
            o.action = Options::Action::version;
            return o;
        }
        const std::size_t eq = w.find('=');
        // Without "=", eq is npos and the name is the whole word. Only the first "=" splits:
        // "--svg=a=b" gives "--svg" and "a=b".
        const std::string name = w.substr(0, eq);
        std::string* file = w.rfind("--", 0) == 0 ? file_option(o, name) : nullptr;
        if (!file) return failed("opción desconocida: " + w);
        // A name in its own word is taken as it stands, even one beginning with "--", and ++k
        // keeps the loop from reading it as an option.
        if (eq != std::string::npos) {
            *file = w.substr(eq + 1);
        } else if (k + 1 < words.size()) {
            *file = words[++k];
        } else {
            return failed("falta el nombre del archivo después de " + name);
        }
        // An empty field means "not asked for" below and in launch(), so an empty name cannot be
        // let through.
        if (file->empty()) return failed("falta el nombre del archivo después de " + name);
    }
    // Tested after the loop, so the order of the options does not matter.
    if (!o.check.empty() && (!o.svg.empty() || !o.log.empty()))
        return failed("--check no se combina con --svg ni con --log");
    if (!o.check.empty()) o.action = Options::Action::check;
    return o;
}

std::string usage(const std::string& program) {
    return "Uso: " + program + " [--svg ARCHIVO] [--log ARCHIVO]\n" + "       " + program +
           " --check ARCHIVO\n"
           "       " +
           program +
           " --help | --version\n"
           "\n"
           "Busca una raíz de f por bisección: tabula f, pide el intervalo [a, b] y la\n"
           "tolerancia, y escribe una fila por iteración.  Sin opciones la sesión es la\n"
           "de siempre.\n"
           "\n"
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

}  // namespace dialogue
