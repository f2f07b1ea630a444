// Fuzz target: a double's bits, the blank flag and the decimals, formatted
// and compared with the exact decimal reference.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "reference.h"
#include "runtime/text/format.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 8) return 0;
    double v;
    std::memcpy(&v, data, sizeof v);
    const bool space = size > 8 && (data[8] & 1) != 0;
    // Mostly the dialogue's five and six decimals, sometimes 1 to the most.
    int decimals = size > 8 && (data[8] & 2) != 0 ? 5 : 6;
    if (size > 9) decimals = 1 + data[9] % rt::kMaxDecimals;
    char buf[rt::kRealTextMax];
    const std::string got(buf, rt::format_real(buf, v, space, decimals));
    const std::string want = ref::format_real(v, space, decimals);
    if (got != want) {
        std::fprintf(stderr, "format mismatch: %a space=%d decimals=%d\n  got  %s\n  want %s\n", v, space, decimals,
                     got.c_str(), want.c_str());
        std::abort();
    }
    return 0;
}
