// The root-finding dialogue, the same in both programs: tabulate f, take a
// bracket and a tolerance, bisect with one table row per step, and give the
// root or report a singularity.  main() hands the command line to the
// launcher (launch.h), which runs the dialogue, watched or not.
#include <cstdint>
#include <type_traits>

#include "dialogue/launch.h"
#include "dialogue/observer.h"
#include "dialogue/prompts.h"
#include "functions/fun.h"
#include "runtime/numeric/ext.h"
#include "runtime/services/console.h"
#include "runtime/services/mathlib.h"

using rt::ext;
namespace prompts = dialogue::prompts;
using rt::to_real;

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

// Who watches the run (null: nobody), and whether the screen is written
// at all (not when a transcript is being checked).
dialogue::Observer* g_watch = nullptr;
bool g_screen = true;

// Tells the watcher the text a printf wrote.  Kept out of line, so a run
// nobody watches pays one test per call.
template <class... T>
[[gnu::noinline]] void tell_shown(rt::format_string<std::type_identity_t<T>...> f, T... args) {
    char text[rt::printf_detail::kRowMax];
    g_watch->shown(std::string_view(text, rt::sprint(text, f, args...)));
}

// printf, and the watcher told.
template <class... T>
[[gnu::always_inline]] inline void printf(rt::format_string<std::type_identity_t<T>...> f, T... args) {
    if (g_screen) rt::printf(f, args...);
    if (g_watch) tell_shown<T...>(f, args...);
}

void clrscr() {
    if (g_screen) rt::clrscr();
    if (g_watch) g_watch->cleared();
}

int scanf(const char* fmt, double* p) {
    if (g_watch) g_watch->waiting();
    const int r = rt::scanf(fmt, p);
    if (g_watch) g_watch->number_typed(rt::last_number_text());
    return r;
}

int getche() {
    if (g_watch) g_watch->waiting();
    const int k = rt::getche();
    if (g_watch) g_watch->key_typed(k);
    return k;
}

int getch() {
    if (g_watch) g_watch->waiting();
    return rt::getch();
}

// The dialogue itself: watch is told what it shows and computes, screen
// says whether it is written.
int run(dialogue::Observer* watch, bool screen) {
    using rt::tolower;
    g_watch = watch;
    g_screen = screen;

    // The whole state of a run.  The start values are defined (0), so a
    // first read that stores nothing leaves 0.
    double a = 0, b = 0, c = 0, h = 0, tol = 0, prod_fun = 0;
    std::int16_t i = 0, bandera = 0;
    char corre = 's';

    // Start: title, then the tabulation as often as the answer is "s".
    bandera = 0;
    corre = 's';
    clrscr();
    printf("\n\t T A B U L A C I O N ");
    while (corre == 's') {
        clrscr();
        printf(prompts::kStart);
        scanf("%lf", &a);
        printf(prompts::kStep);
        scanf("%lf", &h);
        if (g_watch) g_watch->tabulation(a, h);
        printf("\n\t  x \t y");
        for (i = 0; i < 10; i++) {
            double x = to_real(ext(i) * h + a);
            if (g_watch) g_watch->evaluating(x);
            double y = fun(x);
            if (g_watch) g_watch->tabulated(x, y);
            printf("\n\t % lf \t\t % lf ", x, y);
        }
        printf(prompts::kAgain);
        corre = static_cast<char>(tolower(getche()));
    }

    // Bracket: asked until f(a)·f(b) <= 0 and a <= b, with no message on a
    // refused attempt.  When nothing more can ever be read, every later
    // attempt would be the same refusal: the run ends instead of asking for
    // ever.
    for (;;) {
        clrscr();
        printf(prompts::kLower);
        int got_a = scanf("%lf", &a);
        printf(prompts::kUpper);
        int got_b = scanf("%lf", &b);
        // Refused when f does not change sign, else when the ends are the
        // wrong way round; the second test is made only after the first.
        const bool refused = fun_product(a, b) > 0 || ext(a) > b;
        if (!refused) break;
        if (got_a != 1 && got_b != 1 && rt::input_stuck()) {
            constexpr const char* kStuck = "Entrada agotada o bloqueada: no se puede leer el intervalo.";
            if (g_watch) g_watch->quitting(kStuck);
            rt::quit(kStuck);
        }
    }

    // Tolerance, taken as it is.
    printf(prompts::kTolerance);
    scanf("%lf", &tol);

    // Summary and table header.
    clrscr();
    printf("\n\n\t\t P A R A M E T R O S");
    printf("\n\t Intervalo inicial *** ( %lf, %lf ) *** ", a, b);
    printf("\n\t Tolerancia = %lf", tol);
    printf("\n\n  i        a        c        b        ");
    printf("f(a)     f(c)     f(b)     f(a)*f(b)");
    i = 0;
    prod_fun = to_real(fun_product(a, b));
    if (g_watch) g_watch->bisection(a, b, tol);

    // Bisection, one row per iteration.  Besides the stop test, the loop
    // ends when the bracket can no longer be halved (its midpoint is one of
    // its ends), which a tolerance that is never met would otherwise turn
    // into an endless run.
    bool more;
    do {
        i = static_cast<std::int16_t>(i + 1);
        c = midpoint(a, b);
        printf("\n %2d  % 2.5lf  % 2.5lf  % 2.5lf  ", i, a, c, b);
        if (g_watch) g_watch->row_begun(i, a, c, b);
        {
            double fb = fun(b);
            double fc = fun(c);
            double fa = fun(a);
            printf("% 3.5lf  % 3.5lf  % 3.5lf  ", fa, fc, fb);
            const double product = to_real(fun_product(a, b));
            printf("% 3.5lf", product);
            if (g_watch) g_watch->row({i, a, c, b, fa, fc, fb, product});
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
        printf("\n\n\t\t FUNCI\xE0N  CON  UNA  SINGULARIDAD");
        if (g_watch) g_watch->singularity();
    } else {
        printf("\n\n\t La raiz es %lf ", c);
        if (g_watch) g_watch->root(c);
    }
    getch();
    return 0;
}

}  // namespace

int main(int argc, char** argv) { return dialogue::launch(argc, argv, run); }
