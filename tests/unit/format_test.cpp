// The number formatter and the formatted writer.
#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <csignal>
#include <limits>
#include <string>

#ifndef _WIN32
#include <fcntl.h>
#include <unistd.h>
#endif

#include "runtime/text/format.h"
#include "runtime/text/printf.h"

namespace {

std::string real_text(double v, bool space, int decimals) {
    char buf[rt::kRealTextMax];
    std::size_t n = rt::format_real(buf, v, space, decimals);
    return std::string(buf, n);
}

const double kInf = std::numeric_limits<double>::infinity();
const double kNan = std::numeric_limits<double>::quiet_NaN();
double up(double x) { return std::nextafter(x, kInf); }
double down(double x) { return std::nextafter(x, -kInf); }

struct RealCase {
    double v;
    bool space;
    int decimals;
    const char* text;
};

// Every rule of the real form, one case a line.
const RealCase kRealCases[] = {
    // The value is rounded to 18 significant digits first, then to the
    // decimals, ties away from zero both times.
    {20.140625, false, 5, "20.14063"},  // exact tie at the 6th decimal
    {1.984375, false, 5, "1.98438"},
    {-20.140625, true, 5, "-20.14063"},  // away from zero, not up
    {20.146484375, false, 6, "20.146484"},
    {20.5, true, 5, " 20.50000"},
    {0.166531, true, 6, " 0.166531"},
    {-0.199993, true, 6, "-0.199993"},
    {-0.0333, true, 5, "-0.03330"},
    // 19 significant digits ending in 5: the first rounding goes up,
    // and only then the second one sees its digits.
    {1125899906842623.625, false, 6, "1125899906842623.630000"},
    // Digits after the 18th are written as zeros.
    {1e30, false, 6, "1000000000000000020000000000000.000000"},
    {123456789012345678901234567890.0, false, 6, "123456789012345678000000000000.000000"},
    {1e39, false, 6, "999999999999999940000000000000000000000.000000"},
    {1e20, false, 6, "100000000000000000000.000000"},
    // 18 digits shown (the double is 123456789012.3456726...), and 19,
    // the last a zero (1234567890123.456787... to 18 digits).
    {123456789012.345678, false, 6, "123456789012.345673"},
    {1234567890123.45678, false, 6, "1234567890123.456790"},
    // Carries through every place into a new one.
    {up(9.9999995), false, 6, "10.000000"},
    {up(999999.9999995), false, 6, "1000000.000000"},
    {9.999995, false, 5, "10.00000"},
    {up(0.0000005), false, 6, "0.000001"},
    {0.0000015, false, 6, "0.000002"},
    // The doubles nearest 9.9999995 and 5e-7 lie below the half: even
    // at 18 digits (9.99999949999999949, 4.99999999999999977e-7) they
    // round down.
    {9.9999995, false, 6, "9.999999"},
    {999999.9999995, false, 6, "999999.999999"},
    {0.0000005, false, 6, "0.000000"},
    {2.5e-7, false, 6, "0.000000"},
    // Zeros and values that round to zero keep their sign.
    {0.0, false, 6, "0.000000"},
    {0.0, true, 6, " 0.000000"},
    {-0.0, false, 6, "-0.000000"},
    {-0.0, true, 6, "-0.000000"},
    {1e-7, true, 6, " 0.000000"},
    {-1e-7, true, 6, "-0.000000"},
    {-1e-7, false, 5, "-0.00000"},
    {1e-300, false, 17, "0.00000000000000000"},
    // Subnormals and the smallest normal.
    {5e-324, false, 6, "0.000000"},
    {-5e-324, true, 6, "-0.000000"},
    {DBL_MIN, true, 5, " 0.00000"},
    {DBL_MIN / 3, false, 6, "0.000000"},
    // From magnitude 1e40 every format writes one digit, ".", 39 digits
    // and the exponent; just below it stays fixed point with 40 integer
    // digits.
    {1e40, false, 6, "1.000000000000000030000000000000000000000e+40"},
    {1e40, false, 5, "1.000000000000000030000000000000000000000e+40"},
    {1e40, true, 5, " 1.000000000000000030000000000000000000000e+40"},
    {-1e40, true, 6, "-1.000000000000000030000000000000000000000e+40"},
    {down(1e40), false, 6, "9999999999999999090000000000000000000000.000000"},
    {down(1e40), true, 5, " 9999999999999999090000000000000000000000.00000"},
    {-down(1e40), true, 5, "-9999999999999999090000000000000000000000.00000"},
    {1e300, false, 6, "1.000000000000000050000000000000000000000e+300"},
    {1e300, true, 5, " 1.000000000000000050000000000000000000000e+300"},
    {1e100, false, 6, "1.000000000000000020000000000000000000000e+100"},
    {DBL_MAX, false, 6, "1.797693134862315710000000000000000000000e+308"},
    {-DBL_MAX, true, 5, "-1.797693134862315710000000000000000000000e+308"},
    // Infinities and NaNs by their sign bit; the blank goes before every
    // text that does not begin with "-".
    {kInf, false, 6, "+INF"},
    {kInf, true, 6, " +INF"},
    {-kInf, false, 6, "-INF"},
    {-kInf, true, 5, "-INF"},
    {kNan, false, 6, "+NAN"},
    {kNan, true, 5, " +NAN"},
    {-kNan, false, 6, "-NAN"},
    {-kNan, true, 6, "-NAN"},
};

TEST(FormatReal, Rules) {
    for (const RealCase& c : kRealCases) {
        SCOPED_TRACE(testing::Message() << std::hexfloat << c.v << " space=" << c.space << " decimals=" << c.decimals);
        EXPECT_EQ(real_text(c.v, c.space, c.decimals), c.text);
    }
}

TEST(FormatInt, RightAlignedNeverCut) {
    const struct {
        long n;
        int width;
        const char* text;
    } cases[] = {{7, 2, " 7"},    {0, 2, " 0"},        {12, 2, "12"},         {123, 2, "123"}, {-5, 2, "-5"},
                 {-12, 2, "-12"}, {32767, 2, "32767"}, {-32768, 2, "-32768"}, {5, 0, "5"}};
    for (const auto& c : cases) {
        char buf[32];
        std::size_t n = rt::format_int(buf, c.n, c.width);
        EXPECT_EQ(std::string(buf, n), c.text) << c.n << " width " << c.width;
    }
}

#ifndef _WIN32
// The stream tests below stand on POSIX pipes and signals; on Windows the
// pipe suites check the same bytes through the programs themselves.

// An OutStream on a pipe, as standard output is when redirected.
class Pipe : public testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(pipe2(fd_, O_NONBLOCK), 0); }
    void TearDown() override {
        close(fd_[0]);
        close(fd_[1]);
    }
    // Everything written to the pipe so far.
    std::string drain() {
        std::string s;
        char buf[4096];
        ssize_t n;
        while ((n = read(fd_[0], buf, sizeof buf)) > 0) s.append(buf, static_cast<std::size_t>(n));
        return s;
    }
    int fd_[2];
};

TEST_F(Pipe, ConversionsOfTheDialogue) {
    rt::OutStream s(fd_[1], false, rt::platform::Charset::cp850);
    rt::fprintf(s, "\n\t % lf \t\t % lf ", 20.0, 0.166531);
    rt::fprintf(s, "\n %2d  % 2.5lf  % 2.5lf|", 1, 20.0, -0.24367);
    rt::fprintf(s, "\n %2d|%2d|%d", 10, 123, -4);
    rt::fprintf(s, "\n% 3.5lf|%lf|% lf", -1e300, -0.0, kNan);
    rt::fprintf(s, "%s: %s error\n", "pow", "OVERFLOW");
    rt::fprintf(s, "100%% %s", "");
    ASSERT_TRUE(s.flush());
    EXPECT_EQ(drain(),
              "\r\n\t  20.000000 \t\t  0.166531 "
              "\r\n  1   20.00000  -0.24367|"
              "\r\n 10|123|-4"
              "\r\n-1.000000000000000050000000000000000000000e+300|-0.000000| +NAN"
              "pow: OVERFLOW error\r\n"
              "100% ");
}

// The pieces a format is cut into, put back together: conversions first
// and last, "%%" between them, new lines and letters next to conversions,
// literal pieces of every length the copies treat apart (0 to 40 bytes),
// and the widths that pad.
TEST_F(Pipe, PiecesPutBackTogether) {
    rt::OutStream s(fd_[1], false, rt::platform::Charset::cp850);
    rt::fprintf(s, "%lf%%%d%%\n", 0.5, 7);
    rt::fprintf(s, "\xA2%lf\xE0\n%d\n", 1.0, -3);
    rt::fprintf(s, "%s%s%s", "a", "", "\n");
    rt::fprintf(s, "[%12lf|% 12.3lf|%lf|%5lf|%4.1lf|%4.1lf]", 2.5, -2.5, 1.0, kInf, -kNan, 0.0);
    rt::fprintf(s, "%5d|%40d", 42, 1);
    rt::fprintf(s,
                "x%dxx%dxxx%dxxxx%dxxxxxxxx%dxxxxxxxxxxxxxxxx%dxxxxxxxxxxxxxxxxx%d"
                "xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx",
                1, 2, 3, 4, 5, 6, 7);
    ASSERT_TRUE(s.flush());
    EXPECT_EQ(drain(),
              "0.500000%7%\r\n"
              "\xA2"
              "1.000000\xE0\r\n-3\r\n"
              "a\r\n"
              "[    2.500000|      -2.500|1.000000| +INF|-NAN| 0.0]"
              "   42|" +
                  std::string(39, ' ') +
                  "1"
                  "x1xx2xxx3xxxx4xxxxxxxx5xxxxxxxxxxxxxxxx6xxxxxxxxxxxxxxxxx7" +
                  std::string(40, 'x'));
}

// More rows than the stream holds: the rows are built in its buffer, so a
// full buffer writes its whole blocks first and keeps the rest; nothing is
// lost or reordered.
TEST_F(Pipe, RowsBeyondTheHeldBlocks) {
    ASSERT_GE(fcntl(fd_[1], F_SETPIPE_SZ, 1 << 20), 1 << 20);
    rt::OutStream s(fd_[1], false, rt::platform::Charset::cp850);
    std::string want;
    std::string got;
    for (int k = 0; k < 3000; ++k) {
        rt::fprintf(s, "\n %2d  % 2.5lf  % 2.5lf  % 2.5lf  ", k, 20.5, -0.25, 1e30);
        want += "\r\n " + std::string(k < 10 ? " " : "") + std::to_string(k) +
                "   20.50000  -0.25000   1000000000000000020000000000000.00000  ";
        const std::string part = drain();
        ASSERT_EQ(part.size() % rt::kOutBlock, 0u) << "after row " << k;
        got += part;
    }
    ASSERT_TRUE(s.flush());
    got += drain();
    EXPECT_GT(want.size(), rt::kOutHold);
    EXPECT_EQ(got, want);
}

// A format is checked against its arguments when the program is compiled:
// a call that does not match does not compile.  The checks, as the
// compiler runs them:
using rt::printf_detail::check;
using rt::printf_detail::Error;
static_assert(check<double, double>("\n\t % lf \t\t % lf ") == Error::none);
static_assert(check<short, double, double, double>("\n %2d  % 2.5lf  % 2.5lf  % 2.5lf  ") == Error::none);
static_assert(check<const char*, const char*>("%s: %s error\n") == Error::none);
static_assert(check<>("100%%") == Error::none);
static_assert(check<float, long>("%f %ld") == Error::none);
static_assert(check<int>("%lf") == Error::not_a_real);
static_assert(check<double>("%d") == Error::not_an_integer);
static_assert(check<bool>("%d") == Error::not_an_integer);
static_assert(check<char>("%d") == Error::not_an_integer);
static_assert(check<unsigned long>("%d") == Error::not_an_integer);  // a long does not hold it
static_assert(check<double>("%s") == Error::not_a_text);
static_assert(check<double>("%lf %lf") == Error::too_few_arguments);
static_assert(check<double, double>("%lf") == Error::too_many_arguments);
static_assert(check<>("x") == Error::none && check<int>("x") == Error::too_many_arguments);
static_assert(check<const char*>("%5s") == Error::width_not_allowed);
static_assert(check<const char*>("% s") == Error::flag_not_allowed);
static_assert(check<const char*>("%.2s") == Error::precision_not_allowed);
static_assert(check<int>("% d") == Error::flag_not_allowed);
static_assert(check<int>("%2.1d") == Error::precision_not_allowed);
static_assert(check<int>("%41d") == Error::width_too_large && check<int>("%40d") == Error::none);
static_assert(check<double>("%.18lf") == Error::precision_out_of_range);
static_assert(check<double>("%.0lf") == Error::precision_out_of_range);
static_assert(check<double>("%.17lf") == Error::none);
static_assert(check<double>("%x") == Error::unknown_conversion);
static_assert(check<double>("%-5lf") == Error::unknown_conversion);  // only the blank flag
static_assert(check<>("50%") == Error::unknown_conversion);
static_assert(check<const char*>("%ls") == Error::unknown_conversion);
static_assert(check<double, double, double, double, double, double, double, double>("%lf%lf%lf%lf%lf%lf%lf%lf") ==
              Error::none);
static_assert(check<double, double, double, double, double, double, double, double, double>(
                  "%lf%lf%lf%lf%lf%lf%lf%lf%lf") == Error::too_many_conversions);
// A format is at most 255 bytes and 10 pieces; each conversion, "\n" and
// letter begins a piece.
#define KORVEN_X16 "xxxxxxxxxxxxxxxx"
#define KORVEN_X256                                                                                               \
    KORVEN_X16 KORVEN_X16 KORVEN_X16 KORVEN_X16 KORVEN_X16 KORVEN_X16 KORVEN_X16 KORVEN_X16 KORVEN_X16 KORVEN_X16 \
        KORVEN_X16 KORVEN_X16 KORVEN_X16 KORVEN_X16 KORVEN_X16 KORVEN_X16
static_assert(check<>(KORVEN_X256) == Error::format_too_long);
static_assert(check<>(KORVEN_X256 + 1) == Error::none);
#undef KORVEN_X256
#undef KORVEN_X16
static_assert(check<>("\n\n\n\n\n\n\n\n\n\n") == Error::none);
static_assert(check<>("\n\n\n\n\n\n\n\n\n\n\n") == Error::too_many_pieces);
static_assert(check<>("\xA2\xE0\xA2\xE0\xA2\xE0\xA2\xE0\xA2\xE0") == Error::none);
static_assert(check<>("x\xA2\xE0\xA2\xE0\xA2\xE0\xA2\xE0\xA2\xE0") == Error::too_many_pieces);

// Code page 850 letters pass unchanged to a redirected stream and become
// the terminal's own bytes on a UTF-8 or ISO-8859-1 terminal; only "\n" is
// widened.
TEST_F(Pipe, LettersAndNewLines) {
    {
        rt::OutStream s(fd_[1], false, rt::platform::Charset::cp850);
        rt::fprintf(s, "tabulaci\xA2n FUNCI\xE0N\n\r\t\x7f\xff");
        rt::fprintf(s, "%s|\xA2%s", "\xA2\n", "\xE0");  // texts are translated too
        ASSERT_TRUE(s.flush());
        EXPECT_EQ(drain(),
                  "tabulaci\xA2n FUNCI\xE0N\r\n\r\t\x7f\xff"
                  "\xA2\r\n|\xA2\xE0");
    }
    {
        rt::OutStream s(fd_[1], true, rt::platform::Charset::utf8);
        rt::fprintf(s, "tabulaci\xA2n FUNCI\xE0N\n\r\t\x7f\xff");
        rt::fprintf(s, "%s|\xA2%s", "\xA2\n", "\xE0");
        EXPECT_EQ(drain(),
                  "tabulaci\xC3\xB3n FUNCI\xC3\x93N\r\n\r\t\x7f\xff"
                  "\xC3\xB3\r\n|\xC3\xB3\xC3\x93");
    }
    {
        rt::OutStream s(fd_[1], true, rt::platform::Charset::latin1);
        rt::fprintf(s, "tabulaci\xA2n FUNCI\xE0N\n\r\t\x7f\xff");
        EXPECT_EQ(drain(), "tabulaci\xF3n FUNCI\xD3N\r\n\r\t\x7f\xff");
    }
}

// Redirected, the stream is written in 512-byte blocks; on a terminal each
// call is written before it returns.
TEST_F(Pipe, BlocksWhenRedirectedEachCallOnATerminal) {
    rt::OutStream s(fd_[1], false, rt::platform::Charset::cp850);
#define KORVEN_X10 "xxxxxxxxxx"
    for (int k = 0; k < 5; ++k)  // 100 bytes each
        rt::fprintf(s, KORVEN_X10 KORVEN_X10 KORVEN_X10 KORVEN_X10 KORVEN_X10 KORVEN_X10 KORVEN_X10 KORVEN_X10
                           KORVEN_X10 KORVEN_X10);
#undef KORVEN_X10
    rt::fprintf(s, "yyyyyyyyyyyy");  // 512 bytes held
    EXPECT_EQ(drain(), "");
    rt::fprintf(s, "z");
    EXPECT_EQ(drain(), "");  // whole blocks are held until the program waits
    s.flush_blocks();
    EXPECT_EQ(drain().size(), rt::kOutBlock);
    ASSERT_TRUE(s.flush());
    EXPECT_EQ(drain(), "z");

    rt::OutStream t(fd_[1], true, rt::platform::Charset::cp850);
    rt::fprintf(t, "% lf\n", 1.5);
    EXPECT_EQ(drain(), " 1.500000\r\n");
}

// Should a signal end the process, the whole blocks held back are written
// first, the rows printf builds in place among them; only the unfinished
// block is lost.  (The process that is ended is a child of the test.)
TEST_F(Pipe, HeldBlocksGoOutWhenASignalEndsTheProcess) {
    // A text short of two blocks, then a row that completes the second.
    auto rows = [](rt::OutStream& s) {
        s.text(std::string(2 * rt::kOutBlock - 10, 'y'));
        rt::fprintf(s, "\n %2d  % 2.5lf  % 2.5lf  ", 9, 20.5, -0.25);
    };
    int whole[2];
    ASSERT_EQ(pipe2(whole, O_NONBLOCK), 0);
    {
        rt::OutStream s(whole[1], false, rt::platform::Charset::cp850);
        rows(s);
        ASSERT_TRUE(s.flush());
    }
    std::string want(65536, '\0');
    want.resize(static_cast<std::size_t>(std::max<ssize_t>(0, read(whole[0], want.data(), want.size()))));
    close(whole[0]);
    close(whole[1]);
    ASSERT_GT(want.size(), 2 * rt::kOutBlock);
    want.resize(2 * rt::kOutBlock);

    GTEST_FLAG_SET(death_test_style, "fast");
    EXPECT_EXIT(
        {
            static rt::OutStream s(fd_[1], false, rt::platform::Charset::cp850);
            s.write_held_on_ending();
            rows(s);
            raise(SIGTERM);
        },
        testing::KilledBySignal(SIGTERM), "");
    EXPECT_EQ(drain(), want);
}
#endif  // _WIN32

}  // namespace
