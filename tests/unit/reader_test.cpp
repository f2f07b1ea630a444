// The number reader ("%lf") and the key taken from the stream.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <string>
#include <thread>

#include <unistd.h>
#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

#include "fault_expect.h"
#include "rng.h"
#include "runtime/streams/input.h"
#include "runtime/text/scan.h"

namespace {

constexpr double kUntouched = 12345.25;

// A pipe of byte streams: POSIX pipe(), or on Windows the C runtime's
// _pipe() in binary mode, whose ends read and write through the same seam.
int open_pipe(int fd[2]) {
#ifdef _WIN32
    constexpr unsigned kPipeBuffer = 1u << 16;  // the test's texts fit many times over
    return _pipe(fd, kPipeBuffer, _O_BINARY);
#else
    return pipe(fd);
#endif
}

// Writes n bytes (a piece of a test's text) onto a pipe in one call.
bool write_piece(int fd, const char* p, std::size_t n) {
#ifdef _WIN32
    return write(fd, p, static_cast<unsigned>(n)) == static_cast<int>(n);
#else
    return write(fd, p, n) == static_cast<ssize_t>(n);
#endif
}

std::string show(double v) {
    if (std::isnan(v)) return std::signbit(v) ? "-nan" : "nan";
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.17g", v);
    return buf;
}

// Runs a script on a stream over `input` and writes down what each step
// gave: r = scan_real ("=value", "0" or "-1"), k = stream_key ("k" and the
// byte, "\\xNN" if not printable, or "k-1"), s = scan_stuck ("stuck" or
// "open").
std::string run(rt::Input& in, std::string_view script) {
    std::string t;
    for (char op : script) {
        if (!t.empty()) t += ' ';
        if (op == 'r') {
            double v = kUntouched;
            int r = rt::scan_real(in, &v);
            if (r == 1) {
                t += "=" + show(v);
            } else {
                t += std::to_string(r);
                if (show(v) != show(kUntouched)) t += "(stored " + show(v) + ")";
            }
        } else if (op == 'k') {
            int c = rt::stream_key(in);
            char b[16];
            if (c < 0)
                std::snprintf(b, sizeof b, "k-1");
            else if (c < 0x20 || c >= 0x7F)
                std::snprintf(b, sizeof b, "k\\x%02x", c);
            else
                std::snprintf(b, sizeof b, "k%c", c);
            t += b;
        } else {
            t += rt::scan_stuck(in) ? "stuck" : "open";
        }
    }
    return t;
}

std::string run(std::string_view input, std::string_view script) {
    rt::Input in(input);
    return run(in, script);
}

struct Script {
    std::string input;
    const char* script;
    const char* expect;
};

template <std::size_t N>
void check(const Script (&cases)[N]) {
    for (const Script& c : cases) EXPECT_EQ(run(c.input, c.script), c.expect) << "input \"" << c.input << "\"";
}

TEST(ScanReal, NumbersAndWhatIsLeft) {
    const Script cases[] = {
        {"  -2.5e1\nx", "rk", "=-25 kx"},
        {".5", "rr", "=0.5 -1"},
        {"-.5 5. 007", "rrr", "=-0.5 =5 =7"},
        {"2.5E-1 1e2 1e-2", "rrr", "=0.25 =100 =0.01"},
        {" \t\v\f\r\n\n 42\n", "rrs", "=42 -1 stuck"},
        {"1.5.3", "rr", "=1.5 =0.29999999999999999"},
        {"0x10", "rrsk", "=0 0 stuck kx"},
        {"12 x", "rk", "=12 k "},  // the key is the very next byte
        {"5\r\n\r\ny", "rk", "=5 ky"},
        {"5\n", "rk", "=5 k-1"},
        {"-0 +0 -0.0e-5", "rrr", "=-0 =0 =-0"},
    };
    check(cases);
}

// A character that cannot begin a number stops every later read at once;
// only a key takes it off the stream.
TEST(ScanReal, BlockingCharacter) {
    const Script cases[] = {
        {"1,5", "rsrrkr", "=1 stuck 0 0 k, =5"},
        {"abc", "rsrk", "0 stuck 0 ka"},
        {"1e5e5", "rrsk", "=100000 0 stuck ke"},
        {"INF", "rrsk", "0 0 stuck kI"},  // no sign: not a number
        {"+inf", "rrk", "0 0 ki"},
    };
    check(cases);
}

// Right after a sign, "INF" and "NAN"; a broken word uses up the letters
// that match and puts back the first that does not.
TEST(ScanReal, InfinityNanAndBrokenWords) {
    const Script cases[] = {
        {"+INF -INF", "rr", "=inf =-inf"},
        {"+NAN -NAN", "rr", "=nan =-nan"},
        {"+INFINITY", "rrsk", "=inf 0 stuck kI"},
        {"+NAN5", "rr", "=nan =5"},
        {"+INX7", "rrsk", "0 0 stuck kX"},
        {"-NA 3", "rsr", "0 open =3"},  // the blank is put back and skipped
        {"+I", "rr", "0 -1"},
        {"+IN\x1A"
         "5",
         "rr", "0 -1"},
    };
    check(cases);
}

// A lone sign or point reads nothing and is used up; so is an exponent
// mark or an exponent sign without digits.
TEST(ScanReal, UsedUpWithoutDigits) {
    const Script cases[] = {
        {"-\n7", "rsr", "0 open =7"}, {"-", "rsr", "0 stuck -1"}, {".", "rr", "0 -1"},     {". 5", "rr", "0 =5"},
        {"..5", "rr", "0 =0.5"},      {"--5", "rr", "0 =-5"},     {"+-5", "rr", "0 =-5"},  {"-x", "rsk", "0 stuck kx"},
        {"3e+", "rr", "=3 -1"},       {"3e", "rr", "=3 -1"},      {"3e+x", "rk", "=3 kx"}, {"3ex", "rk", "=3 kx"},
        {"3E-\n4", "rr", "=3 =4"},
    };
    check(cases);
}

// CR bytes are dropped before the reader sees them; Ctrl-Z ends input for
// good, as the end of the text does.
TEST(ScanReal, CarriageReturnAndCtrlZ) {
    const Script cases[] = {
        {"1\r5", "r", "=15"},
        {"\r\r-\r2\r.\r5\re\r1", "r", "=-25"},
        {"1\x1A"
         "5",
         "rrsk", "=1 -1 stuck k-1"},
        {"\x1A"
         "5",
         "rr", "-1 -1"},
        {"5\n\x1A y", "rk", "=5 k-1"},
        {"", "rsk", "-1 stuck k-1"},
        {"   \n\t", "rr", "-1 -1"},
        {std::string("7\0"
                     "8",
                     3),
         "rrsk", "=7 0 stuck k\\x00"},  // a NUL blocks like any other byte
    };
    check(cases);
}

// Digits after the 18th significant one count as 0: both texts of a pair
// read as the same double.
TEST(ScanReal, EighteenSignificantDigits) {
    const struct {
        const char* text;
        const char* same_as;
    } pairs[] = {
        {"12345678901234567891234", "12345678901234567800000"},
        {"0.000123456789012345678999e3", "0.000123456789012345678e3"},
        {"000000123456789012345678.9", "123456789012345678"},
        {"1.2345678901234567890123456789e-300", "1.23456789012345678e-300"},
        {"9.99999999999999999999e307", "9.99999999999999999e307"},
    };
    for (const auto& p : pairs) EXPECT_EQ(run(p.text, "r"), run(p.same_as, "r")) << p.text;

    // Where it shows in the double: the midpoint between 1 and its successor
    // is 1.00000000000000011102230246251565404...; whatever follows the 18th
    // digit, 1.00000000000000011 is below it and reads as 1.
    const Script cases[] = {
        {"1.00000000000000011102230246251565404236316680908203125", "r", "=1"},
        {"1.000000000000000111022302462515654042363166809082031251", "r", "=1"},
        {"1.000000000000000119", "r", "=1"},
        {"1.00000000000000012", "r", "=1.0000000000000002"},
        // 2^53 + 1 is the midpoint of 2^53 and 2^53 + 2: ".0001" is lost, the
        // tie goes to even; ".01" is the 18th digit and is kept.
        {"9007199254740993.0001", "r", "=9007199254740992"},
        {"9007199254740993.01", "r", "=9007199254740994"},
    };
    check(cases);
}

// The value, formed in extended precision, is stored as a double: beyond
// the largest double that with its sign, below the smallest subnormal a zero
// of its sign; a typed exponent beyond +-4932 decides by itself.
TEST(ScanReal, RangeOfTheDouble) {
    const Script cases[] = {
        {"1e999 -1e999", "rr", "=1.7976931348623157e+308 =-1.7976931348623157e+308"},
        {"1e5000 -1e5000", "rr", "=1.7976931348623157e+308 =-1.7976931348623157e+308"},
        {"1e4932 1.1e4932 1e4933", "rrr", "=1.7976931348623157e+308 =1.7976931348623157e+308 =1.7976931348623157e+308"},
        {"0.00001e4933 0.00001e4937", "rr", "=1.7976931348623157e+308 =1.7976931348623157e+308"},
        {"0.00001e-4933", "r", "=0"},
        // The top of the extended range: 1.18973149535723176e4932 is just
        // below it; a 19th digit does not count.
        {"1.18973149535723176e4932 1.189731495357231769e4932", "rr",
         "=1.7976931348623157e+308 =1.7976931348623157e+308"},
        {"1.7976931348623157e308 1.8e308", "rr", "=1.7976931348623157e+308 =1.7976931348623157e+308"},
        {"1e-5000 -1e-5000", "rr", "=0 =-0"},
        {"100000e-4933 1e-4932", "rr", "=0 =0"},
        {"3e-324 -3e-324", "rr", "=0 =-0"},
        {"4.9e-324 4.95e-324", "rr", "=0 =4.9406564584124654e-324"},   // below 2^-1074: zero
        {"2.2250738585072011e-308", "r", "=2.2250738585072009e-308"},  // subnormal, kept
        // The smallest subnormals: 7.4e-324 is below 1.5 * 2^-1074, 7.42e-324
        // above it; 1e-320 is 2024 units.
        {"5e-324 7.4e-324 7.42e-324 1e-320", "rrrr",
         "=4.9406564584124654e-324 =4.9406564584124654e-324 =9.8813129168249309e-324 =9.9998886718268301e-321"},
        {"0e5000 -0e5000 0.0e99999 0e-99999", "rrrr", "=0 =-0 =0 =0"},
        {"1e0000000000000000000000000000005", "r", "=100000"},
        // Rounded twice: 3.87382139738808573 lies just above the midpoint of
        // two doubles, nearer to it than half an extended unit, so its
        // extended value is that midpoint, and the double is the even one
        // below (rounded once, it would be 3.873821397388086).
        {"3.87382139738808573", "r", "=3.8738213973880855"},
    };
    check(cases);
}

// Beyond the extended range (but not by a typed exponent over 4932) the
// read ends the run with the Overflow fault.
TEST(ScanRealDeathTest, BeyondExtendedRangeIsOverflow) {
    const std::string cases[] = {
        "2e4932",
        "-2e4932",
        "1.2e4932",
        "1.18973149535723177e4932",
        "10000e4930",
        "1" + std::string(5000, '0'),
        "2" + std::string(100, '0') + "e4832",  // 2e4932 with a typed exponent of 4832
    };
    for (const std::string& text : cases) {
        SCOPED_TRACE(text.substr(0, 20));
        EXPECT_FAULT(
            {
                rt::Input in(text);
                double v;
                rt::scan_real(in, &v);
            },
            "Overflow");
    }
}

TEST(StreamKey, SkipsNewLinesTakesAnyOtherByte) {
    const Script cases[] = {
        {"\n\r\n\n s", "kk", "k  ks"},
        {"\n\n", "kk", "k-1 k-1"},
        {"\x1A"
         "s",
         "k", "k-1"},
        {"\n\x03\x1bq\xA2", "kkkk", "k\\x03 k\\x1b kq k\\xa2"},
        {"sn\n1", "kkr", "ks kn =1"},
    };
    check(cases);
}

}  // namespace

namespace {

// Reads everything: a read, and a key wherever a read is blocked, until
// the end.
std::string read_all(rt::Input& in) {
    std::string t;
    for (int step = 0; step < 100000; ++step) {
        const std::string r = run(in, "r");
        t += r + ' ';
        if (r == "-1") break;
        if (r == "0" && rt::scan_stuck(in)) t += run(in, "k") + ' ';
    }
    return t;
}

// Standard input from a pipe comes in 512-byte blocks, or in whatever
// pieces the writer sends: numbers, CRs and the Ctrl-Z across the
// boundaries read exactly as from one text.
TEST(ScanRealPipe, BlocksAndPiecesReadAsOneText) {
    korven_test::Rng rng(7);
    const char* tokens[] = {"-12.5e1", "123456789012345678901",
                            "+INF",    "1,5",
                            "\r\n",    " ",
                            "\n",      ".5",
                            "3e+",     "+INX",
                            "\r",      "0.000000000000000000000000001e27",
                            "x"};
    std::string text;
    while (text.size() < 5000) text += tokens[rng() % std::size(tokens)];
    text +=
        "\x1A"
        "99 after the end";
    rt::Input whole(text);
    const std::string want = read_all(whole);

    for (std::size_t most : {std::size_t(1) << 20, std::size_t(1), std::size_t(13), std::size_t(700)}) {
        SCOPED_TRACE(testing::Message() << "pieces of at most " << most << " bytes");
        int fd[2];
        ASSERT_EQ(open_pipe(fd), 0);
        std::thread writer([&] {
            korven_test::Rng pieces(most);
            for (std::size_t at = 0; at < text.size();) {
                const std::size_t n = std::min(text.size() - at, 1 + pieces() % most);
                if (!write_piece(fd[1], text.data() + at, n)) break;
                at += n;
            }
            close(fd[1]);
        });
        rt::Input in(fd[0]);
        const std::string got = read_all(in);
        writer.join();
        close(fd[0]);
        EXPECT_EQ(got, want);
    }
    EXPECT_NE(want.find("=-125 "), std::string::npos);
}

// Runs of blanks and of digits far longer than a block, read from a pipe
// (512-byte blocks, runs passed over in bulk) and from one text, read as
// their short forms do; CRs inside a run are dropped, a Ctrl-Z ends it.
TEST(ScanRealPipe, LongRunsReadAsTheirShortForms) {
    const auto times = [](std::string_view piece, int n) {
        std::string s;
        for (int k = 0; k < n; ++k) s += piece;
        return s;
    };
    const auto with_crs = [](std::string s) {
        for (std::size_t at = 97; at < s.size(); at += 98) s.insert(at, "\r");
        return s;
    };
    const struct {
        std::string text, short_form;
        const char* script;
    } cases[] = {
        {times(" ", 3000) + "7\n", "7\n", "rr"},
        {times(" \t\n\r\v\f", 700) + "-2.5 ", "-2.5 ", "rr"},
        {"0." + times("3", 3000) + "\n", "0.333333333333333333\n", "rr"},
        {with_crs("0." + times("3", 3000)) + "\n", "0.333333333333333333\n", "rr"},
        {"1" + times("0", 300) + ".25\n", "1e300\n", "rr"},
        {with_crs("1" + times("0", 300) + ".25") + "\n", "1e300\n", "rr"},
        {"12345678901234567890" + times("9", 2000) + "e-2000\n", "123456789012345678e2\n", "rr"},
        {"0." + times("0", 3000) + "5e3000\n", "0.5\n", "rr"},
        {"-0." + times("3", 1000) + "\x1A" + "99", "-0.333333333333333333", "rr"},
        {times("4", 1000) + "\x1A", "444444444444444444e982", "rr"},
        {"1" + times("0", 4000) + "x", "1e4000x", "rrsk"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "a text of " << c.text.size() << " bytes, like \"" << c.short_form << "\"");
        const std::string want = run(c.short_form, c.script);
        EXPECT_EQ(run(c.text, c.script), want);
        int fd[2];
        ASSERT_EQ(open_pipe(fd), 0);
        std::thread writer([&] {
            write_piece(fd[1], c.text.data(), c.text.size());
            close(fd[1]);
        });
        rt::Input in(fd[0]);
        EXPECT_EQ(run(in, c.script), want);
        writer.join();
        close(fd[0]);
    }
}

}  // namespace

// A byte a key read took from the terminal past its key ("2" typed right
// after Escape) joins the stream after what is still unread there (the new
// line the last number left) and before what the next read brings; after
// the end of input it is dropped.
TEST(TypeAhead, AfterTheUnreadBytesBeforeTheNextRead) {
    int fd[2];
    ASSERT_EQ(open_pipe(fd), 0);
    ASSERT_EQ(write(fd[1], "7\n", 2), 2);
    rt::Input in(fd[0]);
    double v = kUntouched;
    ASSERT_EQ(rt::scan_real(in, &v), 1);
    EXPECT_EQ(v, 7.0);
    in.type_ahead('2');
    ASSERT_EQ(write(fd[1], "0\n", 2), 2);
    close(fd[1]);
    ASSERT_EQ(rt::scan_real(in, &v), 1);
    EXPECT_EQ(v, 20.0);
    EXPECT_EQ(rt::scan_real(in, &v), -1);
    in.type_ahead('5');
    EXPECT_EQ(rt::scan_real(in, &v), -1);
    EXPECT_EQ(v, 20.0);
    close(fd[0]);
}

// A terminal gives one line per read, except for keys typed in one burst
// with a key: then the lines after the one being read were typed ahead of
// later prompts, and a key read takes its key there.  The new line that
// ends the line being read is not a key.
TEST(TypeAhead, KeysAfterTheLineBeingRead) {
    int fd[2];
    ASSERT_EQ(open_pipe(fd), 0);
    ASSERT_EQ(write(fd[1], "0.0001\nx\n5\n", 11), 11);
    close(fd[1]);
    rt::Input in(fd[0]);
    EXPECT_EQ(in.after_line(), rt::Input::kEnd) << "nothing read yet";
    double v = kUntouched;
    ASSERT_EQ(rt::scan_real(in, &v), 1);
    EXPECT_EQ(v, 0.0001);
    EXPECT_EQ(in.after_line(), 'x');
    in.drop_after_line();
    EXPECT_EQ(in.after_line(), '\n');  // an Enter typed as a key
    in.drop_after_line();
    EXPECT_EQ(in.after_line(), '5');
    ASSERT_EQ(rt::scan_real(in, &v), 1);
    EXPECT_EQ(v, 5.0);
    EXPECT_EQ(in.after_line(), rt::Input::kEnd);
    close(fd[0]);
}
