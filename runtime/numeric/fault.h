// Floating-point faults: the kinds this program can raise, and the hook
// through which a fault ends the run.  What a fault writes is the business
// of the layer above (services/fault_report.h), which installs its handler.
#pragma once

namespace rt {

// Fault codes as the classic coprocessor runtime numbers them; only these
// three are ever unmasked and reachable.
enum class Fault { domain = 1, divide_by_zero = 3, overflow = 4 };

// What raise_fault calls.  It must not return: it ends the process, or
// leaves by an exception (as the fuzzers' handler does).
using FaultHandler = void (*)(Fault);

// Installs the handler and returns the one it replaces (nullptr at first).
FaultHandler set_fault_handler(FaultHandler handler);

// Hands the fault to the installed handler.  With none installed, or if it
// returns, the process aborts.
[[noreturn]] void raise_fault(Fault f);

// Called first when a fault ends the run, before the report; it may end
// the process itself or throw.  One at a time (null: none).
using FaultWatch = void (*)(Fault f);
void watch_faults(FaultWatch watch);

}  // namespace rt
