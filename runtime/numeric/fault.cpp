// How a floating-point fault ends the run.
#include "runtime/numeric/fault.h"

#include "runtime/platform/platform.h"
#include "runtime/text/printf.h"

namespace rt {

namespace {
FaultWatch g_watch = nullptr;
}  // namespace

void watch_faults(FaultWatch watch) { g_watch = watch; }

void raise_fault(Fault f) {
    if (g_watch) g_watch(f);
    const char* kind = f == Fault::domain ? "Domain" : f == Fault::divide_by_zero ? "Divide by 0" : "Overflow";
    out().flush();
    fprintf(err(), "Floating point error: %s.\n", kind);
    err().raw("Abnormal program termination\r\n");
    err().flush();
    platform::exit_now(3);
}

}  // namespace rt
