// The faults of a watched run: a fault that ends the run is told to its
// observers before the runtime reports it; f evaluated for the plot
// alone (probed) is no end of the run, and a fault there only means that
// f has no value at that point.
#pragma once

#include "dialogue/observer.h"

namespace dialogue {

// Tells observers (or nobody: null) of each fault that ends the run.
void tell_faults_to(Observer* observers);

// f at x, false where evaluating it faults: the plot's sampler.
bool probe(double x, double* y);

}  // namespace dialogue
