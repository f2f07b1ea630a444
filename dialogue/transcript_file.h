// The transcript of a run as observers keep it: Transcribing records the
// screen and the answers (dialogue/transcript.h); TranscriptFile writes it
// (--log), kept ready for a signal at every text; TranscriptCheck compares
// it, when the run ends, with a transcript given (--check).
#pragma once

#include <string>

#include "dialogue/kept_file.h"
#include "dialogue/observer.h"
#include "dialogue/transcript.h"

namespace dialogue {

class Transcribing : public Observer {
public:
    Transcribing();

    void shown(std::string_view text) override { log_.shown(text); }
    void cleared() override { log_.cleared(); }
    void number_typed(std::string_view taken) override { log_.number_typed(taken); }
    void key_typed(int key) override { log_.key_typed(key); }
    // Standard error's lines show where the screen stands.
    void error_shown(std::string_view bytes) override;
    // The message ends the transcript, as it begins a line on the screen.
    void quitting(std::string_view message) override;
    void fault(rt::Fault f) override;

protected:
    Transcript log_;
};

class TranscriptFile final : public Transcribing {
public:
    explicit TranscriptFile(const std::string& path);

    void shown(std::string_view text) override;
    void cleared() override;
    void waiting() override { ready(); }
    void quitting(std::string_view message) override;
    void fault(rt::Fault f) override;
    int finish(int status) override;
    void lost() override;

private:
    // The transcript as a signal would write it.
    void ready();
    bool finished_ = false;
    KeptFile file_;
};

// Thrown by the check to end the run it compares, at the first line the
// transcript does not hold, or where the run ends with a message or a fault.
struct CheckOver {};

class TranscriptCheck final : public Transcribing {
public:
    // expected: the transcript's text after its first line, ending with
    // "\n" (dialogue/log_reading.h); it must outlive the check.
    explicit TranscriptCheck(std::string_view expected) : expected_(expected) {}

    // Each line the run completes is compared at once, so a run that goes
    // on past what the transcript holds stops at its first line that
    // differs, and only the lines not compared yet are kept.  A line that
    // differs throws CheckOver.
    void shown(std::string_view text) override;
    void cleared() override;
    void number_typed(std::string_view taken) override;
    void key_typed(int key) override;
    // Standard error's bytes come from inside its write, which must end
    // as it does: a line they make that differs is noted, and the check
    // ends the run at the next event.
    void error_shown(std::string_view bytes) override;
    // The run ends here: the rest is compared, and CheckOver thrown.
    void quitting(std::string_view message) override;
    void fault(rt::Fault f) override;
    int finish(int status) override;

    // The first line that differs (line 0: none), and the changes of form
    // (Form bits, dialogue/log_reading.h) of the lines that did not.
    const Difference& difference() const { return difference_; }
    unsigned forms() const { return forms_; }

private:
    bool compare();
    void compare_rest();
    bool differs(std::string_view expected, std::string_view got);

    static constexpr std::size_t kKept = std::size_t{64} << 10;
    std::string_view expected_;
    std::size_t expected_at_ = 0, written_at_ = std::string::npos, line_ = 1;
    Difference difference_;
    unsigned forms_ = 0;
    bool in_write_ = false;
};

}  // namespace dialogue
