// The watcher behind --svg, --log and --check: it gathers what the run
// shows and computes (the plot's values, the transcript) and, when the run
// ends (normally, by the end of input, by a fault), writes the files or
// checks the transcript.  Should a signal end the run (Ctrl-C at a number
// prompt), the files hold the run as it stood at its last wait.
#pragma once

#include <atomic>
#include <string>

#include "dialogue/observer.h"
#include "dialogue/transcript.h"
#include "plot/svg.h"
#include "runtime/numeric/fault.h"
#include "runtime/platform/platform.h"

namespace dialogue {

// A file written when the run ends, and kept ready for a signal.
class EndingFile {
public:
    EndingFile() = default;
    EndingFile(const EndingFile&) = delete;
    EndingFile& operator=(const EndingFile&) = delete;
    ~EndingFile();

    // Opens path (false when it cannot be created).
    bool open(const std::string& path);
    bool wanted() const { return !path_.empty(); }
    // What a signal would write from now on: these contents; or a text
    // that only ever grows at its end, then tail (copied as it grows, so a
    // long transcript is not copied whole at every wait).
    void ready(std::string contents);
    void ready_growing(std::string_view text, std::string_view tail);
    // Writes contents once and closes the file; false when that fails.
    bool write(const std::string& contents);
    const std::string& path() const { return path_; }

private:
    std::string path_;
    int fd_ = -1;
    std::string kept_[2];
    std::size_t grown_[2] = {};  // of the growing text, the bytes each holds
    rt::platform::FileContents view_[2] = {};
    int next_ = 0;
    std::atomic<const rt::platform::FileContents*> now_{nullptr};
};

class Recorder final : public Observer {
public:
    // Writes the plot to svg and the transcript to log (either may be "").
    Recorder(const std::string& svg, const std::string& log);
    // Checks a transcript: expected is its text, path its name.
    struct Check {};
    Recorder(Check, std::string expected, std::string path);
    ~Recorder() override;

    void shown(std::string_view text) override;
    void cleared() override;
    void waiting() override;
    void number_typed(std::string_view taken) override {
        if (transcribing_) log_.number_typed(taken);
    }
    void key_typed(int key) override {
        if (transcribing_) log_.key_typed(key);
    }
    void tabulation(double start, double step) override;
    void evaluating(double x) override;
    void tabulated(double x, double y) override;
    void bisection(double a, double b, double tol) override;
    void row_begun(int i, double a, double c, double b) override;
    void row(const Row& r) override;
    void root(double c) override;
    void singularity() override;
    void quitting(std::string_view message) override;

    void fault(rt::Fault f) override;
    // The run has ended with this status: the files are written (a
    // message for each that cannot be), or the check is made; returns the
    // status the program ends with.
    int finish(int status);

private:
    std::string svg();
    int check() const;
    // The transcript as a signal would write it, kept up with every text.
    void log_ready();
    // The points and rows the plot has, and had when a signal's copy of it
    // was last drawn.
    std::size_t marks_ = 0;
    std::size_t marks_drawn_ = 0;

    bool checking_;
    bool transcribing_;  // a transcript is written or checked
    std::string expected_, expected_path_;
    plot::Run run_;
    plot::Drawing drawing_;
    Transcript log_;
    EndingFile svg_file_, log_file_;
};

}  // namespace dialogue
