// Fuzz target: any bytes as standard input, read with "%lf" until nothing
// more can be read, each read compared with the reference lexer and value,
// and keys taken where a read is blocked.  The input's first ten bytes are
// also a mantissa and an exponent for the decimal conversion, whose quick
// way must agree with its exact way.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "reference.h"
#include "runtime/numeric/decimal_to_x80.h"
#include "runtime/numeric/fault.h"
#include "runtime/streams/input.h"
#include "runtime/text/scan.h"

namespace {

struct FaultRaised {
    rt::Fault kind;
};

// Here a fault does not end the process: the reader's call of the Overflow
// fault is caught and checked against the reference.
[[noreturn]] void throw_fault(rt::Fault f) { throw FaultRaised{f}; }
[[maybe_unused]] const bool kFaultThrows = (rt::set_fault_handler(throw_fault), true);

[[noreturn]] void mismatch(std::size_t step, const char* what, double got, double want) {
    std::fprintf(stderr, "reader mismatch at step %zu: %s (got %a, want %a)\n", step, what, got, want);
    std::abort();
}

// m from the first eight bytes, k from the next two (within the reach of
// every exponent the reader can produce, and a little beyond).
void check_conversion(const std::uint8_t* data, std::size_t size) {
    if (size < 10) return;
    std::uint64_t m;
    std::int16_t k;
    std::memcpy(&m, data, sizeof m);
    std::memcpy(&k, data + 8, sizeof k);
    const long e = k % 5000;
    const rt::X80 exact = rt::detail::decimal_to_x80_exact(false, m, e);
    for (const rt::X80 quick : {rt::decimal_to_x80(false, m, e), rt::detail::decimal_to_x80_wide(false, m, e)}) {
        if (quick != exact) {
            std::fprintf(stderr, "conversion of %llue%ld: quick %016llx:%04x, exact %016llx:%04x\n",
                         static_cast<unsigned long long>(m), e, static_cast<unsigned long long>(quick.mant),
                         quick.sign_exp, static_cast<unsigned long long>(exact.mant), exact.sign_exp);
            std::abort();
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    check_conversion(data, size);
    const std::string text(reinterpret_cast<const char*>(data), size);
    rt::Input in(text);
    ref::Stream want(text);
    // Every read either stores a number, uses up at least one byte, or is
    // blocked or at the end (then a key takes one byte); so this many steps
    // always reach the end.
    const std::size_t limit = 4 * size + 8;
    for (std::size_t step = 0; step < limit; ++step) {
        const ref::Read r = want.scan_real();
        double v = 12345.25;
        int ret;
        try {
            ret = rt::scan_real(in, &v);
        } catch (const FaultRaised& f) {
            if (!r.overflow || f.kind != rt::Fault::overflow) mismatch(step, "unexpected fault", 0, r.value);
            return 0;  // the run would end here
        }
        if (r.overflow) mismatch(step, "no Overflow fault", v, 0);
        if (ret != r.ret) mismatch(step, ret == 1 ? "stored" : ret == 0 ? "stored nothing" : "end", v, r.value);
        if (!ref::same_double(v, r.ret == 1 ? r.value : 12345.25)) mismatch(step, "value", v, r.value);
        if (ret == 1) continue;
        const bool stuck = rt::scan_stuck(in);
        if (stuck != want.stuck()) mismatch(step, stuck ? "stuck" : "not stuck", v, r.value);
        if (ret == -1) return 0;
        if (stuck) {
            const int key = rt::stream_key(in);
            if (key != want.key()) mismatch(step, "key", key, 0);
            if (key == -1) return 0;
        }
    }
    std::fprintf(stderr, "reader made no progress in %zu steps\n", limit);
    std::abort();
}
