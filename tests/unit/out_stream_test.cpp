// OutStream and the printf writer on it: the conversions of the dialogue,
// the pieces of a format put back together, the letters and new lines,
// the 512-byte blocks and the held blocks written when a signal ends the
// process.
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <limits>
#include <string>

#ifndef _WIN32
#include <fcntl.h>
#include <unistd.h>
#endif

#include "runtime/streams/output.h"
#include "runtime/text/printf.h"

namespace {

const double kInf = std::numeric_limits<double>::infinity();
const double kNan = std::numeric_limits<double>::quiet_NaN();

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
static_assert(check<>(&KORVEN_X256[1]) == Error::none);  // 255 bytes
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
