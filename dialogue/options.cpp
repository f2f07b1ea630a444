// Reads the command line.
#include "dialogue/options.h"

#include "dialogue/texts.h"

namespace dialogue {

namespace {

// The option a word names and where its file name goes, or null.
std::string* file_option(Options& o, const std::string& name, std::string& check) {
    // check is the caller's scratch string: --check gathers a list, so its first file name lands
    // there and parse_options() adds it to o.check.
    if (name == "--svg") return &o.svg;
    if (name == "--log") return &o.log;
    if (name == "--check") return &check;
    return nullptr;
}

// Starts from a fresh Options, so nothing read before the error reaches the caller: no file name,
// no f.
Options failed(std::string message) {
    Options o;
    o.action = Options::Action::error;
    o.error = std::move(message);
    return o;
}

// --f EXPR: the expression read, or the error where it cannot be.
Options take_expression(Options o, const std::string& text) {
    auto r = expr::Expression::compile(text);
    if (auto* e = std::get_if<expr::ParseError>(&r)) {
        Options bad = failed("--f: " + e->message);
        bad.error_excerpt = expr::error_excerpt(text, *e);
        return bad;
    }
    o.f = std::get<expr::Expression>(std::move(r));
    o.f_text = text;
    return o;
}

}  // namespace

// Reads left to right and returns at the first --help, --version or error: "--help --bad" asks for
// help, but "--bad --help" is an error.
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
        // "--" ends the options; the programs take no other words.
        if (w == "--") {
            if (k + 1 < words.size()) return failed(says::extra_word(words[k + 1]));
            break;
        }
        // Without "=", eq is npos and substr() gives the whole word. Only the first "=" splits:
        // "--svg=a=b" has the name --svg and the file a=b.
        const std::size_t eq = w.find('=');
        const std::string name = w.substr(0, eq);
        if (name == "--f") {
            if (o.f) return failed(says::repeated_option(name));
            if (eq == std::string::npos && k + 1 == words.size()) return failed(says::missing_expression());
            // The word after --f is taken as it is, so an expression may begin with a minus sign.
            o = take_expression(std::move(o), eq != std::string::npos ? w.substr(eq + 1) : words[++k]);
            if (o.action == Options::Action::error) return o;
            continue;
        }
        std::string check;
        std::string* file = w.rfind("--", 0) == 0 ? file_option(o, name, check) : nullptr;
        if (!file) return failed(says::unknown_option(w));
        // check is new for each word and so is empty here; a second --check shows only in o.check.
        if (!file->empty() || (file == &check && !o.check.empty())) return failed(says::repeated_option(name));
        if (eq != std::string::npos) {
            *file = w.substr(eq + 1);
        } else if (k + 1 < words.size()) {
            *file = words[++k];
        } else {
            return failed(says::missing_file(name));
        }
        // "--svg=" gets here: an empty name must not pass, since the tests below take an empty
        // string as an option not given.
        if (file->empty()) return failed(says::missing_file(name));
        if (file != &check) continue;
        o.check.push_back(check);
        while (k + 1 < words.size() && words[k + 1].rfind("--", 0) != 0) o.check.push_back(words[++k]);
    }
    if (!o.check.empty() && (!o.svg.empty() || !o.log.empty())) return failed(says::check_alone());
    if (!o.check.empty() && o.f) return failed(says::check_with_f());
    // Both names are empty when neither option is given, and that is no clash.
    if (!o.svg.empty() && o.svg == o.log) return failed(says::same_file(o.svg));
    if (!o.check.empty()) o.action = Options::Action::check;
    return o;
}

}  // namespace dialogue
