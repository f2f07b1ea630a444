// How a floating-point fault ends the run of a program: the report on
// standard error and the exit status.  The console installs it as the
// fault handler (numeric/fault.h) when the program starts.
#pragma once

#include <string_view>

#include "runtime/numeric/fault.h"

namespace rt {

// The report's two lines, without their line ends: the fault line, which
// names the kind ("Floating point error: Domain.", "... Divide by 0.",
// "... Overflow."), and the termination line.
std::string_view fault_line(Fault f);
inline constexpr std::string_view kTerminationLine = "Abnormal program termination";

// Standard output is flushed (so a redirected transcript keeps every row
// written before the fault), then
//   "Floating point error: <kind>.\r\n"
//   "Abnormal program termination\r\n"
// go to standard error and the process exits with status 3.
[[noreturn]] void report_fault(Fault f);

}  // namespace rt
