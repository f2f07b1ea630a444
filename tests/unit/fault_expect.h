// The end of a run by a floating-point fault, as a death test sees it.
#pragma once

#include <gtest/gtest.h>

#include <string>

namespace korven_test {

// Everything standard error receives from a fault of the given kind.
inline std::string fault_text(const char* kind) {
    return std::string("Floating point error: ") + kind + ".\r\nAbnormal program termination\r\n";
}

}  // namespace korven_test

// The statement ends the process with status 3 and exactly the two fault
// lines on standard error.
#define EXPECT_FAULT(statement, kind) \
    EXPECT_EXIT(statement, testing::ExitedWithCode(3), testing::Eq(korven_test::fault_text(kind)))
