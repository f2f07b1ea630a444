// The transcript's observers.
#include "dialogue/transcript_file.h"

#include "dialogue/log_reading.h"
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

void TranscriptCheck::shown(std::string_view text) {
    Transcribing::shown(text);
    if (!compare() && !in_write_) throw CheckOver{};
}

void TranscriptCheck::error_shown(std::string_view bytes) {
    in_write_ = true;
    Transcribing::error_shown(bytes);
    in_write_ = false;
}

void TranscriptCheck::cleared() {
    Transcribing::cleared();
    if (!compare()) throw CheckOver{};
}

void TranscriptCheck::number_typed(std::string_view taken) {
    Transcribing::number_typed(taken);
    if (!compare()) throw CheckOver{};
}

void TranscriptCheck::key_typed(int key) {
    Transcribing::key_typed(key);
    if (!compare()) throw CheckOver{};
}

void TranscriptCheck::quitting(std::string_view message) {
    Transcribing::quitting(message);
    compare_rest();
    throw CheckOver{};
}

void TranscriptCheck::fault(rt::Fault f) {
    Transcribing::fault(f);
    compare_rest();
    throw CheckOver{};
}

int TranscriptCheck::finish(int status) {
    compare_rest();
    return status;
}

// The lines the run has completed since the last call, against the
// transcript's next ones; false at the first that differs.  The run's
// first line is its heading, which was read with the file.
bool TranscriptCheck::compare() {
    if (difference_.line != 0) return false;
    const std::string& t = log_.text();
    if (written_at_ == std::string::npos) written_at_ = t.find('\n') + 1;
    for (std::size_t end; (end = t.find('\n', written_at_)) != std::string::npos;) {
        const std::string_view got(t.data() + written_at_, end - written_at_);
        written_at_ = end + 1;
        ++line_;
        if (expected_at_ >= expected_.size()) return differs(says::kNoLine, got);
        const std::size_t stop = expected_.find('\n', expected_at_);
        const std::string_view expected = expected_.substr(expected_at_, stop - expected_at_);
        expected_at_ = stop + 1;
        const int form = same_line(expected, got);
        if (form < 0) return differs(expected, got);
        forms_ |= static_cast<unsigned>(form);
    }
    // The lines compared are kept no more.
    if (written_at_ > kKept) {
        log_.drop_front(written_at_);
        written_at_ = 0;
    }
    return true;
}

// The run is over: its last line, and no line of the transcript after it.
void TranscriptCheck::compare_rest() {
    if (difference_.line != 0) return;
    log_.ended();
    if (!compare() || expected_at_ >= expected_.size()) return;
    ++line_;
    differs(expected_.substr(expected_at_, expected_.find('\n', expected_at_) - expected_at_), says::kNoLine);
}

bool TranscriptCheck::differs(std::string_view expected, std::string_view got) {
    difference_ = {line_, std::string(expected), std::string(got)};
    return false;
}

void TranscriptFile::lost() {
    if (finished_) return;
    finished_ = true;
    file_.abandon();
    put(rt::platform::kStderr, says::cannot_write_log(kProgramName, file_.path()));
}

}  // namespace dialogue
