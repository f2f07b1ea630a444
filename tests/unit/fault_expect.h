// What the unit tests see of the runtime's standard error: the end of a run
// by a floating-point fault as a death test sees it, and the lines a
// test captures while the process goes on.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "runtime/services/fault_report.h"
#include "transcript.h"

// The programs' console installs the fault report; a test of the runtime
// below the console installs it here.
inline const bool kFaultReportInstalled = (rt::set_fault_handler(rt::report_fault), true);

// The text GoogleTest hands a test for bytes written to standard error.
// On Windows it reads them back in text mode, both in a death test and from
// CaptureStderr(), so each CR LF the runtime wrote shows there as LF
// ("f: DOMAIN error\r\n" -> "f: DOMAIN error\n"); elsewhere it is the bytes
// themselves.  The bytes on the stream are checked exactly by the
// end-to-end suites, through the programs.
inline std::string as_captured(std::string_view written) {
#ifdef _WIN32
    std::string shown;
    for (std::size_t i = 0; i < written.size(); ++i) {
        if (written[i] == '\r' && i + 1 < written.size() && written[i + 1] == '\n') continue;
        shown += written[i];
    }
    return shown;
#else
    return std::string(written);
#endif
}

// The statement ends the process with status 3 and exactly the two fault
// lines on standard error (tx::fault: "Floating point error: Domain.\r\n
// Abnormal program termination\r\n").
#define EXPECT_FAULT(statement, kind) \
    EXPECT_EXIT(statement, testing::ExitedWithCode(3), testing::Eq(as_captured(tx::fault(kind))))
