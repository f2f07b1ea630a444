// The seed of the randomised tests: KORVEN_SEED from the environment (any
// base strtoull reads: "42", "0x2a"), or the test's fixed default so a run
// is repeatable.  Every failure message names it.
#pragma once

#include <cstdint>

#include "env_count.h"

namespace korven_test {

inline constexpr std::uint64_t kDefaultSeed = 0x6b6f7276656eULL;

inline std::uint64_t test_seed(std::uint64_t fallback = kDefaultSeed) { return env_count("KORVEN_SEED", fallback); }

}  // namespace korven_test

#define KORVEN_SEED_TRACE(seed) \
    SCOPED_TRACE(testing::Message() << "seed " << (seed) << " (rerun with KORVEN_SEED=" << (seed) << ")")
