// f(x) = 1/(x - 2), the function of KORVEN.  It has no root, but changes
// sign across its pole at x = 2, where the division faults.
#include "function.h"
#include "runtime/numeric/faulting_ext.h"

double fun(double x) {
    double y = rt::to_real(rt::ext(1) / (rt::ext(x) - 2.0f));
    return y;
}
