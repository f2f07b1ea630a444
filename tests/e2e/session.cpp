/*
 * Replays one input through the child runner under each pairing of pipe and file, takes the first
 * outcome as the yardstick for the other three, and can then hold that outcome against known
 * bytes. Mismatches are recorded as non-fatal gtest expectations, so the remaining runs and
 * comparisons still happen.
 */
#include "session.h"

#include <algorithm>

#include "byte_diff.h"

namespace e2e {

// The parameter order is what EXPECT_PRED_FORMAT2 calls for: both expression texts, then both
// values.
testing::AssertionResult same_bytes(const char* expected_expr, const char* actual_expr, const std::string& expected,
                                    const std::string& actual) {
    if (expected == actual) return testing::AssertionSuccess();
    const std::size_t at = korven_test::first_difference_at(expected, actual);
    return testing::AssertionFailure() << actual_expr << " differs from " << expected_expr << " at byte " << at
                                       << " (lengths " << actual.size() << " and " << expected.size() << ")\n"
                                       << "  actual:   " << korven_test::around(actual, at) << "\n"
                                       << "  expected: " << korven_test::around(expected, at) << "\n"
                                       << "  whole actual: \"" << escaped(actual) << "\"";
}

Outcome session(const std::string& program, std::string_view input) {
    const Via ways[] = {Via::pipe, Via::file};
    Outcome first;
    bool have_first = false;
    for (Via in : ways) {
        for (Via out : ways) {
            RunOptions options;
            options.in = in;
            options.out = out;
            Outcome r = run(program, input, options);
            const std::string how = std::string("stdin from a ") + (in == Via::pipe ? "pipe" : "file") +
                                    ", stdout to a " + (out == Via::pipe ? "pipe" : "file");
            // Any exit status passes here, 3 as well as 0; a signal, hang, output cap or setup
            // error fails.
            EXPECT_TRUE(r.exited()) << how << ": " << r.how() << "\n  input: \"" << escaped(input) << "\"";
            // Pipe to pipe comes first in the loops, and is kept even if it failed the check
            // above. The continue also keeps the moved-from r out of the comparisons below.
            if (!have_first) {
                first = std::move(r);
                have_first = true;
                continue;
            }
            EXPECT_PRED_FORMAT2(same_bytes, first.out, r.out) << how << ", standard output";
            EXPECT_PRED_FORMAT2(same_bytes, first.err, r.err) << how << ", standard error";
            EXPECT_EQ(first.how(), r.how()) << how;
        }
    }
    return first;
}

void expect_session(const std::string& program, std::string_view input, const Expected& expected) {
    Outcome r = session(program, input);
    // Checking one outcome is enough, as session has already compared the other three with it.
    EXPECT_PRED_FORMAT2(same_bytes, expected.out, r.out) << "standard output";
    EXPECT_PRED_FORMAT2(same_bytes, expected.err, r.err) << "standard error";
    EXPECT_EQ("exit " + std::to_string(expected.status), r.how());
}

}  // namespace e2e
