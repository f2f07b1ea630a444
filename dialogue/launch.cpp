// From the command line to the run.  The texts of the options (usage,
// version, errors, the check's verdict) are UTF-8 with "\n" line ends, as
// a Unix program writes them; the dialogue's screens keep their own form.
#include "dialogue/launch.h"

#include <optional>
#include <string>
#include <vector>

#include "dialogue/options.h"
#include "dialogue/program.h"
#include "dialogue/recorder.h"
#include "dialogue/typed_f.h"
#include "runtime/platform/platform.h"
#include "runtime/services/console.h"

namespace dialogue {

const expr::Expression* g_typed_f = nullptr;

namespace {

namespace platform = rt::platform;

// The largest transcript --check reads: a run of a few thousand rows.
constexpr std::size_t kMaxTranscript = std::size_t{16} << 20;

void put(int fd, const std::string& text) { platform::write(fd, text.data(), text.size()); }

// The whole file, or false when it cannot be read or is too large to be a
// transcript.
bool read_file(const std::string& path, std::string& text) {
    const int fd = platform::open_file(path.c_str());
    if (fd < 0) return false;
    char buf[4096];
    bool ok = true;
    for (;;) {
        const platform::Io r = platform::read(fd, buf, sizeof buf);
        if (r.status == platform::Io::end) break;
        if (r.status != platform::Io::ok || text.size() > kMaxTranscript) {
            ok = false;
            break;
        }
        text.append(buf, r.n);
    }
    platform::close_file(fd);
    return ok;
}

std::string quoted(const std::string& s) { return "\xC2\xAB" + s + "\xC2\xBB"; }

// The run's f from here on: the expression, and its text wherever the
// program names its f (the transcript's first line).
void use_f(expr::Expression f, const std::string& text) {
    static std::optional<expr::Expression> held;
    static std::string named;
    held = std::move(f);
    named = "f(x) = " + text;
    g_typed_f = &*held;
    kFunctionText = named.c_str();
}

// A transcript made with --f names its f on its first line: that f, where
// the line is this program's with another f that can be read.
void take_f_of(const std::string& text) {
    const std::string start = transcript_heading(kProgramName, kVersion, "f(x) = ");
    if (text.compare(0, start.size(), start) != 0) return;
    const std::string f = text.substr(start.size(), text.find('\n') - start.size());
    auto r = expr::Expression::compile(f);
    if (auto* e = std::get_if<expr::Expression>(&r)) use_f(std::move(*e), f);
}

// --check: the transcript's answers given to the dialogue again, its
// screen compared with the transcript.
int check(const std::string& path, Dialogue run) {
    const std::string name = kProgramName;
    static std::string text, answers;
    if (!read_file(path, text)) {
        put(platform::kStderr, name + ": no se puede leer " + quoted(path) + "\n");
        return 2;
    }
    // A transcript that went through an editor may have CR LF line ends.
    std::string lf;
    for (std::size_t k = 0; k < text.size(); ++k)
        if (!(text[k] == '\r' && k + 1 < text.size() && text[k + 1] == '\n')) lf += text[k];
    text = std::move(lf);
    if (text.compare(0, text.find('\n'), transcript_heading(kProgramName, kVersion, kFunctionText)) != 0)
        take_f_of(text);
    const std::string heading = transcript_heading(kProgramName, kVersion, kFunctionText);
    if (text.compare(0, heading.size() + 1, heading + "\n") != 0) {
        put(platform::kStderr, name + ": " + quoted(path) + " no es un registro de " + name + " " + kVersion +
                                   " (su primera línea no es " + quoted(heading) + ")\n");
        return 2;
    }
    answers = answers_of(text);
    rt::read_input_from(answers);
    rt::keep_number_texts(true);
    Recorder checker(Recorder::Check{}, text, path);
    return checker.finish(run(&checker, false));
}

}  // namespace

int launch(int argc, char** argv, Dialogue run) {
    if (argc <= 1) {
        run(nullptr, true);
        return rt::finish();
    }
    const std::string name = kProgramName;
    const Options o = parse_options(std::vector<std::string>(argv + 1, argv + argc));
    switch (o.action) {
    case Options::Action::help: put(platform::kStdout, usage(name)); return 0;
    case Options::Action::version:
        put(platform::kStdout, name + " " + kVersion + "\n" + kFunctionText + "\n");
        return 0;
    case Options::Action::error:
        if (!o.error_excerpt.empty()) {  // an expression that cannot be read, and where
            put(platform::kStderr, name + ": " + o.error + "\n" + o.error_excerpt);
            return 2;
        }
        put(platform::kStderr, name + ": " + o.error + " (" + name + " --help)\n");
        return 2;
    case Options::Action::check: return check(o.check, run);
    case Options::Action::run: break;
    }
    if (o.f) use_f(*o.f, o.f_text);
    if (o.svg.empty() && o.log.empty()) {  // --f alone: nothing to watch
        run(nullptr, true);
        return rt::finish();
    }
    if (!o.log.empty()) rt::keep_number_texts(true);
    Recorder recorder(o.svg, o.log);
    const int status = run(&recorder, true);
    rt::finish();
    return recorder.finish(status);
}

}  // namespace dialogue
