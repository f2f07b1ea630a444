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

class TranscriptCheck final : public Transcribing {
public:
    // expected: the text of the transcript given; path: its name.
    TranscriptCheck(std::string expected, std::string path);

    // The check ends the run with its verdict's status.
    void quitting(std::string_view message) override;
    void fault(rt::Fault f) override;
    int finish(int status) override;

private:
    std::string expected_, path_;
};

}  // namespace dialogue
