// A count the environment may set for a test (KORVEN_SOFT_EXT_PAIRS,
// KORVEN_COS_ARGS, ...), in any base strtoull reads ("1000", "0x10"), or
// the test's default.
#pragma once

#include <cstdint>
#include <cstdlib>

namespace korven_test {

inline std::uint64_t env_count(const char* name, std::uint64_t fallback) {
    const char* s = std::getenv(name);
    return s && *s ? std::strtoull(s, nullptr, 0) : fallback;
}

}  // namespace korven_test
