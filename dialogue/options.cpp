// Reads the command line.
#include "dialogue/options.h"

namespace dialogue {

namespace {

// The option a word names and where its file name goes, or null.
std::string* file_option(Options& o, const std::string& name) {
    if (name == "--svg") return &o.svg;
    if (name == "--log") return &o.log;
    if (name == "--check") return &o.check;
    return nullptr;
}

Options failed(std::string message) {
    Options o;
    o.action = Options::Action::error;
    o.error = std::move(message);
    return o;
}

// --f EXPR: the expression read, or the error where it cannot be.
bool take_expression(Options& o, const std::string& text) {
    auto r = expr::Expression::compile(text);
    if (auto* e = std::get_if<expr::ParseError>(&r)) {
        o.error = "--f: " + e->message;
        o.error_excerpt = expr::error_excerpt(text, *e);
        return false;
    }
    o.f = std::get<expr::Expression>(std::move(r));
    o.f_text = text;
    return true;
}

}  // namespace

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
        const std::string name = w.substr(0, eq);
        if (name == "--f") {
            if (eq == std::string::npos && k + 1 == words.size()) return failed("falta la expresión después de --f");
            if (take_expression(o, eq != std::string::npos ? w.substr(eq + 1) : words[++k])) continue;
            Options bad = failed(o.error);
            bad.error_excerpt = o.error_excerpt;
            return bad;
        }
        std::string* file = w.rfind("--", 0) == 0 ? file_option(o, name) : nullptr;
        if (!file) return failed("opción desconocida: " + w);
        if (eq != std::string::npos) {
            *file = w.substr(eq + 1);
        } else if (k + 1 < words.size()) {
            *file = words[++k];
        } else {
            return failed("falta el nombre del archivo después de " + name);
        }
        if (file->empty()) return failed("falta el nombre del archivo después de " + name);
    }
    if (!o.check.empty() && (!o.svg.empty() || !o.log.empty()))
        return failed("--check no se combina con --svg ni con --log");
    if (!o.check.empty() && o.f) return failed("--check no se combina con --f: el registro nombra su f");
    if (!o.check.empty()) o.action = Options::Action::check;
    return o;
}

std::string usage(const std::string& program) {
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

}  // namespace dialogue
