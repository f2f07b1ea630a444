// Whole sessions of the programs through pipes and files, and a byte
// comparison that says where two transcripts part.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "run.h"

namespace e2e {

// Where two byte strings first differ, with the bytes around that place.
testing::AssertionResult same_bytes(const char* expected_expr, const char* actual_expr, const std::string& expected,
                                    const std::string& actual);

// Runs program on input four ways: standard input from a pipe and from a
// file, standard output to a pipe and to a file.  All four must give the
// same standard output, standard error and ending (a failure is recorded
// otherwise); returns the pipe-to-pipe outcome.
Outcome session(const std::string& program, std::string_view input);

struct Expected {
    std::string out;
    std::string err;
    int status;
};

// A session whose standard output, standard error and exit status are all
// known to the byte.
void expect_session(const std::string& program, std::string_view input, const Expected& expected);

}  // namespace e2e
