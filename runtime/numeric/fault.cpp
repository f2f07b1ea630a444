// The fault hook: the one handler, and the call of it.
#include "runtime/numeric/fault.h"

#include <cstdlib>

namespace rt {

namespace {
// Constant-initialised: installed before any dynamic initialisation runs.
constinit FaultHandler g_handler = nullptr;
constinit FaultWatch g_watch = nullptr;
}  // namespace

FaultHandler set_fault_handler(FaultHandler handler) {
    const FaultHandler old = g_handler;
    g_handler = handler;
    return old;
}

void watch_faults(FaultWatch watch) { g_watch = watch; }

void raise_fault(Fault f) {
    if (g_watch != nullptr) g_watch(f);
    if (g_handler != nullptr) g_handler(f);
    std::abort();
}

}  // namespace rt
