// From the command line to the run.  The texts of the options (usage,
// version, errors, the check's verdict) are UTF-8 with "\n" line ends, as
// a Unix program writes them; the dialogue's screens keep their own form.
#include "dialogue/launch.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "dialogue/faults.h"
#include "dialogue/options.h"
#include "dialogue/plot_file.h"
#include "dialogue/program.h"
#include "dialogue/texts.h"
#include "dialogue/transcript_file.h"
#include "dialogue/typed_f.h"
#include "runtime/platform/platform.h"
#include "runtime/services/console.h"
#include "runtime/streams/messages.h"
#include "runtime/streams/output.h"

namespace dialogue {

const expr::Expression* g_typed_f = nullptr;

namespace {

namespace platform = rt::platform;

// The observers of the run, told when it waits and when standard output
// fails.
Observers* g_observers = nullptr;
// The check of a transcript, told what its replay writes on standard error.
Observer* g_checker = nullptr;

// The largest transcript --check reads: that of a run of some 600,000
// tabulations (a transcript takes about 420 bytes a tabulation).
constexpr std::size_t kMaxTranscript = std::size_t{256} << 20;

enum class Read { ok, failed, too_large };

// The whole file, unless it cannot be read or is too large to check.
Read read_file(const std::string& path, std::string& text) {
    const int fd = platform::open_file(path.c_str());
    if (fd < 0) return Read::failed;
    char buf[65536];
    Read how = Read::ok;
    for (;;) {
        const platform::Io r = platform::read(fd, buf, sizeof buf);
        if (r.status == platform::Io::end) break;
        if (r.status != platform::Io::ok) {
            how = Read::failed;
            break;
        }
        if (text.size() + r.n > kMaxTranscript) {
            how = Read::too_large;
            break;
        }
        text.append(buf, r.n);
    }
    platform::close_file(fd);
    return how;
}

// The run's f from here on: the expression, and its text wherever the
// program names its f (the transcript's first line, --version).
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
int check(const std::string& path, RunDialogue run) {
    const std::string name = kProgramName;
    static std::string text, answers;
    const Read how = read_file(path, text);
    if (how != Read::ok) {
        put(platform::kStderr,
            how == Read::failed ? says::cannot_read(name, path) : says::too_large(name, path, kMaxTranscript >> 20));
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
        put(platform::kStderr, says::not_a_transcript(name, kVersion, path, heading));
        return 2;
    }
    answers = answers_of(text);
    rt::read_input_from(answers);
    rt::keep_number_texts(true);
    TranscriptCheck checker(text, path);
    tell_faults_to(&checker);
    // The replay is silent: its lines on standard error are compared as
    // part of the transcript.
    g_checker = &checker;
    rt::err().tap([](std::string_view bytes) { g_checker->error_shown(bytes); }, true);
    return checker.finish(run(&checker, false));
}

}  // namespace

int launch(int argc, char** argv, RunDialogue run) {
    if (argc <= 1) {
        run(nullptr, true);
        return rt::finish();
    }
    const std::string name = kProgramName;
    const Options o = parse_options(std::vector<std::string>(argv + 1, argv + argc));
    switch (o.action) {
    case Options::Action::help: put(platform::kStdout, says::usage(name)); return 0;
    case Options::Action::version: put(platform::kStdout, says::version(name, kVersion, kFunctionText)); return 0;
    case Options::Action::error:
        put(platform::kStderr, o.error_excerpt.empty() ? says::option_error(name, o.error)
                                                       : says::expression_error(name, o.error, o.error_excerpt));
        return 2;
    case Options::Action::check: return check(o.check, run);
    case Options::Action::run: break;
    }
    if (o.f) use_f(*o.f, o.f_text);
    if (o.svg.empty() && o.log.empty()) {  // --f alone: nothing to watch
        run(nullptr, true);
        return rt::finish();
    }
    // Each file asked for is one observer.
    Observers observers;
    std::unique_ptr<PlotFile> plot;
    std::unique_ptr<TranscriptFile> log;
    if (!o.svg.empty()) observers.add((plot = std::make_unique<PlotFile>(o.svg)).get());
    if (!o.log.empty()) observers.add((log = std::make_unique<TranscriptFile>(o.log)).get());
    if (log) rt::keep_number_texts(true);
    tell_faults_to(&observers);
    g_observers = &observers;
    rt::on_wait([] { g_observers->waiting(); });
    rt::on_output_failure([] { g_observers->quitting(rt::messages::kWriteFailed); });
    if (log) rt::err().tap([](std::string_view bytes) { g_observers->error_shown(bytes); }, false);
    const int status = run(&observers, true);
    rt::finish();
    return observers.finish(status);
}

}  // namespace dialogue
