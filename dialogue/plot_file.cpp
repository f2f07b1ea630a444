// The plot's observer.
#include "dialogue/plot_file.h"

#include "dialogue/faults.h"
#include "dialogue/program.h"
#include "dialogue/texts.h"
#include "dialogue/transcript.h"
#include "runtime/services/fault_report.h"

namespace dialogue {

namespace {

// The words of a printed verdict, in UTF-8 and one blank apart.
std::string verdict_words(std::string_view printed) {
    // append_words() leaves a blank after the last word, taken off here; a text with no words
    // stays empty, where pop_back() would be undefined.
    std::string words;
    plot::append_words(words, utf8_of_cp850(printed));
    if (!words.empty()) words.pop_back();
    return words;
}

}  // namespace

PlotFile::PlotFile(const std::string& path) {
    run_.program = kProgramName;
    run_.function = kFunctionText;
    file_.open(path);
}

std::string PlotFile::svg() { return drawing_.draw(run_, probe, plot_labels()); }

// The plot a signal would write, drawn again at each wait when the run
// has changed since the last drawing.  A drawing costs what its marks are,
// and they are bounded (plot/run.h), so it costs a bounded time at most.
void PlotFile::waiting() {
    // changed_ starts true, so the first wait draws even an empty run. It is cleared only once
    // ready() has the new drawing.
    if (!changed_) return;
    file_.ready(svg());
    changed_ = false;
}

void PlotFile::tabulation(double, double) {
    run_.add_tabulation();
    changed_ = true;
}

// Stays pending when f faults before tabulated() is told, so the final drawing still has that x.
// It leaves changed_ alone, so it calls for no new drawing by itself.
void PlotFile::evaluating(double x) {
    run_.pending = true;
    run_.pending_x = x;
}

void PlotFile::tabulated(const Point& p, std::string_view printed) {
    run_.pending = false;
    run_.add_point(p, printed);
    changed_ = true;
}

void PlotFile::bisection(double a, double b, std::string_view tol_printed) {
    run_.bisected = true;
    run_.a = a;
    run_.b = b;
    // Keeps the last word: "tol = 0.001" gives "0.001". With no blank, rfind() gives npos, npos +
    // 1 wraps to 0 and the whole text is kept.
    run_.tol = tol_printed.substr(tol_printed.rfind(' ') + 1);
    changed_ = true;
}

void PlotFile::row_begun(const Row& r, std::string_view printed) {
    // The row goes in before its f values are told, so a run that ends between the two calls still
    // has it; row() completes this same last entry.
    plot::Printed<Row>& kept = run_.rows.emplace_back();
    kept.value = r;
    plot::append_words(kept.words, printed);
    changed_ = true;
}

void PlotFile::row(const Row& r, std::string_view values_printed, std::string_view product_printed) {
    if (run_.rows.empty()) return;
    plot::Printed<Row>& kept = run_.rows.back();
    kept.value = r;
    plot::append_words(kept.words, values_printed);
    plot::append_words(kept.words, product_printed);
    changed_ = true;
}

void PlotFile::root(double c, std::string_view printed) {
    run_.end = plot::Run::End::root;
    run_.root = c;
    run_.end_text = verdict_words(printed);
    run_.root_text = run_.end_text.substr(run_.end_text.rfind(' ') + 1);
    changed_ = true;
}

void PlotFile::singularity(std::string_view printed) {
    run_.end = plot::Run::End::singularity;
    run_.end_text = verdict_words(printed);
    changed_ = true;
}

void PlotFile::quitting(std::string_view message) {
    run_.end = plot::Run::End::quit;
    run_.end_text = message;
    // Writes the file now; a finish() that follows finds finished_ set and only hands its status
    // back.
    finish(1);
}

void PlotFile::fault(rt::Fault f) {
    run_.end = plot::Run::End::fault;
    run_.end_text = rt::fault_line(f);
    finish(3);
}

int PlotFile::finish(int status) {
    if (finished_) return status;
    finished_ = true;
    if (!file_.finish(svg())) put(rt::platform::kStderr, says::cannot_write_plot(kProgramName, file_.path()));
    return status;
}

// Observers may call this when the run quits and again at finish(); finished_ keeps the message to
// one.
void PlotFile::lost() {
    if (finished_) return;
    finished_ = true;
    file_.abandon();
    put(rt::platform::kStderr, says::cannot_write_plot(kProgramName, file_.path()));
}

}  // namespace dialogue
