// The watcher behind the files: the values gathered, the files written at
// the end, the check of a transcript.
#include "dialogue/recorder.h"

#include "dialogue/program.h"
#include "dialogue/typed_f.h"

namespace dialogue {

namespace {

namespace platform = rt::platform;

// The f of the run (dialogue/typed_f.h): in this file the name hides the
// program's own fun.
double fun(double x) { return run_f(x); }

// The texts the fault report writes, as the transcript shows them.
const char* fault_text(rt::Fault f) {
    // Whatever is neither a domain error nor a division by zero is told as an overflow.
    return f == rt::Fault::domain           ? "Floating point error: Domain."
           : f == rt::Fault::divide_by_zero ? "Floating point error: Divide by 0."
                                            : "Floating point error: Overflow.";
}

void put(int fd, const std::string& text) { platform::write(fd, text.data(), text.size()); }

// While the plot samples f, a fault is no end of the run: the sample has
// no value.
struct NoValue {};
bool g_sampling = false;

// The f the plot samples: a fault inside fun() comes back from on_fault() as NoValue and gives
// false, with *y not set. g_sampling is cleared on both of these ways out, or the next fault of
// the run itself would be taken for a missing sample.
bool sample(double x, double* y) {
    g_sampling = true;
    try {
        *y = fun(x);
    } catch (NoValue) {
        g_sampling = false;
        return false;
    }
    g_sampling = false;
    return true;
}

Recorder* g_recorder = nullptr;

// One hook for two cases: a fault while sampling is thrown out to sample(), any other goes to the
// recorder, which ends the run's files with it.
void on_fault(rt::Fault f) {
    if (g_sampling) throw NoValue{};
    if (g_recorder) g_recorder->fault(f);
}

std::string quoted(const std::string& s) { return "\xC2\xAB" + s + "\xC2\xBB"; }

}  // namespace

// --- EndingFile ------------------------------------------------------------------

EndingFile::~EndingFile() {
    if (fd_ >= 0) platform::close_file(fd_);
}

bool EndingFile::open(const std::string& path) {
    // Set before the file is created, so wanted() holds even when that fails; write() then returns
    // false and finish() reports the file.
    path_ = path;
    fd_ = platform::create_file(path.c_str());
    if (fd_ < 0) return false;
    platform::complete_on_ending(fd_, &now_);
    return true;
}

void EndingFile::ready(std::string contents) {
    if (fd_ < 0) return;
    // The two copies take turns: new contents go into the one now_ does not point at, and now_
    // moves only when string and view are complete. A signal thus finds the old contents or the
    // new, not a half-made string.
    kept_[next_] = std::move(contents);
    view_[next_] = {kept_[next_].data(), kept_[next_].size()};
    now_.store(&view_[next_], std::memory_order_release);
    next_ = 1 - next_;
}

void EndingFile::ready_growing(std::string_view text, std::string_view tail) {
    if (fd_ < 0) return;
    std::string& k = kept_[next_];
    // Each copy lags behind by a turn. If it holds 10 bytes of text and a tail of 1, resize() cuts
    // the tail off; with text now 25 bytes long, the last 15 are added, then the new tail. text
    // must not be shorter than grown_[next_], or substr() throws.
    k.resize(grown_[next_]);
    k.append(text.substr(grown_[next_]));
    grown_[next_] = text.size();
    k.append(tail);
    view_[next_] = {k.data(), k.size()};
    now_.store(&view_[next_], std::memory_order_release);
    next_ = 1 - next_;
}

bool EndingFile::write(const std::string& contents) {
    // Withdrawn first, so that a signal from here on finds no contents to write a second time or
    // to a closed file.
    now_.store(nullptr, std::memory_order_release);
    if (fd_ < 0) return false;
    const bool ok = platform::write(fd_, contents.data(), contents.size()).status == platform::Io::ok;
    platform::close_file(fd_);
    fd_ = -1;
    return ok;
}

// --- Recorder --------------------------------------------------------------------

Recorder::Recorder(const std::string& svg, const std::string& log)
    : checking_(false), transcribing_(!log.empty()), log_(transcript_heading(kProgramName, kVersion, kFunctionText)) {
    run_.program = kProgramName;
    run_.function = kFunctionText;
    if (!svg.empty()) svg_file_.open(svg);
    if (!log.empty()) log_file_.open(log);
    // Faults reach a recorder through this one pointer, so only the last one built hears of them.
    g_recorder = this;
    rt::watch_faults(on_fault);
}

Recorder::Recorder(Check, std::string expected, std::string path)
    : checking_(true),
      transcribing_(true),
      expected_(std::move(expected)),
      expected_path_(std::move(path)),
      log_(transcript_heading(kProgramName, kVersion, kFunctionText)) {
    g_recorder = this;
    rt::watch_faults(on_fault);
}

Recorder::~Recorder() {
    g_recorder = nullptr;
    rt::watch_faults(nullptr);
}

std::string Recorder::svg() { return drawing_.draw(run_, sample); }

void Recorder::log_ready() {
    if (!log_file_.wanted()) return;
    const std::string& text = log_.text();
    // The copy for a signal ends its last line even when a prompt is still open on it; log_ itself
    // is left unchanged.
    log_file_.ready_growing(text, text.empty() || text.back() == '\n' ? "" : "\n");
}

void Recorder::shown(std::string_view text) {
    if (!transcribing_) return;
    log_.shown(text);
    log_ready();
}

void Recorder::cleared() {
    if (!transcribing_) return;
    log_.cleared();
    log_ready();
}

// The plot a signal would write, drawn at each wait.  It is drawn again
// once it has an eighth more marks than the last copy, or while it is
// small: a session of thousands of tabulations does not draw its plot at
// every prompt.
void Recorder::waiting() {
    // With 800 marks in the last copy, the next is drawn at 900; below 200 marks every wait draws.
    if (svg_file_.wanted() && (marks_ < 200 || marks_ >= marks_drawn_ + marks_drawn_ / 8)) {
        svg_file_.ready(svg());
        marks_drawn_ = marks_;
    }
    log_ready();
}

void Recorder::tabulation(double start, double step) { run_.tabulations.push_back({start, step, {}}); }

void Recorder::evaluating(double x) {
    run_.pending = true;
    run_.pending_x = x;
}

void Recorder::tabulated(double x, double y) {
    run_.pending = false;
    if (run_.tabulations.empty()) return;
    run_.tabulations.back().points.push_back({x, y});
    ++marks_;
}

void Recorder::bisection(double a, double b, double tol) {
    run_.bisected = true;
    run_.a = a;
    run_.b = b;
    run_.tol = tol;
}

void Recorder::row_begun(int i, double a, double c, double b) {
    plot::Row r;
    r.i = i;
    r.a = a;
    r.c = c;
    r.b = b;
    run_.rows.push_back(r);
    ++marks_;
}

void Recorder::row(const Row& r) {
    // Only the f values and their product come from r; the ends and midpoint stay as row_begun()
    // put them. A row left without this call does not get complete set.
    if (run_.rows.empty()) return;
    plot::Row& p = run_.rows.back();
    p.fa = r.fa;
    p.fc = r.fc;
    p.fb = r.fb;
    p.product = r.product;
    p.complete = true;
}

void Recorder::root(double c) {
    run_.end = plot::Run::End::root;
    run_.root = c;
}

void Recorder::singularity() { run_.end = plot::Run::End::singularity; }

void Recorder::quitting(std::string_view message) {
    log_.ended();
    log_.message(message);
    run_.end = plot::Run::End::quit;
    run_.end_text = message;
    // In a check, finish() returns the outcome of the comparison, 0 or 1, and the program exits
    // with that, not with the 1 passed in.
    if (checking_) platform::exit_now(finish(1));
    finish(1);
}

void Recorder::fault(rt::Fault f) {
    log_.message(fault_text(f));
    log_.message("Abnormal program termination");
    run_.end = plot::Run::End::fault;
    run_.end_text = fault_text(f);
    // A fault may be just what the transcript records: when the texts agree, the exit status is 0,
    // not 3.
    if (checking_) platform::exit_now(finish(3));
    finish(3);
}

int Recorder::finish(int status) {
    log_.ended();
    if (checking_) return check();
    const std::string name = kProgramName;
    // A file not asked for was never opened and would fail in write(), so wanted() is tested
    // first.
    if (svg_file_.wanted() && !svg_file_.write(svg()))
        put(platform::kStderr, name + ": no se pudo escribir el dibujo en " + quoted(svg_file_.path()) + "\n");
    if (log_file_.wanted() && !log_file_.write(log_.text()))
        put(platform::kStderr, name + ": no se pudo escribir el registro en " + quoted(log_file_.path()) + "\n");
    return status;
}

int Recorder::check() const {
    const Difference d = first_difference(expected_, log_.text());
    if (d.line == 0) {
        put(platform::kStdout, expected_path_ + ": correcto\n");
        return 0;
    }
    put(platform::kStdout, expected_path_ + ": distinto en la línea " + std::to_string(d.line) +
                               "\n  registro: " + quoted(d.expected) + "\n  programa: " + quoted(d.got) + "\n");
    return 1;
}

}  // namespace dialogue
