// The faults of a watched run.
#include "dialogue/faults.h"

#include "dialogue/typed_f.h"

namespace dialogue {

namespace {

Observer* g_told = nullptr;

// While f is probed, a fault is thrown out of the evaluation as this.
struct NoValue {};
bool g_probing = false;

void on_fault(rt::Fault f) {
    if (g_probing) throw NoValue{};
    if (g_told) g_told->fault(f);
}

}  // namespace

void tell_faults_to(Observer* observers) {
    g_told = observers;
    rt::watch_faults(observers ? on_fault : nullptr);
}

bool probe(double x, double* y) {
    rt::watch_faults(on_fault);
    g_probing = true;
    try {
        *y = run_f(x);
    } catch (NoValue) {
        g_probing = false;
        tell_faults_to(g_told);
        return false;
    }
    g_probing = false;
    tell_faults_to(g_told);
    return true;
}

}  // namespace dialogue
