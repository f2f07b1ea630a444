// The transcript of a run (--log): the screen as the person saw it, in
// UTF-8 with "\n" line ends, the answers where the terminal showed them,
// a form feed where the screen was cleared, after a first line naming the
// program, its version and f.  And the way back (--check): the answers
// read out of a transcript, and where two transcripts part.  Pure.
#pragma once

#include <string>
#include <string_view>

namespace dialogue {

class Transcript {
public:
    explicit Transcript(std::string_view heading);

    // Text the dialogue wrote (code page 850 letters, "\n").
    void shown(std::string_view cp850);
    // The screen was cleared: a form feed on a line of its own.
    void cleared();
    // A number line typed: the text the read took, then the Enter.
    void number_typed(std::string_view taken);
    // A key read with echo: printable keys show, others show nothing.
    void key_typed(int key);
    // A message on standard error that begins a line (a fault, the end of
    // input), and the end of the run: the last line is ended.
    void message(std::string_view text);
    void ended();

    const std::string& text() const { return text_; }
    // The first n bytes of the text, written elsewhere, are kept no more.
    void drop_front(std::size_t n) { text_.erase(0, n); }

private:
    void end_line();
    std::string text_;
};

// Code page 850 text (the dialogue's) as UTF-8, made or appended.
std::string utf8_of_cp850(std::string_view cp850);
void append_utf8_of_cp850(std::string& to, std::string_view cp850);

// The format of the transcripts this program writes, named in their first
// line apart from the program's version: how a transcript is read, which a
// release changes only when the way back to the answers changes.  Format 1
// is the first line without it ("KORVEN1 1.0.0: f(x) = ...").
inline constexpr int kLogFormat = 2;

// The first line of a transcript of this program:
// "KORVEN1 1.0.0 (formato de registro 2): f(x) = ...".
std::string transcript_heading(std::string_view program, std::string_view version, std::string_view function);

// The answers of a transcript as standard input would give them: each
// number line after a number prompt, each key after the repeat question
// (Escape for a key that showed nothing).
std::string answers_of(std::string_view transcript);

// The first line where two texts differ (1-based), and those lines; 0 when
// they are the same.
struct Difference {
    std::size_t line = 0;
    std::string expected, got;
};
Difference first_difference(std::string_view expected, std::string_view got);

}  // namespace dialogue
