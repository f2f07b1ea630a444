// Calls of rt::printf and rt::fprintf that must not compile, one for each
// value of KORVEN_CASE; the compiler must stop at the rt::format_error
// function that names the fault.  Case 0 holds calls that do compile, so
// that the others fail for their own reason.  Compiled, never linked, by
// the tests printf_rejects_* (GCC and clang name the function).
#include "runtime/text/printf.h"

void calls(double x, int n, const char* t) {
#if KORVEN_CASE == 0
    rt::printf("\n %2d  % 2.5lf  %s %%", n, x, t);
    rt::fprintf(rt::err(), "%s: %s error\n", t, t);
#elif KORVEN_CASE == 1
    rt::printf("%lf", n);
#elif KORVEN_CASE == 2
    rt::printf("%2d", x);
#elif KORVEN_CASE == 3
    rt::fprintf(rt::err(), "%s", x);
#elif KORVEN_CASE == 4
    rt::printf("% lf % lf", x);
#elif KORVEN_CASE == 5
    rt::printf("% lf", x, x);
#elif KORVEN_CASE == 6
    rt::printf("%10s", t);
#elif KORVEN_CASE == 7
    rt::printf("%x", n);
#elif KORVEN_CASE == 8
    rt::printf("%.20lf", x);
#endif
}
