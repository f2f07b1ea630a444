// Whole sessions of KORVEN1 and KORVEN scripted through standard input, one
// answer per line, checked to the byte on standard output and standard
// error, with the exit status.  Every session runs with standard input and
// output each as a pipe and as a file, and all four ways must agree.
//
// The numbers in the expected rows were worked out apart from the programs,
// with 60-digit arithmetic on the exact double arguments and the console's
// rounding (18 significant digits, then the decimals, ties away from zero);
// those the terminal tests share are in known_runs.h.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "dialogue/texts.h"
#include "escape.h"
#include "known_runs.h"
#include "session.h"
#include "transcript.h"

namespace {

using e2e::expect_session;
using e2e::session;
using known::k1_from_18;
using known::k_from_3;

const std::string korven1 = KORVEN1_PATH;
const std::string korven = KORVEN_PATH;

// --- Tables of f ------------------------------------------------------------

// KORVEN1, start 20, spacing 1.
const tx::Rows k1_from_20 = {
    {"20.000000", "0.166531"},  {"21.000000", "-0.199993"}, {"22.000000", "-0.000078"}, {"23.000000", "-1.216089"},
    {"24.000000", "-1.820072"}, {"25.000000", "-1.517517"}, {"26.000000", "-2.581495"}, {"27.000000", "-3.414655"},
    {"28.000000", "-3.073390"}, {"29.000000", "-3.940410"},
};

// KORVEN1, start 21, spacing -1: downwards.
const tx::Rows k1_down_from_21 = {
    {"21.000000", "-0.199993"}, {"20.000000", "0.166531"}, {"19.000000", "1.477537"}, {"18.000000", "1.436018"},
    {"17.000000", "1.575715"},  {"16.000000", "2.917112"}, {"15.000000", "3.077126"}, {"14.000000", "3.018697"},
    {"13.000000", "4.323460"},  {"12.000000", "4.712090"},
};

// KORVEN1, start 18, spacing 2.
const tx::Rows k1_from_18_by_2 = {
    {"18.000000", "1.436018"},  {"20.000000", "0.166531"},  {"22.000000", "-0.000078"}, {"24.000000", "-1.820072"},
    {"26.000000", "-2.581495"}, {"28.000000", "-3.073390"}, {"30.000000", "-4.976206"}, {"32.000000", "-5.304071"},
    {"34.000000", "-6.279928"}, {"36.000000", "-7.983625"},
};

// KORVEN1, start 0, spacing 1.
const tx::Rows k1_from_0 = {
    {"0.000000", "11.000000"}, {"1.000000", "9.791927"}, {"2.000000", "9.173178"}, {"3.000000", "9.480085"},
    {"4.000000", "8.427250"},  {"5.000000", "7.580464"}, {"6.000000", "7.921927"}, {"7.000000", "7.068369"},
    {"8.000000", "6.021170"},  {"9.000000", "6.330158"},
};

// --- Pieces of sessions -------------------------------------------------------

// The start of every session with a first tabulation: the title (which a
// terminal clears away at once) and the first pass.
std::string opening(const tx::Rows& rows) { return tx::title + tx::tabulation(rows); }

// The first bisection row on [20, 21].
const std::string k1_row1 = tx::row(known::k1_steps_20_21[0]);
// The first bisection row on [1, 4].
const std::string k_row1 = tx::row(known::k_steps_1_4[0]);

// A short way to the end of a session after the tabulation: a bracket that
// is accepted at once and a tolerance that the first midpoint meets.
const std::string k1_quick_in = "20\n21\n1\nx\n";
const std::string k1_quick_out = tx::bracket_prompts + tx::tol_prompt +
                                 tx::summary("20.000000", "21.000000", "1.000000") + k1_row1 + tx::root("20.500000");
const std::string k_quick_in = "1\n4\n2\nx\n";
const std::string k_quick_out = tx::bracket_prompts + tx::tol_prompt + tx::summary("1.000000", "4.000000", "2.000000") +
                                k_row1 + tx::root("2.500000");

// The ending of a session whose bracket loop can never read a number again:
// exit status 1, and on standard error the message and the line that says
// where reading stopped (stop: the bytes from there, or "" for the end of
// input).
void expect_stuck(const std::string& program, const std::string& input, const std::string& out, std::string_view stop) {
    e2e::Outcome r = session(program, input);
    EXPECT_PRED_FORMAT2(e2e::same_bytes, out, r.out) << "standard output";
    EXPECT_EQ("exit 1", r.how());
    char reason[dialogue::ending::kReasonMax];
    const std::string want = std::string(dialogue::ending::kNoBracket) + "\r\n" +
                             std::string(dialogue::ending::stop_reason(stop, reason)) + "\r\n";
    EXPECT_EQ(e2e::escaped(want), e2e::escaped(r.err));
}

// --- Tabulation -------------------------------------------------------------

TEST(Tabulation, Korven1From18ShowsTheSignChangeBetween20And21) {
    expect_session(korven1, "18\n1\nn\n" + k1_quick_in, {opening(k1_from_18) + k1_quick_out, "", 0});
}

TEST(Tabulation, KorvenFrom0StopsAtThePoleWithBothRowsWritten) {
    expect_session(korven, "0\n1\n",
                   {tx::title + tx::tab_partial(known::k_from_0_to_the_pole), tx::fault("Divide by 0"), 3});
}

TEST(Tabulation, KorvenSecondPointBeyondTheLargestRealOverflows) {
    expect_session(korven, "1e308\n1e308\n",
                   {tx::title + tx::tab_partial({{"1.000000000000000010000000000000000000000e+308", "0.000000"}}),
                    tx::fault("Overflow"), 3});
}

TEST(Tabulation, Korven1Beyond2To53GivesNanRowsAndOnePowLinePerPoint) {
    tx::Rows rows;
    std::string err;
    for (const char* x :
         {"10000000000000000", "10000000000000002", "10000000000000004", "10000000000000006", "10000000000000008",
          "10000000000000010", "10000000000000012", "10000000000000014", "10000000000000016", "10000000000000018"}) {
        rows.push_back({std::string(x) + ".000000", "+NAN"});
        err += tx::pow_error;
    }
    expect_session(korven1, "1e16\n2\nn\n" + k1_quick_in, {opening(rows) + k1_quick_out, err, 0});
}

TEST(Tabulation, UpperAndLowerSRepeat) {
    expect_session(
        korven1, "18\n1\nS\n20\n1\ns\n21\n-1\nn\n" + k1_quick_in,
        {opening(k1_from_18) + tx::tabulation(k1_from_20) + tx::tabulation(k1_down_from_21) + k1_quick_out, "", 0});
}

// Any key but s or S ends the tabulation; the new line after it is skipped
// by the next number read.
class TabulationEndKey : public testing::TestWithParam<std::string> {};

TEST_P(TabulationEndKey, EndsTheTabulation) {
    expect_session(korven1, "18\n1\n" + GetParam() + "\n" + k1_quick_in, {opening(k1_from_18) + k1_quick_out, "", 0});
}

INSTANTIATE_TEST_SUITE_P(Keys, TabulationEndKey,
                         testing::Values("n", "N", "x", " ", "\x1b", "\x03", "0", std::string(1, '\xA2')),
                         [](const testing::TestParamInfo<std::string>& p) {
                             return "byte" + korven_test::hex2(static_cast<unsigned char>(p.param[0]));
                         });

TEST(Tabulation, EndOfInputAtTheKeyEndsTheTabulation) {
    // Then nothing can be read for the bracket either.
    expect_stuck(korven1, "18\n1\n", opening(k1_from_18) + tx::attempts(1), "");
}

TEST(Tabulation, KorvenEndsTheTabulationOnNAndGoesOn) {
    expect_session(korven, "3\n1\nn\n" + k_quick_in, {opening(k_from_3) + k_quick_out, "", 0});
}

// A read that stores nothing leaves the variable as it was.

TEST(Tabulation, UnreadStartKeepsThePreviousStart) {
    // A lone "-" is used up and stores nothing: the start stays 18.
    expect_session(korven1, "18\n1\ns\n-\n2\nn\n" + k1_quick_in,
                   {opening(k1_from_18) + tx::tabulation(k1_from_18_by_2) + k1_quick_out, "", 0});
}

TEST(Tabulation, UnreadFirstStartIsZero) {
    expect_session(korven1, "-\n1\nn\n" + k1_quick_in, {opening(k1_from_0) + k1_quick_out, "", 0});
}

TEST(Tabulation, BlockedReadsKeepStartAndSpacing) {
    // "x" cannot begin a number: both reads stop at it and store nothing,
    // so the same table comes again.  The key then takes the "x", and the
    // bracket reads meet the end of input.
    expect_stuck(korven1, "18\n1\ns\nx\n", opening(k1_from_18) + tx::tabulation(k1_from_18) + tx::attempts(1), "");
}

TEST(Tabulation, SpacingZeroRepeatsTheStart) {
    expect_session(korven1, "20\n0\nn\n" + k1_quick_in,
                   {opening(tx::Rows(10, {"20.000000", "0.166531"})) + k1_quick_out, "", 0});
}

TEST(Tabulation, PointsAreFormedInExtendedAndRoundedOnce) {
    // 9 * 3906162014.43 + 6898329840.17 rounded once is 42053787970.040001;
    // rounding the product to a double first would give ...970.039993.
    const tx::Rows rows = {
        {"6898329840.170000", "0.000000"},  {"10804491854.600000", "0.000000"}, {"14710653869.029999", "0.000000"},
        {"18616815883.459999", "0.000000"}, {"22522977897.889999", "0.000000"}, {"26429139912.320000", "0.000000"},
        {"30335301926.750000", "0.000000"}, {"34241463941.180000", "0.000000"}, {"38147625955.610001", "0.000000"},
        {"42053787970.040001", "0.000000"},
    };
    expect_session(korven, "6898329840.17\n3906162014.43\nn\n" + k_quick_in, {opening(rows) + k_quick_out, "", 0});
}

// --- Standard input as a byte stream -------------------------------------------

TEST(Input, NoInputAtAll) {
    // Every read meets the end: start and spacing stay 0, the key is no s,
    // and the bracket loop ends the run.
    expect_stuck(korven1, "", opening(tx::Rows(10, {"0.000000", "11.000000"})) + tx::attempts(1), "");
}

TEST(Input, CarriageReturnsAreDropped) {
    // "1\r0" reads as 10.
    const tx::Rows rows = {
        {"3.000000", "1.000000"},  {"13.000000", "0.090909"}, {"23.000000", "0.047619"}, {"33.000000", "0.032258"},
        {"43.000000", "0.024390"}, {"53.000000", "0.019608"}, {"63.000000", "0.016393"}, {"73.000000", "0.014085"},
        {"83.000000", "0.012346"}, {"93.000000", "0.010989"},
    };
    expect_session(korven, "3\r\n1\r0\r\nn\r\n1\r\n4\r\n2\r\nx\r\n", {opening(rows) + k_quick_out, "", 0});
}

TEST(Input, NumbersMayShareALine) {
    // What follows a number on its line stays for the next read; a key
    // needs a line of its own, since it takes the byte after the line end.
    expect_session(korven1, "18 1\nn\n20\t21 1\nx\n", {opening(k1_from_18) + k1_quick_out, "", 0});
}

TEST(Input, CtrlZEndsInputForGood) {
    // Whatever follows the Ctrl-Z byte is never read: the key finds the end
    // of input, and so does the bracket loop.
    const std::string rest = "n\n20\n21\n1\nx\n";
    expect_stuck(korven1, "18\n1\n\x1a" + rest, opening(k1_from_18) + tx::attempts(1), "");
    expect_stuck(korven1,
                 "18\n1\x1a"
                 "5\n" +
                     rest,
                 opening(k1_from_18) + tx::attempts(1), "");
}

TEST(Input, SignedExponentAndBarePoint) {
    // -2.5e1 reads -25, .5 reads 0.5.
    const tx::Rows rows = {
        {"-25.000000", "-0.037037"}, {"-24.500000", "-0.037736"}, {"-24.000000", "-0.038462"},
        {"-23.500000", "-0.039216"}, {"-23.000000", "-0.040000"}, {"-22.500000", "-0.040816"},
        {"-22.000000", "-0.041667"}, {"-21.500000", "-0.042553"}, {"-21.000000", "-0.043478"},
        {"-20.500000", "-0.044444"},
    };
    expect_session(korven, "-2.5e1\n.5\nn\n" + k_quick_in, {opening(rows) + k_quick_out, "", 0});
}

TEST(Input, NumberBeyondTheLargestRealStoresTheLargestReal) {
    expect_session(
        korven, "1e999\n0\nn\n" + k_quick_in,
        {opening(tx::Rows(10, {"1.797693134862315710000000000000000000000e+308", "0.000000"})) + k_quick_out, "", 0});
}

TEST(Input, NumberBeyondTheExtendedRangeOverflowsAsItIsRead) {
    expect_session(korven, "2e4932\n1\n", {tx::title + tx::start_prompt, tx::fault("Overflow"), 3});
}

// Standard input is read in blocks; numbers, line ends and keys that
// straddle a block boundary read as any others.
// The padding is named by its length and kind ("509Blanks"), in test names
// and in failure messages alike, rather than shown byte by byte.
struct Padding {
    std::size_t count;
    char byte;
    std::string name() const {
        return std::to_string(count) + (byte == ' ' ? "Blanks" : byte == '\n' ? "LineEnds" : "LeadingZeros");
    }
};

void PrintTo(const Padding& p, std::ostream* os) { *os << p.name(); }

class InputBlocks : public testing::TestWithParam<Padding> {};

TEST_P(InputBlocks, ReadAsAnyOther) {
    const std::string padding(GetParam().count, GetParam().byte);
    expect_session(korven1, padding + "18\n1\nn\n" + k1_quick_in, {opening(k1_from_18) + k1_quick_out, "", 0});
}

INSTANTIATE_TEST_SUITE_P(Padding, InputBlocks,
                         testing::Values(Padding{509, ' '}, Padding{510, ' '}, Padding{511, ' '}, Padding{512, ' '},
                                         Padding{1535, '\n'}, Padding{600, '0'}),
                         [](const testing::TestParamInfo<Padding>& p) { return p.param.name(); });

// --- Bisection --------------------------------------------------------------

TEST(Bisection, Korven1TypicalRunToTheRoot) {
    const std::string rows = tx::rows(known::k1_steps_20_21);
    expect_session(korven1, "18\n1\nn\n20\n21\n0.0001\nx\n",
                   {opening(k1_from_18) + tx::bracket_prompts + tx::tol_prompt +
                        tx::summary("20.000000", "21.000000", "0.000100") + rows + tx::root("20.146484"),
                    "", 0});
}

TEST(Bisection, KorvenOn1To4ReportsTheSingularityAfterRow5) {
    const std::string rows = tx::rows(known::k_steps_1_4);
    expect_session(korven, "3\n1\nn\n1\n4\n0.0001\nx\n",
                   {opening(k_from_3) + tx::bracket_prompts + tx::tol_prompt +
                        tx::summary("1.000000", "4.000000", "0.000100") + rows + tx::singularity,
                    "", 0});
}

TEST(Bisection, KorvenOn1To4WithTolerance2TakesTheFirstMidpoint) {
    expect_session(korven, "3\n1\nn\n" + k_quick_in, {opening(k_from_3) + k_quick_out, "", 0});
}

TEST(Bisection, KorvenOn1To3FaultsOnTheFirstMidpoint) {
    expect_session(
        korven, "3\n1\nn\n1\n3\n0.0001\n",
        {opening(k_from_3) + tx::bracket_prompts + tx::tol_prompt + tx::summary("1.000000", "3.000000", "0.000100") +
             tx::row_start(1, "1.00000", "2.00000", "3.00000"),
         tx::fault("Divide by 0"), 3});
}

// A tolerance typed as a NaN: the first row is written whole, then the stop
// test's comparison faults.
struct NanToleranceCase {
    std::string name, program, tab_in, bracket_in;
    std::string opening, summary, row1;
};

void PrintTo(const NanToleranceCase& c, std::ostream* os) { *os << c.name; }

class NanTolerance : public testing::TestWithParam<NanToleranceCase> {};

TEST_P(NanTolerance, FirstRowThenDomain) {
    const auto& p = GetParam();
    expect_session(p.program, p.tab_in + p.bracket_in + "+NAN\nx\n",
                   {p.opening + tx::bracket_prompts + tx::tol_prompt + p.summary + p.row1, tx::fault("Domain"), 3});
}

INSTANTIATE_TEST_SUITE_P(Programs, NanTolerance,
                         testing::Values(NanToleranceCase{"KORVEN1", korven1, "18\n1\nn\n", "20\n21\n",
                                                          opening(k1_from_18),
                                                          tx::summary("20.000000", "21.000000", "+NAN"), k1_row1},
                                         NanToleranceCase{"KORVEN", korven, "3\n1\nn\n", "1\n4\n", opening(k_from_3),
                                                          tx::summary("1.000000", "4.000000", "+NAN"), k_row1}),
                         [](const testing::TestParamInfo<NanToleranceCase>& p) { return p.param.name; });

// A tolerance that abs(f(c)) never meets: the run still ends by itself once
// the bracket is closed to two adjacent reals.  Between 16 and 32 adjacent
// reals are 2^-48 apart, so from [20, 21] that takes 48 halvings; the
// rows then show the bracket shrunk onto the root 20.1463912...
class UnmetTolerance : public testing::TestWithParam<std::string> {};

TEST_P(UnmetTolerance, Korven1EndsWhenTheBracketIsClosed) {
    const std::string tol = GetParam();
    e2e::Outcome r = session(korven1, "18\n1\nn\n20\n21\n" + tol + "\nx\n");
    EXPECT_EQ("exit 0", r.how());
    EXPECT_EQ("", r.err);

    const std::string head = opening(k1_from_18) + tx::bracket_prompts + tx::tol_prompt +
                             tx::summary("20.000000", "21.000000", tol + ".000000");
    const std::string tail = tx::root("20.146391");
    ASSERT_GE(r.out.size(), head.size() + tail.size()) << e2e::escaped(r.out);
    ASSERT_PRED_FORMAT2(e2e::same_bytes, head, r.out.substr(0, head.size()));
    ASSERT_PRED_FORMAT2(e2e::same_bytes, tail, r.out.substr(r.out.size() - tail.size()));

    // The rows: "\r\n" and one row each.
    std::vector<std::string> rows;
    const std::string body = r.out.substr(head.size(), r.out.size() - head.size() - tail.size());
    for (std::size_t at = 0; at < body.size();) {
        ASSERT_EQ(0u, body.compare(at, 2, "\r\n")) << "rows start with CR LF: \"" << e2e::escaped(body) << "\"";
        std::size_t next = body.find("\r\n", at + 2);
        if (next == std::string::npos) next = body.size();
        rows.push_back(body.substr(at, next - at));
        at = next;
    }
    if (tol == "-1") {
        EXPECT_EQ(48u, rows.size());  // nothing else can stop it
    } else {
        EXPECT_LE(rows.size(), 48u);  // f(c) exactly 0 would stop it sooner
        EXPECT_GT(rows.size(), 9u);
    }
    ASSERT_GE(rows.size(), 9u);
    // Until the tolerance would have stopped it, the run is the typical one.
    EXPECT_EQ(k1_row1, rows[0]);
    EXPECT_EQ(tx::row(known::k1_steps_20_21[8]), rows[8]);
    for (std::size_t k = 0; k < rows.size(); ++k)
        EXPECT_EQ(0u, rows[k].compare(0, 5, "\r\n " + tx::count2(static_cast<int>(k + 1)))) << rows[k];
    // The last rows: a, c and b alike to five decimals.
    for (std::size_t k = rows.size() - 3; k < rows.size(); ++k)
        EXPECT_EQ(0u, rows[k].find(tx::row_start(static_cast<int>(k + 1), "20.14639", "20.14639", "20.14639")))
            << e2e::escaped(rows[k]);
}

INSTANTIATE_TEST_SUITE_P(Tolerances, UnmetTolerance, testing::Values("0", "-1"),
                         [](const testing::TestParamInfo<std::string>& p) {
                             return p.param == "0" ? std::string("Zero") : std::string("MinusOne");
                         });

TEST(Bisection, KorvenInfiniteEndsGiveAnInfiniteRoot) {
    // f(-INF) = -0 and f(+INF) = +0: the product with the other end is a
    // zero, so the bracket is accepted; the midpoint is the infinite end, f
    // there is a zero, within any tolerance that is not negative.
    expect_session(
        korven, "3\n1\nn\n-INF\n3\n0.0001\nx\n",
        {opening(k_from_3) + tx::bracket_prompts + tx::tol_prompt + tx::summary("-INF", "3.000000", "0.000100") +
             tx::row(1, "-INF", "-INF", "3.00000", "-0.00000", "-0.00000", "1.00000", "-0.00000") + tx::root("-INF"),
         "", 0});
    // With a negative tolerance the bracket [1, +INF] -> [1, +INF] cannot
    // be halved any further.
    expect_session(
        korven, "3\n1\nn\n1\n+INF\n-1\nx\n",
        {opening(k_from_3) + tx::bracket_prompts + tx::tol_prompt + tx::summary("1.000000", "+INF", "-1.000000") +
             tx::row(1, "1.00000", "+INF", "+INF", "-1.00000", "0.00000", "0.00000", "-0.00000") + tx::root("+INF"),
         "", 0});
}

TEST(Bisection, KorvenFarEndGivesAFalseRootOrTheSingularity) {
    // On [1, 1e300] every midpoint is far from the pole: f(c) is tiny, so a
    // tolerance of 0.0001 takes the first midpoint as a root.  With tolerance
    // 0, row 5 finds |f(a)·f(b)| = 1/6.25e298 above |f(1)·f(1e300)| = 1e-300.
    auto e = [](const char* mantissa, int exponent) {
        return std::string(mantissa) + "0000000000000000000000e+" + std::to_string(exponent);
    };
    const std::string b0 = e("1.00000000000000005", 300), c1 = e("5.00000000000000026", 299),
                      c2 = e("2.50000000000000013", 299), c3 = e("1.25000000000000007", 299),
                      c4 = e("6.25000000000000033", 298), c5 = e("3.12500000000000016", 298);
    auto far_row = [](int i, const std::string& c, const std::string& b) {
        return tx::row(i, "1.00000", c, b, "-1.00000", "0.00000", "0.00000", "-0.00000");
    };
    const std::string head = opening(k_from_3) + tx::bracket_prompts + tx::tol_prompt;
    expect_session(korven, "3\n1\nn\n1\n1e300\n0.0001\nx\n",
                   {head + tx::summary("1.000000", b0, "0.000100") + far_row(1, c1, b0) + tx::root(c1), "", 0});
    expect_session(korven, "3\n1\nn\n1\n1e300\n0\nx\n",
                   {head + tx::summary("1.000000", b0, "0.000000") + far_row(1, c1, b0) + far_row(2, c2, c1) +
                        far_row(3, c3, c2) + far_row(4, c4, c3) + far_row(5, c5, c4) + tx::singularity,
                    "", 0});
}

TEST(Bisection, KorvenBothEndsInfiniteFaultsOnTheFirstMidpoint) {
    // -INF + +INF is an invalid operation.
    expect_session(korven, "3\n1\nn\n-INF\n+INF\n1\nx\n",
                   {opening(k_from_3) + tx::bracket_prompts + tx::tol_prompt + tx::summary("-INF", "+INF", "1.000000"),
                    tx::fault("Domain"), 3});
}

TEST(Bisection, CountsFrom100WidenTheirField) {
    // From [-9e15, 21] to two adjacent reals at the root 20.1463912... takes
    // about 53 + 48 halvings.
    e2e::Outcome r = session(korven1, "18\n1\nn\n-9e15\n21\n-1\nx\n");
    EXPECT_EQ("exit 0", r.how());
    EXPECT_EQ("", r.err);
    const std::string head = opening(k1_from_18) + tx::bracket_prompts + tx::tol_prompt +
                             tx::summary("-9000000000000000.000000", "21.000000", "-1.000000");
    ASSERT_PRED_FORMAT2(e2e::same_bytes, head, r.out.substr(0, head.size()));
    EXPECT_TRUE(r.out.ends_with(tx::root("20.146391"))) << e2e::escaped(r.out.substr(r.out.size() - 200));
    int count = 0;
    for (std::size_t at = r.out.find("\r\n ", head.size()); at != std::string::npos; at = r.out.find("\r\n ", at + 2)) {
        ++count;
        const std::string lead = "\r\n " + tx::count2(count) + "  ";
        ASSERT_EQ(0, r.out.compare(at, lead.size(), lead)) << "row " << count;
    }
    EXPECT_GE(count, 100);
    EXPECT_LE(count, 110);
}

// --- Bracket entry ------------------------------------------------------------

TEST(Bracket, Korven1AsksAgainAfterWrongOrderAndSameSigns) {
    // [21, 20]: signs differ but a > b.  [21, 22]: both ends negative.
    expect_session(korven1, "18\n1\nn\n21\n20\n21\n22\n" + k1_quick_in,
                   {opening(k1_from_18) + tx::attempts(2) + k1_quick_out, "", 0});
}

TEST(Bracket, KorvenAsksAgainForEndsOnOneSideOfThePole) {
    // [1e200, 1e201]: both values positive and tiny; their product, about
    // 1e-401, is positive in extended range though a double would be 0.
    expect_session(korven, "3\n1\nn\n1e200\n1e201\n3\n4\n" + k_quick_in,
                   {opening(k_from_3) + tx::attempts(2) + k_quick_out, "", 0});
}

TEST(Bracket, KorvenEndAtThePoleFaults) {
    expect_session(korven, "3\n1\nn\n2\n4\n", {opening(k_from_3) + tx::bracket_prompts, tx::fault("Divide by 0"), 3});
}

TEST(Bracket, TheTabulationStartIsTheLowerEndUntilOneIsRead) {
    // The lower end reads nothing, so a keeps the start 21 of the table.
    const tx::Rows from_21 = {
        {"21.000000", "-0.199993"}, {"22.000000", "-0.000078"}, {"23.000000", "-1.216089"}, {"24.000000", "-1.820072"},
        {"25.000000", "-1.517517"}, {"26.000000", "-2.581495"}, {"27.000000", "-3.414655"}, {"28.000000", "-3.073390"},
        {"29.000000", "-3.940410"}, {"30.000000", "-4.976206"},
    };
    expect_session(
        korven1, "21\n1\nn\n-\n21.5\n1\nx\n",
        {opening(from_21) + tx::bracket_prompts + tx::tol_prompt + tx::summary("21.000000", "21.500000", "1.000000") +
             tx::row(1, "21.00000", "21.25000", "21.50000", "-0.19999", "-0.08081", "0.02756", "-0.00551") +
             tx::root("21.250000"),
         "", 0});
}

// An end whose f is a NaN makes the sign test fault.  KORVEN1's cosine gives
// up silently from magnitude 2^53, and pow reports the NaN it is given.
struct NanEndCase {
    std::string name, program, tab_in, ends;
    std::string opening, err;
};

void PrintTo(const NanEndCase& c, std::ostream* os) { *os << c.name; }

class NanEnd : public testing::TestWithParam<NanEndCase> {};

TEST_P(NanEnd, SignTestFaultsWithDomain) {
    const auto& p = GetParam();
    expect_session(p.program, p.tab_in + p.ends + "1\nx\n",
                   {p.opening + tx::bracket_prompts, p.err + tx::fault("Domain"), 3});
}

INSTANTIATE_TEST_SUITE_P(
    Ends, NanEnd,
    testing::Values(
        NanEndCase{"KORVEN1_NanLower", korven1, "18\n1\nn\n", "+NAN\n21\n", opening(k1_from_18), tx::pow_error},
        NanEndCase{"KORVEN1_NanUpper", korven1, "18\n1\nn\n", "20\n-NAN\n", opening(k1_from_18), tx::pow_error},
        NanEndCase{"KORVEN1_1e16", korven1, "18\n1\nn\n", "20\n1e16\n", opening(k1_from_18), tx::pow_error},
        NanEndCase{"KORVEN1_2To53", korven1, "18\n1\nn\n", "9007199254740992\n20\n", opening(k1_from_18),
                   tx::pow_error},
        NanEndCase{"KORVEN1_Minus2To53", korven1, "18\n1\nn\n", "-9007199254740992\n20\n", opening(k1_from_18),
                   tx::pow_error},
        NanEndCase{"KORVEN_NanLower", korven, "3\n1\nn\n", "+NAN\n4\n", opening(k_from_3), ""},
        NanEndCase{"KORVEN_NanUpper", korven, "3\n1\nn\n", "1\n-NAN\n", opening(k_from_3), ""}),
    [](const testing::TestParamInfo<NanEndCase>& p) { return p.param.name; });

// When the bracket loop can never read a number again it ends the program
// instead of asking for ever.

TEST(Bracket, EndOfInputAtTheFirstAttemptEndsTheRun) {
    expect_stuck(korven1, "18\n1\nn\n", opening(k1_from_18) + tx::attempts(1), "");
}

TEST(Bracket, EndOfInputAfterARefusedAttemptThatReadANumber) {
    // a = 21 is read, b keeps 0: refused (a > b); the next attempt reads
    // nothing and ends the run.
    expect_stuck(korven1, "18\n1\nn\n21\n", opening(k1_from_18) + tx::attempts(2), "");
}

TEST(Bracket, CommaBlocksEveryLaterRead) {
    // "1,5" reads 1 and leaves the comma, at which every later read stops.
    expect_stuck(korven1, "18\n1\nn\n21\n1,5\n", opening(k1_from_18) + tx::attempts(2), ",");
    expect_stuck(korven1, "18\n1\nn\n1,5\n21\n", opening(k1_from_18) + tx::attempts(2), ",");
    expect_stuck(korven, "3\n1\nn\n1,5\n4\n", opening(k_from_3) + tx::attempts(2), ",");
}

struct StopCase {
    const char* name;
    const char* lower;  // typed as the lower end
    const char* stop;   // the bytes where reading stops, "" at the end of input
    std::string_view cause;
};

void PrintTo(const StopCase& c, std::ostream* os) { *os << c.name; }

class WhyNoBracket : public testing::TestWithParam<StopCase> {};

// The second line of the message names the byte the reader stopped at and
// the usual cause of such a byte.
TEST_P(WhyNoBracket, TheMessageNamesWhereReadingStoppedAndTheUsualCause) {
    const StopCase& c = GetParam();
    const std::string input = "18\n1\nn\n" + std::string(c.lower);
    const int attempts = std::string_view(c.lower).starts_with("18") ? 2 : 1;
    expect_stuck(korven1, input, opening(k1_from_18) + tx::attempts(attempts), c.stop);
    EXPECT_NE(session(korven1, input).err.find(c.cause), std::string::npos) << c.cause;
}

INSTANTIATE_TEST_SUITE_P(Stops, WhyNoBracket,
                         testing::Values(StopCase{"DecimalComma", "18,5\n", ",5\n", dialogue::ending::kCommaCause},
                                         StopCase{"Letter", "abc\n", "abc\n", dialogue::ending::kLetterCause},
                                         StopCase{"Hash", "#\n", "#\n", dialogue::ending::kOtherCause},
                                         StopCase{"ControlByte", "\x1b\n", "\x1b\n", dialogue::ending::kOtherCause},
                                         StopCase{"Utf8Letter", "\xc3\xb1\n", "\xc3\xb1\n", "el caracter U+00F1, que"},
                                         StopCase{"UpperByte", "\xb1\n", "\xb1\n", "el byte 0xB1, que"},
                                         StopCase{"EndOfInput", "", "", dialogue::ending::kInputEnded}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(Bracket, AnAttemptThatReadNothingButIsNotBlockedIsAskedAgain) {
    // Lone "-" signs are used up and store nothing, but input goes on.
    expect_session(korven1, "18\n1\nn\n-\n-\n" + k1_quick_in,
                   {opening(k1_from_18) + tx::attempts(1) + k1_quick_out, "", 0});
}

}  // namespace
