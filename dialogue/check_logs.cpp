// The check of transcripts, one file after another in one process.
#include "dialogue/check_logs.h"

#include <new>

#include "dialogue/faults.h"
#include "dialogue/log_reading.h"
#include "dialogue/program.h"
#include "dialogue/texts.h"
#include "dialogue/transcript_file.h"
#include "dialogue/typed_f.h"
#include "runtime/platform/platform.h"
#include "runtime/services/console.h"
#include "runtime/streams/output.h"

namespace dialogue {

namespace {

namespace platform = rt::platform;

constexpr std::size_t kMaxTranscript = kMaxTranscriptMiB << 20;

enum class Read { ok, cannot, too_large };

// The whole file, up to one byte past the largest transcript; of a
// binary file, what shows it so.
Read read_file(const std::string& path, std::string& bytes) {
    bytes.clear();
    const int fd = platform::open_file(path.c_str());
    if (fd < 0) return Read::cannot;
    char buf[1 << 16];
    Read r = Read::ok;
    for (;;) {
        const platform::Io io = platform::read(fd, buf, sizeof buf);
        if (io.status == platform::Io::end) break;
        if (io.status != platform::Io::ok) {
            r = Read::cannot;
            break;
        }
        bytes.append(buf, io.n);
        if (plainly_binary(bytes)) break;
        if (bytes.size() > kMaxTranscript) {
            r = Read::too_large;
            break;
        }
    }
    platform::close_file(fd);
    if (r != Read::ok) std::string().swap(bytes);
    return r;
}

// What a file's verdict is, and what its line says.
struct Verdict {
    enum Kind { same, differs, unreadable } kind = unreadable;
    std::string line;
};

// The forms found, as the verdict's note says them.
std::string form_note(unsigned forms, Charset charset) {
    std::vector<std::string_view> found;
    if (forms & kByteOrderMark) found.push_back(says::form::kByteOrderMark);
    if (forms & kCrLf) found.push_back(says::form::kCrLf);
    if (forms & kCr) found.push_back(says::form::kCr);
    switch (charset) {
    case Charset::utf8: break;
    case Charset::utf16: found.push_back(says::form::kUtf16); break;
    case Charset::cp850: found.push_back(says::form::kCp850); break;
    case Charset::windows1252: found.push_back(says::form::kWindows1252); break;
    case Charset::latin1: found.push_back(says::form::kLatin1); break;
    case Charset::windows1252_or_latin1: found.push_back(says::form::kWindows1252OrLatin1); break;
    }
    if (forms & kTrailingBlanks) found.push_back(says::form::kTrailingBlanks);
    if (forms & kTabsExpanded) found.push_back(says::form::kTabsExpanded);
    std::string note;
    for (const std::string_view f : found)
        note += (note.empty() ? std::string(says::form::kSaved) : ", ") + std::string(f);
    return note;
}

std::string joined(std::string a, const std::string& b) { return a.empty() ? b : b.empty() ? a : a + "; " + b; }

// Why a file that is no transcript of this program cannot be checked.
std::string reason(const LogFile& log) {
    const Heading& h = log.heading;
    switch (log.kind) {
    case LogFile::Kind::empty: return says::empty_file();
    case LogFile::Kind::binary: return says::binary_file();
    case LogFile::Kind::other_program: return says::other_program(h.program, kProgramName);
    case LogFile::Kind::other_function: return says::other_function(kProgramName, kFunctionText);
    case LogFile::Kind::newer_format:
        return says::newer_format(kProgramName, h.format, h.version, kLogFormat, kVersion);
    case LogFile::Kind::not_a_log:
    case LogFile::Kind::log: break;
    }
    return says::not_a_transcript_of(kProgramName, kVersion, transcript_heading(kProgramName, kVersion, kFunctionText));
}

// Takes the f a log's first line names, where it is one --f can type.
bool use_typed_f_of(const std::string& function) {
    constexpr std::string_view kNamed = "f(x) = ";
    if (function.rfind(kNamed, 0) != 0) return false;
    const std::string text = function.substr(kNamed.size());
    auto r = expr::Expression::compile(text);
    auto* e = std::get_if<expr::Expression>(&r);
    if (!e) return false;
    use_typed_f(std::move(*e), text);
    return true;
}

// The run of a transcript's answers, compared with its text.
struct Replay {
    Difference difference;
    unsigned forms = 0;
};

// The check of the run under way, told what the run writes on standard
// error.
TranscriptCheck* g_checker = nullptr;

// The replay is silent: its lines on standard error (the math errors) are
// compared as part of the transcript.
Replay replay(const std::string& text, RunDialogue run) {
    const std::string answers = log_answers(text);
    rt::read_input_from(answers);
    rt::keep_number_texts(true);
    TranscriptCheck checker(text);
    tell_faults_to(&checker);
    g_checker = &checker;
    rt::err().tap([](std::string_view bytes) { g_checker->error_shown(bytes); }, true);
    try {
        checker.finish(run(&checker, false));
    } catch (const CheckOver&) {
    }
    rt::err().tap(nullptr, false);
    tell_faults_to(nullptr);
    return {checker.difference(), checker.forms()};
}

// One file's verdict; named: whether its line names the program.
Verdict check_one(const std::string& path, RunDialogue run, bool named) {
    std::string bytes;
    const Read r = read_file(path, bytes);
    if (r != Read::ok) {
        const std::string why = r == Read::cannot ? says::no_such_file() : says::too_large_to_check(kMaxTranscriptMiB);
        if (!named && r == Read::cannot) return {Verdict::unreadable, says::cannot_read(kProgramName, path)};
        return {Verdict::unreadable,
                named ? says::checked_unreadable(path, why, "") : says::cannot_check(kProgramName, path, why)};
    }
    // A log made with --f names its f on its first line, and is replayed
    // with that f.  The bytes are kept for a second reading only where
    // that line may name another f than the program's own.
    use_own_f();
    const bool own_f = bytes.substr(0, bytes.find('\n')).find(kFunctionText) != std::string::npos;
    std::string kept = own_f ? std::string() : bytes;
    LogFile log = read_log(std::move(bytes), kProgramName, kFunctionText);
    if (log.kind == LogFile::Kind::other_function && use_typed_f_of(log.heading.function))
        log = read_log(std::move(kept), kProgramName, kFunctionText);
    const Heading& h = log.heading;
    const std::string program =
        !named || h.program.empty()
            ? ""
            : says::checked_program(h.program, h.version, log.kind == LogFile::Kind::log ? kFunctionText : h.function);
    if (log.kind != LogFile::Kind::log)
        return {Verdict::unreadable, named ? says::checked_unreadable(path, reason(log), program)
                                           : says::cannot_check(kProgramName, path, reason(log))};
    const Replay got = replay(log.text, run);
    const bool same_release = h.version == kVersion && h.format == kLogFormat;
    const int older_format = h.format == kLogFormat ? 0 : h.format;
    std::string note = form_note(log.forms | got.forms, log.charset);
    const Difference& d = got.difference;
    if (d.line == 0) {
        if (!same_release) note = joined(note, says::made_with(h.version, older_format));
        return {Verdict::same, says::checked_same(path, note, program)};
    }
    if (!same_release) note = joined(note, says::made_with_other_writing(h.version, older_format, kVersion, d.line));
    return {Verdict::differs, says::checked_differs(path, d.line, note, program, d.expected, d.got)};
}

}  // namespace

int check_logs(const std::vector<std::string>& words, RunDialogue run) {
    std::vector<std::string> paths;
    for (const std::string& w : words)
        for (std::string& p : platform::matching_files(w)) paths.push_back(std::move(p));
    const bool named = paths.size() > 1;
    std::size_t count[3] = {};
    for (const std::string& path : paths) {
        Verdict v;
        // A file too large for the memory there is, is one file that
        // cannot be checked.
        try {
            v = check_one(path, run, named);
        } catch (const std::bad_alloc&) {
            rt::err().tap(nullptr, false);
            tell_faults_to(nullptr);
            v = {Verdict::unreadable, named ? says::checked_unreadable(path, says::no_memory(), "")
                                            : says::cannot_check(kProgramName, path, says::no_memory())};
        }
        ++count[v.kind];
        put(!named && v.kind == Verdict::unreadable ? platform::kStderr : platform::kStdout, v.line);
    }
    if (named)
        put(platform::kStdout, says::checked_count(paths.size(), count[Verdict::same], count[Verdict::differs],
                                                   count[Verdict::unreadable]));
    return count[Verdict::unreadable] ? 2 : count[Verdict::differs] ? 1 : 0;
}

}  // namespace dialogue
