// The failures of a long loop of checks: the first few are reported in
// full, the rest only counted, so one fault does not flood the log; the
// count is reported when the loop's test ends.
//
//   korven_test::FirstFailures bad;
//   for (...) if (got != want) bad.add(what);   // ADD_FAILURE() for the first 10
//   // at the end of the scope: "37 failures in all" if there were more
#pragma once

#include <gtest/gtest.h>

#include <string>

namespace korven_test {

class FirstFailures {
public:
    static constexpr long kShown = 10;

    FirstFailures() = default;
    FirstFailures(const FirstFailures&) = delete;
    FirstFailures& operator=(const FirstFailures&) = delete;
    ~FirstFailures() {
        if (n_ > kShown) ADD_FAILURE() << n_ << " failures in all, the first " << kShown << " shown";
    }

    void add(const std::string& what) {
        if (++n_ <= kShown) ADD_FAILURE() << what;
    }
    // Enough shown: a loop may stop here.
    bool full() const { return n_ >= kShown; }
    long count() const { return n_; }

private:
    long n_ = 0;
};

}  // namespace korven_test
