// The seed of the randomised tests: KORVEN_SEED from the environment, or a
// fixed default so a run is repeatable.  Every failure message names it.
#pragma once

#include <cstdint>
#include <cstdlib>

namespace korven_test {

inline std::uint64_t test_seed() {
    const char* s = std::getenv("KORVEN_SEED");
    return s && *s ? std::strtoull(s, nullptr, 0) : 0x6b6f7276656eULL;
}

}  // namespace korven_test

#define KORVEN_SEED_TRACE(seed) \
    SCOPED_TRACE(testing::Message() << "seed " << (seed) << " (rerun with KORVEN_SEED=" << (seed) << ")")
