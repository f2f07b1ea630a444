// The transcript of a run, and the answers read back out of one.
#include "dialogue/transcript.h"

#include "dialogue/texts.h"
#include "runtime/streams/output.h"

namespace dialogue {

std::string utf8_of_cp850(std::string_view cp850) {
    std::string r;
    append_utf8_of_cp850(r, cp850);
    return r;
}

// Appends to what the string already holds. For "tabulaci\xA2n" it copies "tabulaci", looks up
// 0xA2, and then copies "n". A byte for which the lookup gives nothing is kept as it is.
void append_utf8_of_cp850(std::string& to, std::string_view cp850) {
    // Runs of ASCII go over as they are; only the letters are looked up.
    const char* p = cp850.data();
    const char* const end = p + cp850.size();
    while (p < end) {
        const char* q = p;
        while (q < end && static_cast<unsigned char>(*q) < 0x80) ++q;
        to.append(p, q);
        if (q == end) break;
        const std::string_view letter = rt::cp850_letter(static_cast<unsigned char>(*q), rt::platform::Charset::utf8);
        if (letter.empty())
            to += *q;
        else
            to += letter;
        p = q + 1;
    }
}

namespace {

// The line from pos to its end (without the "\n"); pos moves past it.
std::string_view next_line(std::string_view s, std::size_t& pos) {
    // After a line without "\n", pos becomes size + 1, while pos equal to size still means one
    // more, empty line: "a\n" gives "a" and then "". Callers therefore loop while pos <= size, and
    // must not call beyond that, where substr would throw.
    const std::size_t end = s.find('\n', pos);
    const std::size_t stop = end == std::string_view::npos ? s.size() : end;
    const std::string_view line = s.substr(pos, stop - pos);
    pos = end == std::string_view::npos ? s.size() + 1 : end + 1;
    return line;
}

// The part of a line after a prompt (its text without the leading "\n"),
// if the line begins with it.
bool after_prompt(std::string_view line, const char* prompt, std::string_view& rest) {
    // Transcripts are UTF-8 and the prompts code page 850, so the prompt is converted before
    // comparing. The blanks at its end count as part of it, and rest is set only on a match.
    const std::string p = utf8_of_cp850(prompt + 1);
    if (line.substr(0, p.size()) != p) return false;
    rest = line.substr(p.size());
    return true;
}

}  // namespace

Transcript::Transcript(std::string_view heading) : text_(heading) { text_ += '\n'; }

void Transcript::shown(std::string_view cp850) { append_utf8_of_cp850(text_, cp850); }

// Adds nothing when the line is already ended, so calling it twice leaves no blank line.
void Transcript::end_line() {
    if (!text_.empty() && text_.back() != '\n') text_ += '\n';
}

void Transcript::cleared() {
    end_line();
    text_ += '\f';
}

void Transcript::number_typed(std::string_view taken) {
    text_ += taken;
    text_ += '\n';
}

// A key that shows nothing leaves the line ending at the prompt, which answers_of() reads back as
// Escape.
void Transcript::key_typed(int key) {
    if (key >= 0x20 && key < 0x7F) text_ += static_cast<char>(key);
}

void Transcript::message(std::string_view text) {
    text_ += text;
    text_ += '\n';
}

void Transcript::ended() { end_line(); }

// Has no line end; the Transcript constructor adds it.
std::string transcript_heading(std::string_view program, std::string_view version, std::string_view function) {
    std::string h(program);
    h += ' ';
    h += version;
    h += " (formato de registro " + std::to_string(kLogFormat) + "): ";
    h += function;
    return h;
}

// Undoes number_typed() and key_typed(). No number prompt is the beginning of another, so a line
// matches at most one. Numbers get a "\n" for the Enter, but keys get none, since they are typed
// without it.
std::string answers_of(std::string_view transcript) {
    std::string in;
    for (std::size_t pos = 0; pos <= transcript.size();) {
        const std::string_view line = next_line(transcript, pos);
        std::string_view rest;
        for (const char* p : screen::kNumbered)
            if (after_prompt(line, p, rest)) {
                in += rest;
                in += '\n';
            }
        if (after_prompt(line, screen::kKeyed, rest)) in += rest.empty() ? std::string_view("\x1b") : rest;
    }
    return in;
}

Difference first_difference(std::string_view expected, std::string_view got) {
    std::size_t pe = 0, pg = 0;
    for (std::size_t n = 1; pe <= expected.size() || pg <= got.size(); ++n) {
        const bool more_e = pe <= expected.size(), more_g = pg <= got.size();
        const std::string_view e = more_e ? next_line(expected, pe) : std::string_view();
        const std::string_view g = more_g ? next_line(got, pg) : std::string_view();
        if (more_e != more_g || e != g)
            return {n, std::string(more_e ? e : says::kNoLine), std::string(more_g ? g : says::kNoLine)};
    }
    return {};
}

}  // namespace dialogue
