// What a run shows and computes, as the dialogue reports it to those who
// watch it: the plot, the transcript, the check of a transcript, each an
// Observer of its own.  Every printed value comes with the text printed for
// it, so no observer formats a number again.  Every call has an empty
// default, so an observer takes only what it needs; with no observer the
// dialogue reports nothing and writes what it always wrote.
#pragma once

#include <new>
#include <string_view>
#include <vector>

#include "plot/run.h"
#include "runtime/numeric/fault.h"

namespace dialogue {

using plot::Point;
using plot::Row;

class Observer {
public:
    virtual ~Observer() = default;

    // The screen: text as the dialogue wrote it (code page 850 letters,
    // "\n" for a new line), and a cleared screen.
    virtual void shown(std::string_view) {}
    virtual void cleared() {}
    // Bytes written to standard error while the run goes on (a math
    // error's line), as they went out (CR LF).
    virtual void error_shown(std::string_view) {}
    // The program is about to wait for the person (told by the console,
    // only where a read may wait: not while input is already buffered).
    virtual void waiting() {}
    // An answer: the text a number read took ("" when it took none), and
    // a key read with echo (getche).
    virtual void number_typed(std::string_view) {}
    virtual void key_typed(int) {}

    // A tabulation from start by step; a point about to be evaluated, and
    // the point with the row printed for it.
    virtual void tabulation(double /*start*/, double /*step*/) {}
    virtual void evaluating(double /*x*/) {}
    virtual void tabulated(const Point&, std::string_view /*printed*/) {}

    // The accepted bracket, and the tolerance as the summary printed it; a
    // row begun (its ends and midpoint printed), then complete (its f
    // values and their product printed); the verdict as printed.
    virtual void bisection(double /*a*/, double /*b*/, std::string_view /*tol_printed*/) {}
    virtual void row_begun(const Row&, std::string_view /*printed*/) {}
    virtual void row(const Row&, std::string_view /*values_printed*/, std::string_view /*product_printed*/) {}
    virtual void root(double /*c*/, std::string_view /*printed*/) {}
    virtual void singularity(std::string_view /*printed*/) {}

    // The run ends here with this message on standard error (status 1),
    // or by this fault (status 3).
    virtual void quitting(std::string_view) {}
    virtual void fault(rt::Fault) {}
    // The run is over with this status: files are written (a message for
    // each that cannot be), a check is made.  Returns the status the
    // program ends with.
    virtual int finish(int status) { return status; }
    // Memory ran out while it was told of the run: it gives up (says so,
    // leaves no half-written file).
    virtual void lost() {}
};

// The observers of a run, told each event in the order they were added.
// One that runs out of memory is told nothing more and gives up when the
// run ends (lost()): the run goes on as if it were not watched by it.
class Observers final : public Observer {
public:
    void add(Observer* o) { list_.push_back({o, false}); }
    bool empty() const { return list_.empty(); }

    void shown(std::string_view t) override {
        each([&](Observer& o) { o.shown(t); });
    }
    void cleared() override {
        each([&](Observer& o) { o.cleared(); });
    }
    void error_shown(std::string_view t) override {
        each([&](Observer& o) { o.error_shown(t); });
    }
    void waiting() override {
        each([&](Observer& o) { o.waiting(); });
    }
    void number_typed(std::string_view t) override {
        each([&](Observer& o) { o.number_typed(t); });
    }
    void key_typed(int k) override {
        each([&](Observer& o) { o.key_typed(k); });
    }
    void tabulation(double start, double step) override {
        each([&](Observer& o) { o.tabulation(start, step); });
    }
    void evaluating(double x) override {
        each([&](Observer& o) { o.evaluating(x); });
    }
    void tabulated(const Point& p, std::string_view printed) override {
        each([&](Observer& o) { o.tabulated(p, printed); });
    }
    void bisection(double a, double b, std::string_view tol) override {
        each([&](Observer& o) { o.bisection(a, b, tol); });
    }
    void row_begun(const Row& r, std::string_view printed) override {
        each([&](Observer& o) { o.row_begun(r, printed); });
    }
    void row(const Row& r, std::string_view values, std::string_view product) override {
        each([&](Observer& o) { o.row(r, values, product); });
    }
    void root(double c, std::string_view printed) override {
        each([&](Observer& o) { o.root(c, printed); });
    }
    void singularity(std::string_view printed) override {
        each([&](Observer& o) { o.singularity(printed); });
    }
    void quitting(std::string_view m) override {
        each([&](Observer& o) { o.quitting(m); });
        give_up_lost();
    }
    void fault(rt::Fault f) override {
        each([&](Observer& o) { o.fault(f); });
        give_up_lost();
    }
    int finish(int status) override {
        for (Slot& s : list_) {
            if (!s.lost) each_one(s, [&](Observer& o) { status = o.finish(status); });
            if (s.lost) s.observer->lost();
        }
        return status;
    }

private:
    // The run ends here (a fault, the end of input): those that ran out of
    // memory give up now.
    void give_up_lost() {
        for (Slot& s : list_)
            if (s.lost) s.observer->lost();
    }

    struct Slot {
        Observer* observer;
        bool lost;
    };
    template <class Event>
    static void each_one(Slot& s, Event event) {
        try {
            event(*s.observer);
        } catch (const std::bad_alloc&) {
            s.lost = true;
        }
    }
    template <class Event>
    void each(Event event) {
        for (Slot& s : list_)
            if (!s.lost) each_one(s, event);
    }

    std::vector<Slot> list_;
};

}  // namespace dialogue
