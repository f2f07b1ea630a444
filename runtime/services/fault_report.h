// How a floating-point fault ends the run of a program: the report on
// standard error and the exit status.  The console installs it as the
// fault handler (numeric/fault.h) when the program starts.
#pragma once

#include "runtime/numeric/fault.h"

namespace rt {

// The kind as the report names it: "Domain", "Divide by 0", "Overflow".
const char* fault_name(Fault f);

// Standard output is flushed (so a redirected transcript keeps every row
// written before the fault), then
//   "Floating point error: <kind>.\r\n"
//   "Abnormal program termination\r\n"
// go to standard error and the process exits with status 3.
[[noreturn]] void report_fault(Fault f);

}  // namespace rt
