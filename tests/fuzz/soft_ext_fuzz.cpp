// Fuzz target: two extended values as their ten bytes each, put through
// every operation of the software extended arithmetic and through the x87
// itself (long double on x86-64, under the masked control word the process
// starts with), and compared bit for bit: the four operations, the three
// comparisons, the rounding of each operand to a double, and the widening
// of the first eight bytes read as a double.  Elsewhere it checks nothing.
#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "runtime/numeric/faulting_ext.h"
#include "runtime/numeric/soft_ext.h"

namespace {

namespace soft = rt::soft;
using rt::X80;

X80 read_x80(const std::uint8_t* p) {
    X80 b{};
    std::memcpy(&b.mant, p, sizeof b.mant);
    std::memcpy(&b.sign_exp, p + sizeof b.mant, sizeof b.sign_exp);
    return b;
}

#if KORVEN_LDBL_IS_X87 && defined(__x86_64__)
long double to_ld(X80 b) { return rt::long_double_of(b); }
X80 from_ld(long double x) { return rt::x80_of(x); }

[[noreturn]] void mismatch(const char* what, X80 x, X80 y, X80 want, X80 got) {
    std::fprintf(stderr, "soft ext mismatch: %04x:%016llx %s %04x:%016llx\n  x87  %04x:%016llx\n  soft %04x:%016llx\n",
                 x.sign_exp, static_cast<unsigned long long>(x.mant), what, y.sign_exp,
                 static_cast<unsigned long long>(y.mant), want.sign_exp, static_cast<unsigned long long>(want.mant),
                 got.sign_exp, static_cast<unsigned long long>(got.mant));
    std::abort();
}

void check(const char* what, X80 x, X80 y, long double want, X80 got) {
    if (from_ld(want) != got) mismatch(what, x, y, from_ld(want), got);
}

void check_flag(const char* what, X80 x, X80 y, bool want, bool got) {
    if (want != got) mismatch(what, x, y, {want, 0}, {got, 0});
}

void check_double(X80 x) {
    const volatile double want = static_cast<double>(to_ld(x));
    const double got = soft::to_double(x);
    const auto w = std::bit_cast<std::uint64_t>(static_cast<double>(want)), g = std::bit_cast<std::uint64_t>(got);
    if (w != g) mismatch("to double", x, x, {w, 0}, {g, 0});
}

void compare_all(X80 x, X80 y) {
    const volatile long double lx = to_ld(x), ly = to_ld(y);
    check("+", x, y, lx + ly, soft::add(x, y));
    check("-", x, y, lx - ly, soft::sub(x, y));
    check("*", x, y, lx * ly, soft::mul(x, y));
    check("/", x, y, lx / ly, soft::div(x, y));
    check_flag(">", x, y, lx > ly, soft::greater(x, y));
    check_flag("<", x, y, lx < ly, soft::less(x, y));
    check_flag("==", x, y, lx == ly, soft::equal(x, y));
    check_double(x);
    check_double(y);
}

void compare_widening(const std::uint8_t* p) {
    double d;
    std::memcpy(&d, p, sizeof d);
    const volatile double vd = d;
    const X80 want = from_ld(static_cast<long double>(vd)), got = soft::from_double(d);
    if (want != got) mismatch("from double", got, got, want, got);
}
#else
void compare_all(X80 x, X80 y) {
    (void)soft::add(x, y), (void)soft::sub(x, y), (void)soft::mul(x, y), (void)soft::div(x, y);
    (void)soft::compare(x, y), (void)soft::to_double(x);
}
void compare_widening(const std::uint8_t* p) {
    double d;
    std::memcpy(&d, p, sizeof d);
    (void)soft::from_double(d);
}
#endif

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 20) return 0;
    compare_all(read_x80(data), read_x80(data + 10));
    compare_widening(data);
    return 0;
}
