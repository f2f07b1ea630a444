// Floating-point faults: the kinds this program can raise and how a fault
// ends the run.
#pragma once

namespace rt {

// Fault codes as the classic coprocessor runtime numbers them; only these
// three are ever unmasked and reachable.
enum class Fault { domain = 1, divide_by_zero = 3, overflow = 4 };

// Ends the run after a floating-point fault: standard output is flushed (so
// a redirected transcript keeps every row written before the fault), then
//   "Floating point error: <kind>.\r\n"
//   "Abnormal program termination\r\n"
// go to standard error and the process exits with status 3.
[[noreturn]] void raise_fault(Fault f);

// Called first when a fault ends the run, before the report; it may end
// the process itself or throw.  One at a time (null: none).
using FaultWatch = void (*)(Fault f);
void watch_faults(FaultWatch watch);

}  // namespace rt
