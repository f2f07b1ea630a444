// From the command line to the run.  The texts of the options (usage,
// version, errors, the check's verdict) are UTF-8 with "\n" line ends, as
// a Unix program writes them; the dialogue's screens keep their own form.
#include "dialogue/launch.h"

#include <memory>
#include <string>
#include <vector>

#include "dialogue/check_logs.h"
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

namespace {

namespace platform = rt::platform;

// The observers of the run, told when it waits and when standard output
// fails.
Observers* g_observers = nullptr;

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
    case Options::Action::check: return check_logs(o.check, run);
    case Options::Action::run: break;
    }
    if (o.f) use_typed_f(*o.f, o.f_text);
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
