// The fault report: the two lines on standard error and status 3.
#include "runtime/services/fault_report.h"

#include "runtime/platform/platform.h"
#include "runtime/text/printf.h"

namespace rt {

const char* fault_name(Fault f) {
    switch (f) {
    case Fault::domain: return "Domain";
    case Fault::divide_by_zero: return "Divide by 0";
    case Fault::overflow: return "Overflow";
    }
    return "Overflow";
}

void report_fault(Fault f) {
    out().flush();
    fprintf(err(), "Floating point error: %s.\n", fault_name(f));
    err().raw("Abnormal program termination\r\n");
    err().flush();
    platform::exit_now(3);
}

}  // namespace rt
