// The compute floor of the long session: the work no implementation of the
// dialogue can avoid, and nothing else.  It writes the same bytes as KORVEN1
// given the long session's input, but reads no input and has no printf: the
// starts and spacings are known, each x and f(x) is computed in extended
// with the programs' own f and cosine, each number is written by the
// programs' formatter, the literal texts (new lines already CR LF) are
// copied, and everything goes out with one write at the end.
//
//   compute_floor [TABULATIONS]   default 10000
//
// Tabulation k (from 0) starts at (k mod 1000 - 500) / 10 with the spacing
// 1, 0.5, 0.25, 2 as k mod 4 is 0, 1, 2, 3; then the bracket [20, 21] is
// bisected with the tolerance 0.0001.  bench/run makes the input that gives
// KORVEN1 the same session and checks that the two outputs are the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include <unistd.h>

#include "functions/function.h"
#include "runtime/numeric/faulting_ext.h"
#include "runtime/services/mathlib.h"
#include "runtime/text/format.h"

using rt::ext;
using rt::to_real;

namespace {

// Room for one tabulation: its texts (about 200 bytes) and ten rows of two
// numbers and their separators.
constexpr std::size_t kTabulationBytes = 256 + 10 * (2 * rt::kRealTextMax + 8);
// Room for everything after the tabulations but the bisection rows.
constexpr std::size_t kTailBytes = 1024;
// The most bisection rows: halving a double bracket ends after about 2100
// steps (from 2^1024 down to 2^-1074), when the midpoint is one of the ends.
constexpr int kMaxRows = 2200;
constexpr std::size_t kRowBytes = 16 + 7 * (rt::kRealTextMax + 2);

// The output, written once at the end.
class Text {
public:
    explicit Text(std::size_t room) : p_(new char[room]), n_(0) {}

    template <std::size_t N>
    void put(const char (&s)[N]) {
        std::memcpy(p_.get() + n_, s, N - 1);
        n_ += N - 1;
    }
    void real(double v, bool space, int decimals) { n_ += rt::format_real(p_.get() + n_, v, space, decimals); }
    void integer(long v, int width) { n_ += rt::format_int(p_.get() + n_, v, width); }

    bool write_all() const {
        std::size_t done = 0;
        while (done < n_) {
            ssize_t w = ::write(1, p_.get() + done, n_ - done);
            if (w <= 0) return false;
            done += static_cast<std::size_t>(w);
        }
        return true;
    }

private:
    std::unique_ptr<char[]> p_;
    std::size_t n_;
};

// f(u)·f(v) in extended, f(u) first, as the dialogue computes it.
ext fun_product(double u, double v) {
    double fu = fun(u);
    double fv = fun(v);
    return ext(fu) * fv;
}

void tabulate(Text& t, double a, double h) {
    t.put("\r\n\t Dame el valor inicial  de la tabulaci\xA2n:   ");
    t.put("\r\n\t Dame el valor del espaciamiento:           ");
    t.put("\r\n\t  x \t y");
    for (int i = 0; i < 10; ++i) {
        double x = to_real(ext(i) * h + a);
        double y = fun(x);
        t.put("\r\n\t ");
        t.real(x, true, 6);
        t.put(" \t\t ");
        t.real(y, true, 6);
        t.put(" ");
    }
    t.put("\r\n\t Deseas tabular otra vez (s/n) ");  // the answer is not echoed
}

// The bracket, the tolerance, the bisection table and the verdict.
void bisect(Text& t, double a, double b, double tol) {
    t.put("\r\n\t Dame el valor del limite inferior a = ");
    t.put("\r\n\t Dame el valor del limite superior b = ");
    t.put("\r\n\t Dame el valor de la tolerancia tol =  ");
    t.put("\r\n\r\n\t\t P A R A M E T R O S");
    t.put("\r\n\t Intervalo inicial *** ( ");
    t.real(a, false, 6);
    t.put(", ");
    t.real(b, false, 6);
    t.put(" ) *** ");
    t.put("\r\n\t Tolerancia = ");
    t.real(tol, false, 6);
    t.put("\r\n\r\n  i        a        c        b        ");
    t.put("f(a)     f(c)     f(b)     f(a)*f(b)");
    double prod_fun = to_real(fun_product(a, b));
    double c = 0;
    int i = 0;
    bool bandera = false;
    bool more;
    do {
        ++i;
        c = to_real((ext(a) + b) / 2);
        t.put("\r\n ");
        t.integer(i, 2);
        t.put("  ");
        t.real(a, true, 5);
        t.put("  ");
        t.real(c, true, 5);
        t.put("  ");
        t.real(b, true, 5);
        t.put("  ");
        double fb = fun(b);
        double fc = fun(c);
        double fa = fun(a);
        t.real(fa, true, 5);
        t.put("  ");
        t.real(fc, true, 5);
        t.put("  ");
        t.real(fb, true, 5);
        t.put("  ");
        t.real(to_real(fun_product(a, b)), true, 5);
        if (fun_product(c, a) > 0)
            a = c;
        else
            b = c;
        if (i % 5 == 0 && ext(rt::fabs(to_real(fun_product(a, b)))) > rt::fabs(prod_fun)) bandera = true;
        more = ext(rt::fabs(fun(c))) > tol && !bandera && i < kMaxRows;
        if (more) {
            double m = to_real((ext(a) + b) / 2);
            if (m == a || m == b) more = false;
        }
    } while (more);
    if (bandera) {
        t.put("\r\n\r\n\t\t FUNCI\xE0N  CON  UNA  SINGULARIDAD");
    } else {
        t.put("\r\n\r\n\t La raiz es ");
        t.real(c, false, 6);
        t.put(" ");
    }
}

}  // namespace

int main(int argc, char** argv) {
    long tabulations = argc > 1 ? std::strtol(argv[1], nullptr, 10) : 10000;
    if (tabulations < 1) return 2;
    static const double kSpacings[] = {1, 0.5, 0.25, 2};
    Text t(static_cast<std::size_t>(tabulations) * kTabulationBytes + kTailBytes +
           static_cast<std::size_t>(kMaxRows) * kRowBytes);
    t.put("\r\n\t T A B U L A C I O N ");
    for (long k = 0; k < tabulations; ++k) {
        double a = static_cast<double>(k % 1000 - 500) / 10;
        tabulate(t, a, kSpacings[k % 4]);
    }
    bisect(t, 20, 21, 0.0001);
    return t.write_all() ? 0 : 1;
}
