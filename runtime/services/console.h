// Console services as the dialogue calls them: clear the screen, read a
// number, read a key with or without echo, fold a key to lower case, and
// the end of the run.  printf comes from printf.h.
#pragma once

#include <string_view>

#include "runtime/text/printf.h"

namespace rt {

// Clears the terminal and homes the cursor; writes nothing when standard
// output is not a terminal.
void clrscr();

// Reads one number; only "%lf" is supported.  Returns 1 when a number was
// stored, 0 when nothing was, -1 at end of input.
int scanf(std::string_view fmt, double* p);

// One key.  On a terminal it comes straight from the keyboard (no Enter,
// Ctrl-C gives 3, the line input's buffer is not touched).  When standard
// input is not a terminal it is taken from standard input's own stream at
// the position the number reads have reached (CR and LF skipped), and -1
// means input has ended.  getche echoes the key on the terminal.
int getch();
int getche();

// "A" to "Z" become "a" to "z"; other codes are unchanged.
int tolower(int c);

// After a read that stored nothing: input has ended or stopped at a byte
// that can never begin a number, so no later read can store one.
bool input_stuck();

// For a transcript of the run.  While on, each number read keeps the text
// it took from standard input, the blanks before the number left out;
// last_number_text() gives that of the latest read ("" when it took none).
void keep_number_texts(bool on);
std::string_view last_number_text();

// Called each time the program is about to wait for the person (a read of
// standard input, a key from the keyboard), before the output held back
// goes out; null for none.
void on_wait(void (*hook)());

// Standard input becomes this text, which must outlive the run; keys are
// taken from it as from a redirected stream, and no key is echoed.  Called
// before the first read; each call starts again at the new text's start,
// so that one process can run the dialogue once for each of many texts.
void read_input_from(std::string_view text);

// After input_stuck(): the bytes buffered from where reading stopped, or
// none at the end of input.
std::string_view input_stop_text();

// Ends the run with status 1 and a one-line message on standard error,
// standard output flushed first; at a terminal the message begins a line.
// A second line (reason, when not empty) says why: when no number can be
// read any more, the end of input or the byte where reading stopped.
[[noreturn]] void quit(std::string_view message, std::string_view reason);

// The normal end: flushes standard output and returns the exit status, 0
// (a write that failed has ended the run with status 1 already).  At a
// terminal the cursor is left at the start of a line.
int finish();

}  // namespace rt
