// The fault report: the two lines on standard error and status 3.
#include "runtime/services/fault_report.h"

#include "runtime/platform/platform.h"
#include "runtime/text/printf.h"

namespace rt {

std::string_view fault_line(Fault f) {
    switch (f) {
    case Fault::domain: return "Floating point error: Domain.";
    case Fault::divide_by_zero: return "Floating point error: Divide by 0.";
    case Fault::overflow: return "Floating point error: Overflow.";
    }
    // A value that matches no case is reported as an overflow, so the caller still gets a complete
    // line.
    return "Floating point error: Overflow.";
}

void report_fault(Fault f) {
    out().flush();
    err().text(fault_line(f));
    err().text("\n");
    err().end_call();
    err().raw(kTerminationLine);
    // Raw output spells out the CR itself, whereas the fault line's "\n" goes through text.
    err().raw("\r\n");
    err().flush();
    // Must stay last: report_fault is [[noreturn]], and both streams are flushed by now.
    platform::exit_now(3);
}

}  // namespace rt
