// The root-finding dialogue, the same in both programs: tabulate f, take a
// bracket and a tolerance, bisect with one table row per step, and give the
// root or report a singularity.
#include <cstdint>

#include "functions/fun.h"
#include "runtime/numeric/ext.h"
#include "runtime/services/console.h"
#include "runtime/services/mathlib.h"
#include "runtime/streams/messages.h"

using rt::ext;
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

}  // namespace

int main() {
    using rt::clrscr, rt::printf, rt::scanf, rt::getch, rt::getche, rt::tolower;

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
        printf("\n\t Dame el valor inicial  de la tabulaci\xA2n:   ");
        scanf("%lf", &a);
        printf("\n\t Dame el valor del espaciamiento:           ");
        scanf("%lf", &h);
        printf("\n\t  x \t y");
        for (i = 0; i < 10; i++) {
            double x = to_real(ext(i) * h + a);
            double y = fun(x);
            printf("\n\t % lf \t\t % lf ", x, y);
        }
        printf("\n\t Deseas tabular otra vez (s/n) ");
        corre = static_cast<char>(tolower(getche()));
    }

    // Bracket: asked until f(a)·f(b) <= 0 and a <= b, with no message on a
    // refused attempt.  When nothing more can ever be read, every later
    // attempt would be the same refusal: the run ends instead of asking for
    // ever.
    for (;;) {
        clrscr();
        printf("\n\t Dame el valor del limite inferior a = ");
        int got_a = scanf("%lf", &a);
        printf("\n\t Dame el valor del limite superior b = ");
        int got_b = scanf("%lf", &b);
        // Refused when f does not change sign, else when the ends are the
        // wrong way round; the second test is made only after the first.
        const bool refused = fun_product(a, b) > 0 || ext(a) > b;
        if (!refused) break;
        if (got_a != 1 && got_b != 1 && rt::input_stuck()) rt::quit(rt::messages::kNoBracket);
    }

    // Tolerance, taken as it is.
    printf("\n\t Dame el valor de la tolerancia tol =  ");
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

    // Bisection, one row per iteration.  Besides the stop test, the loop
    // ends when the bracket can no longer be halved (its midpoint is one of
    // its ends), which a tolerance that is never met would otherwise turn
    // into an endless run.
    bool more;
    do {
        i = static_cast<std::int16_t>(i + 1);
        c = midpoint(a, b);
        printf("\n %2d  % 2.5lf  % 2.5lf  % 2.5lf  ", i, a, c, b);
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
            printf("% 3.5lf  % 3.5lf  % 3.5lf  ", fa, fc, fb);
        }
        printf("% 3.5lf", to_real(fun_product(a, b)));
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
    if (bandera != 0)
        printf("\n\n\t\t FUNCI\xE0N  CON  UNA  SINGULARIDAD");
    else
        printf("\n\n\t La raiz es %lf ", c);
    getch();
    return rt::finish();
}
