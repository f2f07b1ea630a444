// The root-finding dialogue, the same in both programs: tabulate f, take a
// bracket and a tolerance, bisect with one table row per step, and give the
// root or report a singularity.  main() hands the command line to the
// launcher (launch.h), which runs the dialogue, watched or not.
#include <cstdint>
#include <type_traits>

#include "dialogue/launch.h"
#include "dialogue/observer.h"
#include "dialogue/texts.h"
#include "functions/function.h"
#include "runtime/numeric/faulting_ext.h"
#include "runtime/services/console.h"
#include "runtime/services/mathlib.h"

using rt::ext;
namespace screen = dialogue::screen;
using rt::to_real;

#ifndef KORVEN_ONE_DIALOGUE
#define KORVEN_ONE_DIALOGUE 0
#endif

namespace {

// f(u)·f(v) in extended, not rounded; f(u) is evaluated first.
ext fun_product(double u, double v) {
    double fu = fun(u);
    double fv = fun(v);
    return ext(fu) * fv;
}

// The midpoint (u + v) / 2: sum and quotient in extended, rounded once, so
// the sum of two large ends does not overflow.
double midpoint(double u, double v) { return to_real((ext(u) + v) / 2); }

// Who watches the run, and whether the screen is written at all (not when
// a transcript is being checked).
dialogue::Observer* g_observers = nullptr;
bool g_screen = true;

// What a printf of a watched run wrote (code page 850 letters, "\n"): the
// one formatting of its numbers, for the screen and every observer.
struct Printed {
    char text[rt::printf_detail::kRowMax];
    std::size_t n = 0;
    std::string_view view() const { return {text, n}; }
};
// An unwatched run keeps nothing of what it printed.
struct NotKept {
    std::string_view view() const { return {}; }
};

// The dialogue's steps, compiled twice: as a run nobody watches, which is
// the dialogue alone, and as a watched one, which tells g_observers what
// it shows and computes.  Its services are these members, so the
// dialogue's text reads the same in both.
template <bool kWatched>
struct Steps {
    using Shown = std::conditional_t<kWatched, Printed, NotKept>;

    // What the observers are told, or nothing.
    template <class Event>
    static void tell(Event event) {
        if constexpr (kWatched)
            if (g_observers) event(*g_observers);
    }

    // The text is formatted once; the observers see it first, so that
    // what a signal would leave in the files holds every text the screen
    // shows.
    template <class... T>
    [[gnu::always_inline]] static Shown printf(rt::format_string<std::type_identity_t<T>...> f, T... args) {
        if constexpr (kWatched) {
            Printed p;
            p.n = rt::sprint(p.text, f, args...);
            if (g_observers) g_observers->shown(p.view());
            if (g_screen) {
                rt::out().text(p.view());
                rt::out().end_call();
            }
            return p;
        } else {
            rt::printf(f, args...);
            return {};
        }
    }

    static void clrscr() {
        tell([](dialogue::Observer& o) { o.cleared(); });
        if (!kWatched || g_screen) rt::clrscr();
    }

    static int scanf(const char* fmt, double* p) {
        const int r = rt::scanf(fmt, p);
        tell([](dialogue::Observer& o) { o.number_typed(rt::last_number_text()); });
        return r;
    }

    static int getche() {
        const int k = rt::getche();
        tell([k](dialogue::Observer& o) { o.key_typed(k); });
        return k;
    }

    static int getch() { return rt::getch(); }

    static int run();
};

template <bool kWatched>
int Steps<kWatched>::run() {
    using dialogue::Observer;
    using rt::tolower;

    // The whole state of a run.  The start values are defined (0), so a
    // first read that stores nothing leaves 0.
    double a = 0, b = 0, c = 0, h = 0, tol = 0, prod_fun = 0;
    std::int16_t i = 0, bandera = 0;
    char corre = 's';

    // Start: title, then the tabulation as often as the answer is "s".
    bandera = 0;
    corre = 's';
    clrscr();
    printf(screen::kTitle);
    while (corre == 's') {
        clrscr();
        printf(screen::kStart);
        scanf("%lf", &a);
        printf(screen::kStep);
        scanf("%lf", &h);
        tell([&](Observer& o) { o.tabulation(a, h); });
        printf(screen::kColumns);
        for (i = 0; i < 10; i++) {
            double x = to_real(ext(i) * h + a);
            tell([&](Observer& o) { o.evaluating(x); });
            double y = fun(x);
            const Shown row = printf(screen::kTabulated, x, y);
            tell([&](Observer& o) { o.tabulated({x, y}, row.view()); });
        }
        printf(screen::kAgain);
        corre = static_cast<char>(tolower(getche()));
    }

    // Bracket: asked until f(a)·f(b) <= 0 and a <= b, with no message on a
    // refused attempt.  When nothing more can ever be read, every later
    // attempt would be the same refusal: the run ends instead of asking for
    // ever.
    for (;;) {
        clrscr();
        printf(screen::kLower);
        int got_a = scanf("%lf", &a);
        printf(screen::kUpper);
        int got_b = scanf("%lf", &b);
        // Refused when f does not change sign, else when the ends are the
        // wrong way round; the second test is made only after the first.
        const bool refused = fun_product(a, b) > 0 || ext(a) > b;
        if (!refused) break;
        if (got_a != 1 && got_b != 1 && rt::input_stuck()) {
            tell([&](Observer& o) { o.quitting(dialogue::ending::kNoBracket); });
            char reason[dialogue::ending::kReasonMax];
            rt::quit(dialogue::ending::kNoBracket, dialogue::ending::stop_reason(rt::input_stop_text(), reason));
        }
    }

    // Tolerance, taken as it is.
    printf(screen::kTolerance);
    scanf("%lf", &tol);

    // Summary and table header.
    clrscr();
    printf(screen::kSummary);
    printf(screen::kInterval, a, b);
    const Shown tolerance = printf(screen::kToleranceIs, tol);
    printf(screen::kHeader);
    printf(screen::kHeaderRest);
    i = 0;
    prod_fun = to_real(fun_product(a, b));
    tell([&](Observer& o) { o.bisection(a, b, tolerance.view()); });

    // Bisection, one row per iteration.  Besides the stop test, the loop
    // ends when the bracket can no longer be halved (its midpoint is one of
    // its ends), which a tolerance that is never met would otherwise turn
    // into an endless run.
    bool more;
    do {
        i = static_cast<std::int16_t>(i + 1);
        c = midpoint(a, b);
        const Shown ends = printf(screen::kRowEnds, i, a, c, b);
        tell([&](Observer& o) { o.row_begun({i, a, c, b}, ends.view()); });
        {
            // f(b), f(c), f(a): the order in which the original program's
            // compiler evaluated the three arguments of this printf (right
            // to left, as it pushed them).  The order shows wherever an
            // evaluation ends the run with a fault or writes a math-error
            // line: the first of them to fault is the one reported, and
            // KORVEN1's error lines come in this order.
            double fb = fun(b);
            double fc = fun(c);
            double fa = fun(a);
            const Shown values = printf(screen::kRowValues, fa, fc, fb);
            const double product = to_real(fun_product(a, b));
            const Shown shown_product = printf(screen::kRowProduct, product);
            tell([&](Observer& o) {
                o.row({i, a, c, b, fa, fc, fb, product, true}, values.view(), shown_product.view());
            });
        }
        if (fun_product(c, a) > 0)
            a = c;
        else
            b = c;
        if (i % 5 == 0) {
            if (ext(rt::fabs(to_real(fun_product(a, b)))) > rt::fabs(prod_fun)) bandera = 1;
        }
        more = ext(rt::fabs(fun(c))) > tol && bandera == 0;
        if (more) {
            const double m = midpoint(a, b);
            if (m == a || m == b) more = false;
        }
    } while (more);

    // Verdict, then one key.
    if (bandera != 0) {
        const Shown verdict = printf(screen::kSingularity);
        tell([&](Observer& o) { o.singularity(verdict.view()); });
    } else {
        const Shown verdict = printf(screen::kRoot, c);
        tell([&](Observer& o) { o.root(c, verdict.view()); });
    }
    getch();
    return 0;
}

// The dialogue, told to watch (or nobody), with the screen written or not.
// A build that compiles only the watched dialogue (KORVEN_ONE_DIALOGUE:
// the page's module, loaded over the network) runs it also when nobody
// watches, and then writes the bytes the other one writes.
int run(dialogue::Observer* observers, bool screen) {
    g_observers = observers;
    g_screen = screen;
#if KORVEN_ONE_DIALOGUE
    return Steps<true>::run();
#else
    return observers ? Steps<true>::run() : Steps<false>::run();
#endif
}

}  // namespace

int main(int argc, char** argv) { return dialogue::launch(argc, argv, run); }
