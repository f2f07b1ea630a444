// What a run shows and computes, as the dialogue reports it to whoever
// watches it (the plot, the transcript).  Every call has an empty default,
// so a watcher takes only what it needs; with no watcher the dialogue
// reports nothing and writes what it always wrote.
#pragma once

#include <string_view>

#include "runtime/numeric/fault.h"

namespace dialogue {

// One bisection row, as the table prints it.
struct Row {
    int i;
    double a, c, b;
    double fa, fc, fb;
    double product;  // f(a)·f(b), rounded as printed
};

class Observer {
public:
    virtual ~Observer() = default;

    // The screen: text as the dialogue wrote it (code page 850 letters,
    // "\n" for a new line), and a cleared screen.
    virtual void shown(std::string_view) {}
    virtual void cleared() {}
    // The program is about to wait for the person.
    virtual void waiting() {}
    // An answer: the text a number read took ("" when it took none), and
    // a key read with echo (getche).
    virtual void number_typed(std::string_view) {}
    virtual void key_typed(int) {}

    // A tabulation from start by step; a point about to be evaluated, and
    // its value.
    virtual void tabulation(double /*start*/, double /*step*/) {}
    virtual void evaluating(double /*x*/) {}
    virtual void tabulated(double /*x*/, double /*y*/) {}

    // The accepted bracket and tolerance; a row begun (its ends and
    // midpoint written), a row complete; the verdict.
    virtual void bisection(double /*a*/, double /*b*/, double /*tol*/) {}
    virtual void row_begun(int /*i*/, double /*a*/, double /*c*/, double /*b*/) {}
    virtual void row(const Row&) {}
    virtual void root(double /*c*/) {}
    virtual void singularity() {}

    // The run ends here with this message on standard error, or by this
    // fault (told by the launcher, which watches the runtime's faults).
    virtual void quitting(std::string_view) {}
    virtual void fault(rt::Fault) {}
};

}  // namespace dialogue
