// The transcript's observers.
#include "dialogue/transcript_file.h"

#include "dialogue/program.h"
#include "dialogue/texts.h"
#include "runtime/services/fault_report.h"

namespace dialogue {

namespace platform = rt::platform;

// --- Transcribing -----------------------------------------------------------------

Transcribing::Transcribing() : log_(transcript_heading(kProgramName, kVersion, kFunctionText)) {}

void Transcribing::error_shown(std::string_view bytes) {
    std::string lf;
    for (std::size_t k = 0; k < bytes.size(); ++k)
        if (!(bytes[k] == '\r' && k + 1 < bytes.size() && bytes[k + 1] == '\n')) lf += bytes[k];
    shown(lf);
}

void Transcribing::quitting(std::string_view message) {
    log_.ended();
    log_.message(message);
}

void Transcribing::fault(rt::Fault f) {
    log_.message(rt::fault_line(f));
    log_.message(rt::kTerminationLine);
}

// --- TranscriptFile ---------------------------------------------------------------

TranscriptFile::TranscriptFile(const std::string& path) {
    file_.open(path);
    ready();
}

// The transcript a signal would leave: its lines so far, the last one
// ended.  Past kKept bytes, all but the last byte go to the file: the
// memory a transcript takes does not grow with the run (but where the
// host shows the file whole as it grows, the page).
void TranscriptFile::ready() {
    constexpr std::size_t kKept = std::size_t{64} << 10;
    if (log_.text().size() > kKept && !platform::shows_drafts()) {
        const std::size_t n = log_.text().size() - 1;
        file_.append(std::string_view(log_.text()).substr(0, n));
        log_.drop_front(n);
    }
    const std::string& text = log_.text();
    file_.ready_growing(text, text.empty() || text.back() == '\n' ? "" : "\n");
}

void TranscriptFile::shown(std::string_view text) {
    Transcribing::shown(text);
    ready();
}

void TranscriptFile::cleared() {
    Transcribing::cleared();
    ready();
}

void TranscriptFile::quitting(std::string_view message) {
    Transcribing::quitting(message);
    finish(1);
}

void TranscriptFile::fault(rt::Fault f) {
    Transcribing::fault(f);
    finish(3);
}

int TranscriptFile::finish(int status) {
    if (finished_) return status;
    finished_ = true;
    log_.ended();
    if (!file_.finish(log_.text())) put(platform::kStderr, says::cannot_write_log(kProgramName, file_.path()));
    return status;
}

// --- TranscriptCheck --------------------------------------------------------------

TranscriptCheck::TranscriptCheck(std::string expected, std::string path)
    : expected_(std::move(expected)), path_(std::move(path)) {}

void TranscriptCheck::quitting(std::string_view message) {
    Transcribing::quitting(message);
    platform::exit_now(finish(1));
}

void TranscriptCheck::fault(rt::Fault f) {
    Transcribing::fault(f);
    platform::exit_now(finish(3));
}

int TranscriptCheck::finish(int) {
    log_.ended();
    const Difference d = first_difference(expected_, log_.text());
    if (d.line == 0) {
        put(platform::kStdout, says::same(path_));
        return 0;
    }
    put(platform::kStdout, says::differs(path_, d.line, d.expected, d.got));
    return 1;
}

void TranscriptFile::lost() {
    if (finished_) return;
    finished_ = true;
    file_.abandon();
    put(rt::platform::kStderr, says::cannot_write_log(kProgramName, file_.path()));
}

}  // namespace dialogue
