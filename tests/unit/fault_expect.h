// The end of a run by a floating-point fault, as a death test sees it.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "transcript.h"

// The statement ends the process with status 3 and exactly the two fault
// lines on standard error (tx::fault: "Floating point error: Domain.\r\n
// Abnormal program termination\r\n").
#define EXPECT_FAULT(statement, kind) \
    EXPECT_EXIT(statement, testing::ExitedWithCode(3), testing::Eq(tx::fault(kind)))
