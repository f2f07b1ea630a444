// The programs' options through pipes: the plot (--svg) of three runs to
// the byte, with every drawn point's texts those the table printed; the
// transcript (--log) and its check (--check); the usage, the version and
// the option errors; a file that cannot be written; and the files written
// as far as the run got when a signal ends it at a prompt.
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include "files.h"
#include "run.h"
#include "seed.h"
#include "session.h"
#include "splitmix.h"
#include "temp_files.h"

namespace {

const std::string korven1 = KORVEN1_PATH;
const std::string korven = KORVEN_PATH;

using korven_test::read_file;
using korven_test::write_file;

// A folder of its own for each test's files, removed at the end.
class Files : public testing::Test {
protected:
    void SetUp() override {
        dir_ = korven_test::make_temp_dir("korven-watch");
        ASSERT_FALSE(dir_.empty());
    }
    void TearDown() override {
        for (const std::string& p : made_) ::unlink(p.c_str());
        ::rmdir(dir_.c_str());
    }
    std::string path(const std::string& name) {
        made_.push_back(dir_ + "/" + name);
        return made_.back();
    }

private:
    std::string dir_;
    std::vector<std::string> made_;
};

// --- The plot ---------------------------------------------------------------------

struct PlotCase {
    const char* name;  // also the golden file's
    const std::string* program;
    const char* input;
    int status;
};

const PlotCase kPlots[] = {
    {"korven1_root", &korven1, "18\n1\nn20\n21\n0.0001\nx", 0},
    {"korven_singularity", &korven, "2.5\n0.5\nn1\n4\n0.001\nx", 0},
    {"korven_divide_by_zero", &korven, "0\n1\n", 3},
};

class Plot : public Files, public testing::WithParamInterface<PlotCase> {};

// The words of a text, split at blanks.
std::vector<std::string> words(const std::string& s) {
    std::vector<std::string> v;
    std::istringstream in(s);
    for (std::string w; in >> w;) v.push_back(w);
    return v;
}

bool number(const std::string& w) { return w.find_first_not_of("-.0123456789") == std::string::npos; }

// The printed values of a table, in order: each tabulated row's x and
// f(x) ("\t x \t\t y "), then each bisection row's i, a, c, b, f(a), f(c),
// f(b), f(a)*f(b) (" i  a  c  b ...", at least a, c and b).
std::vector<std::string> printed_values(const std::string& out) {
    std::vector<std::string> tabulated, rows;
    for (std::size_t p = 0; p < out.size();) {
        const std::size_t e = out.find("\r\n", p);
        const std::string line = out.substr(p, e == std::string::npos ? std::string::npos : e - p);
        p = e == std::string::npos ? out.size() : e + 2;
        const std::vector<std::string> w = words(line);
        const bool all_numbers = !w.empty() && std::all_of(w.begin(), w.end(), number);
        if (all_numbers && w.size() == 2 && line.rfind("\t ", 0) == 0 && line.find(" \t\t ") != std::string::npos)
            tabulated.insert(tabulated.end(), w.begin(), w.end());
        else if (all_numbers && w.size() >= 4 && line.rfind(" ", 0) == 0)
            rows.insert(rows.end(), w.begin(), w.end());
    }
    tabulated.insert(tabulated.end(), rows.begin(), rows.end());
    return tabulated;
}

// The value of each data-NAME attribute of an element, in order.
std::vector<std::string> data_of(const std::string& element) {
    std::vector<std::string> v;
    for (std::size_t p = element.find(" data-"); p != std::string::npos; p = element.find(" data-", p + 1)) {
        const std::size_t q = element.find("=\"", p) + 2;
        v.push_back(element.substr(q, element.find('"', q) - q));
    }
    return v;
}

// The values the drawn points carry, in the same order: the tabulated
// points' data-x and data-y, then each rung's data-i, data-a, ...
std::vector<std::string> drawn_values(const std::string& svg) {
    std::vector<std::string> points, rungs;
    for (std::size_t p = svg.find("<circle"); p != std::string::npos; p = svg.find("<circle", p + 1)) {
        const std::string element = svg.substr(p, svg.find('>', p) - p);
        std::vector<std::string>& into = element.find(" data-x=") != std::string::npos ? points : rungs;
        const std::vector<std::string> d = data_of(element);
        if (element.find(" data-x=") != std::string::npos)
            into.insert(into.end(), d.begin() + 1, d.end());  // data-tab first
        else if (element.find(" data-i=") != std::string::npos)
            into.insert(into.end(), d.begin(), d.end());
    }
    points.insert(points.end(), rungs.begin(), rungs.end());
    return points;
}

TEST_P(Plot, IsTheGoldenOneAndCarriesThePrintedValues) {
    const PlotCase& c = GetParam();
    const std::string svg = path("run.svg");
    const e2e::Outcome plain = e2e::run(*c.program, c.input);
    const e2e::Outcome drawn = e2e::run(*c.program, c.input, {.args = {"--svg", svg}});
    ASSERT_TRUE(drawn.exited()) << drawn.how();
    EXPECT_EQ(drawn.status, c.status);
    EXPECT_PRED_FORMAT2(e2e::same_bytes, plain.out, drawn.out);
    EXPECT_PRED_FORMAT2(e2e::same_bytes, plain.err, drawn.err);

    const std::string bytes = read_file(svg);
    const std::string golden = std::string(KORVEN_GOLDEN_DIR) + "/" + c.name + ".svg";
    if (std::getenv("KORVEN_UPDATE_GOLDEN")) write_file(golden, bytes);
    EXPECT_PRED_FORMAT2(e2e::same_bytes, read_file(golden), bytes);
    EXPECT_LT(bytes.size(), std::size_t{100} << 10);

    const std::vector<std::string> printed = printed_values(drawn.out);
    EXPECT_FALSE(printed.empty());
    EXPECT_EQ(drawn_values(bytes), printed);

    if (std::system("command -v xmllint >/dev/null 2>&1") == 0) {
        const std::string cmd = "xmllint --noout '" + svg + "'";
        EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
    } else {
        ADD_FAILURE() << "xmllint is missing (tests/deps installs libxml2-utils)";
    }
}

INSTANTIATE_TEST_SUITE_P(Runs, Plot, testing::ValuesIn(kPlots),
                         [](const testing::TestParamInfo<PlotCase>& p) { return std::string(p.param.name); });

// A long run: a zero tolerance halves the bracket until it cannot (48
// rows); its plot stays small and valid.
TEST_F(Files, PlotOfTheLongestRunStaysSmall) {
    const std::string svg = path("long.svg");
    const e2e::Outcome r = e2e::run(korven1, "18\n1\nn20\n21\n0\nx", {.args = {"--svg", svg}});
    ASSERT_TRUE(r.exited()) << r.how();
    const std::string bytes = read_file(svg);
    EXPECT_NE(bytes.find("data-i=\"48\""), std::string::npos);
    EXPECT_EQ(bytes.find("data-i=\"49\""), std::string::npos);
    EXPECT_LT(bytes.size(), std::size_t{100} << 10);
    EXPECT_EQ(drawn_values(bytes), printed_values(r.out));
}

// A run with more tabulated points than a plot draws: it draws one in
// every 2, 4, ... of them, says so, and its range is that of them all.
TEST_F(Files, PlotOfManyTabulationsIsThinnedAndSaysSo) {
    std::string input;
    for (int k = 0; k < 250; ++k) input += std::to_string(k) + "\n0.1\ns";
    input += "18\n1\nn20\n21\n0.0001\nx";
    const std::string svg = path("many.svg");
    const e2e::Outcome r = e2e::run(korven1, input, {.args = {"--svg", svg}});
    ASSERT_TRUE(r.exited()) << r.how();
    const std::string bytes = read_file(svg);
    EXPECT_NE(bytes.find(">2510 puntos tabulados; se dibuja uno de cada 2</text>"), std::string::npos);
    std::size_t points = 0;
    for (std::size_t p = bytes.find(" data-tab="); p != std::string::npos; p = bytes.find(" data-tab=", p + 1))
        ++points;
    EXPECT_EQ(points, 1255u);
    // Of the last tabulation (the 251st, 18 by 1), the points in even
    // places of the 2510: x = 26 (the 2509th) is drawn, x = 27 is not.
    EXPECT_NE(bytes.find("data-tab=\"251\" data-x=\"26.000000\""), std::string::npos);
    EXPECT_EQ(bytes.find("data-tab=\"251\" data-x=\"27.000000\""), std::string::npos);
    EXPECT_LT(bytes.size(), std::size_t{1} << 20);
}

// --- The transcript and its check ---------------------------------------------------

const char* const kSession = "18\n1\nn20\n21\n0.0001\nx";

TEST_F(Files, TranscriptIsTheScreenWithTheAnswers) {
    const std::string log = path("run.log");
    const e2e::Outcome r = e2e::run(korven1, kSession, {.args = {"--log", log}});
    ASSERT_TRUE(r.exited()) << r.how();
    EXPECT_EQ(r.status, 0);
    const std::string text = read_file(log);
    EXPECT_EQ(text.substr(0, text.find('\n')), "KORVEN1 1.0.0 (formato de registro 2): f(x) = cos²(x) − 0.5·x + 10");
    // The screen's own text: code page 850 to UTF-8, CR LF to LF, the
    // clears as form feeds, the answers after their prompts.
    EXPECT_NE(text.find("\f\n\t Dame el valor inicial  de la tabulación:   18\n\n\t Dame el valor del "
                        "espaciamiento:           1\n\n\t  x \t y\n\t  18.000000 \t\t  1.436018 \n"),
              std::string::npos);
    EXPECT_NE(text.find("\t Deseas tabular otra vez (s/n) n\n\f\n\t Dame el valor del limite inferior a = 20\n"),
              std::string::npos);
    EXPECT_NE(text.find("\n  9   20.14453   20.14648   20.14844   0.00190  -0.00010  -0.00209  -0.00000\n\n\t La "
                        "raiz es 20.146484 \n"),
              std::string::npos);
    EXPECT_EQ(text.find('\r'), std::string::npos);
    EXPECT_EQ(text.back(), '\n');
}

// What an editor may do to a transcript, and a student: each changes the
// text of a genuine transcript.
std::string replaced(std::string text, const std::string& from, const std::string& to, bool every = true) {
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
        if (!every) break;
    }
    return text;
}

// Each line's trailing blanks taken off.
std::string trimmed(const std::string& text) {
    std::string r;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) r += line.substr(0, line.find_last_not_of(" \t") + 1) + "\n";
    return r;
}

// Tabs as spaces to the next multiple of 8 columns (UTF-8 letters one
// column each).
std::string expanded(const std::string& text) {
    std::string r;
    std::size_t column = 0;
    for (const char c : text) {
        if (c == '\t') {
            r.append(8 - column % 8, ' ');
            column += 8 - column % 8;
        } else {
            r += c;
            column = c == '\n' ? 0 : column + ((static_cast<unsigned char>(c) & 0xC0) != 0x80);
        }
    }
    return r;
}

// The transcript in another character set: the letters it holds, and the
// minus sign of f, which none of them has, as an editor writes it there.
std::string recoded(std::string text, const char* o_acute, const char* o_capital, const char* squared, const char* dot,
                    const char* minus) {
    for (const auto& [from, to] : {std::pair{"ó", o_acute}, {"Ó", o_capital}, {"²", squared}, {"·", dot}, {"−", minus}})
        text = replaced(text, from, to);
    return text;
}

std::string utf16le(const std::string& utf8) {
    std::string r = "\xFF\xFE";
    for (std::size_t k = 0; k < utf8.size();) {
        const auto b = static_cast<unsigned char>(utf8[k]);
        const std::size_t n = b < 0x80 ? 1 : b < 0xE0 ? 2 : 3;
        unsigned c = n == 1 ? b : n == 2 ? b & 0x1F : b & 0x0F;
        for (std::size_t j = 1; j < n; ++j) c = c << 6 | (static_cast<unsigned char>(utf8[k + j]) & 0x3F);
        r += static_cast<char>(c & 0xFF);
        r += static_cast<char>(c >> 8);
        k += n;
    }
    return r;
}

std::string as_is(std::string text) { return text; }

const std::string kHeading1 = "KORVEN1 1.0.0 (formato de registro 2): f(x) = cos²(x) − 0.5·x + 10";

struct CheckCase {
    const char* name;
    const std::string* program;  // the one that wrote the log
    const char* input;
    std::string (*alter)(std::string);
    int status;
    const char* out;  // after the log's path
};

const char* const kRow1 = "  1   20.00000   20.50000   21.00000   0.16653  -0.24367  -0.19999  -0.03330";

const CheckCase kChecks[] = {
    {"Genuine", &korven1, kSession, as_is, 0, ": correcto\n"},
    {"OneDigitChanged", &korven1, kSession, [](std::string t) { return replaced(t, "-0.24367", "-0.24368"); }, 1,
     ": distinto en la línea 34\n"
     "  registro: «  1   20.00000   20.50000   21.00000   0.16653  -0.24368  -0.19999  -0.03330»\n"
     "  programa: «  1   20.00000   20.50000   21.00000   0.16653  -0.24367  -0.19999  -0.03330»\n"},
    {"AnswerChanged", &korven1, kSession, [](std::string t) { return replaced(t, "tol =  0.0001", "tol =  0.001"); }, 1,
     ": distinto en la línea 31\n"
     "  registro: «\\t Tolerancia = 0.000100»\n"
     "  programa: «\\t Tolerancia = 0.001000»\n"},
    // A forged line that would erase the verdict from the screen, and a
    // form feed: shown escaped.  (A CR in it would be a line end.)
    {"ControlBytesShownEscaped", &korven1, kSession,
     [](std::string t) {
         return replaced(t, "\t Tolerancia = 0.000100", "\t Tolerancia = 0.000100\x1b[2K\x1b[A\x1b[8m\f\\");
     },
     1,
     ": distinto en la línea 31\n"
     "  registro: «\\t Tolerancia = 0.000100\\x1b[2K\\x1b[A\\x1b[8m\\f\\\\»\n"
     "  programa: «\\t Tolerancia = 0.000100»\n"},
    {"RowRemoved", &korven1, kSession,
     [](std::string t) {
         return replaced(t, "\n  9   20.14453   20.14648   20.14844   0.00190  -0.00010  -0.00209  -0.00000", "");
     },
     1,
     ": distinto en la línea 42\n"
     "  registro: «»\n"
     "  programa: «  9   20.14453   20.14648   20.14844   0.00190  -0.00010  -0.00209  -0.00000»\n"},
    {"LinesAddedAtTheEnd", &korven1, kSession, [](std::string t) { return t + "\t La raiz es 21 \n"; }, 1,
     ": distinto en la línea 45\n"
     "  registro: «\\t La raiz es 21 »\n"
     "  programa: «(fin)»\n"},
    {"FaultRun", &korven, "0\n1\n", as_is, 0, ": correcto\n"},
    {"SingularityRun", &korven, "2.5\n0.5\nn1\n4\n0.001\nx", as_is, 0, ": correcto\n"},
    {"TwoTabulations", &korven1, "18\n1\ns20\n0.1\nN20\n21\n0.0001\n", as_is, 0, ": correcto\n"},
    // Its form changed, its content not: read as what it was, and said.
    {"ByteOrderMark", &korven1, kSession, [](std::string t) { return "\xEF\xBB\xBF" + t; }, 0,
     ": correcto (guardado con BOM)\n"},
    {"CrLfLineEnds", &korven1, kSession, [](std::string t) { return replaced(t, "\n", "\r\n"); }, 0,
     ": correcto (guardado con CR LF)\n"},
    {"CrLineEnds", &korven1, kSession, [](std::string t) { return replaced(t, "\n", "\r"); }, 0,
     ": correcto (guardado con CR)\n"},
    {"TrailingBlanksRemoved", &korven1, kSession, [](std::string t) { return trimmed(t); }, 0,
     ": correcto (guardado sin los blancos del final de las líneas)\n"},
    {"TabsExpanded", &korven1, kSession, [](std::string t) { return expanded(t); }, 0,
     ": correcto (guardado con los tabuladores como espacios)\n"},
    {"TabsExpandedAndTrimmedWithAnEmptyAnswer", &korven1, "18\n\nn20\n21\n0.0001\nx",
     [](std::string t) { return trimmed(expanded(t)); }, 0,
     ": correcto (guardado sin los blancos del final de las líneas, con los tabuladores como espacios)\n"},
    {"Cp850", &korven1, kSession, [](std::string t) { return recoded(t, "\xA2", "\xE0", "\xFD", "\xFA", "?"); }, 0,
     ": correcto (guardado en código 850)\n"},
    {"Windows1252", &korven1, kSession,
     [](std::string t) { return recoded(t, "\xF3", "\xD3", "\xB2", "\xB7", "\x96"); }, 0,
     ": correcto (guardado en Windows-1252)\n"},
    {"Latin1", &korven1, kSession, [](std::string t) { return recoded(t, "\xF3", "\xD3", "\xB2", "\xB7", "-"); }, 0,
     ": correcto (guardado en Windows-1252 o Latin-1)\n"},
    {"Cp850OfASingularity", &korven, "2.5\n0.5\nn1\n4\n0.001\nx",
     [](std::string t) { return replaced(recoded(t, "\xA2", "\xE0", "\xFD", "\xFA", "-"), "\n", "\r\n"); }, 0,
     ": correcto (guardado con CR LF, en código 850)\n"},
    {"Utf16", &korven1, kSession, [](std::string t) { return utf16le(replaced(t, "\n", "\r\n")); }, 0,
     ": correcto (guardado con BOM, con CR LF, en UTF-16)\n"},
    // A digit changed in a re-encoded file is still a changed digit.
    {"Windows1252WithADigitChanged", &korven1, kSession,
     [](std::string t) { return recoded(replaced(t, "-0.24367", "-0.24368"), "\xF3", "\xD3", "\xB2", "\xB7", "-"); }, 1,
     ": distinto en la línea 34 (guardado en Windows-1252 o Latin-1)\n"
     "  registro: «  1   20.00000   20.50000   21.00000   0.16653  -0.24368  -0.19999  -0.03330»\n"
     "  programa: «  1   20.00000   20.50000   21.00000   0.16653  -0.24367  -0.19999  -0.03330»\n"},
    // The logs of the first release, whose first line names no format.
    {"FirstFormat", &korven1, kSession,
     [](std::string t) { return replaced(t, kHeading1, "KORVEN1 1.0.0: f(x) = cos²(x) − 0.5·x + 10"); }, 0,
     ": correcto (hecho con 1.0.0 (formato de registro 1))\n"},
    // Made by another release: it checks when the run is the same, and
    // the verdict names the release when it is not.
    {"OtherRelease", &korven1, kSession,
     [](std::string t) { return replaced(t, "KORVEN1 1.0.0 (", "KORVEN1 0.9.1 ("); }, 0,
     ": correcto (hecho con 0.9.1)\n"},
    {"OtherReleaseThatWritesOtherwise", &korven1, kSession,
     [](std::string t) { return replaced(replaced(t, "KORVEN1 1.0.0 (", "KORVEN1 0.9.1 ("), "-0.24367", "-0.24368"); },
     1,
     ": distinto en la línea 34 (hecho con 0.9.1: la versión 1.0.0 escribe otra cosa en la línea 34)\n"
     "  registro: «  1   20.00000   20.50000   21.00000   0.16653  -0.24368  -0.19999  -0.03330»\n"
     "  programa: «  1   20.00000   20.50000   21.00000   0.16653  -0.24367  -0.19999  -0.03330»\n"},
    // Answers that would run for ever: each "s" a tabulation the file
    // does not hold.  The run stops at the first line it differs.
    {"AnswersForEver", &korven1, kSession,
     [](std::string) {
         std::string forged = kHeading1 + "\n";
         for (int k = 0; k < 200000; ++k) forged += "\t Deseas tabular otra vez (s/n) s\n";
         return forged;
     },
     1,
     ": distinto en la línea 2\n"
     "  registro: «\\t Deseas tabular otra vez (s/n) s»\n"
     "  programa: «\\f»\n"},
    // A line of NUL bytes after a genuine first line: binary.  A line of a
    // megabyte: both lines quoted, the long one cut.
    {"NulBytes", &korven1, kSession, [](std::string t) { return replaced(t, "\n\f", std::string(64, '\0'), false); }, 2,
     ""},
    {"LongLine", &korven1, kSession,
     [](std::string t) { return replaced(t, "\f\n", std::string(1 << 20, 'x') + "\n", false); }, 1, nullptr},
    // The math-error lines are in the log where the screen showed them,
    // and the replay compares them instead of writing them.
    {"MathErrorsRun", &korven1, "1.79e308\n1\nn20\n21\n0.0001\nx", as_is, 0, ": correcto\n"},
    {"MathErrorLineRemoved", &korven1, "1.79e308\n1\nn20\n21\n0.0001\nx",
     [](std::string t) { return replaced(t, "\t  x \t ypow: OVERFLOW error", "\t  x \t y", false); }, 1,
     ": distinto en la línea 9\n"
     "  registro: «\\t  x \\t y»\n"
     "  programa: «\\t  x \\t ypow: OVERFLOW error»\n"},
};

class Check : public Files, public testing::WithParamInterface<CheckCase> {};

TEST_P(Check, SaysWhetherTheLogIsWhatTheProgramWrites) {
    const CheckCase& c = GetParam();
    const std::string log = path("run.log");
    const e2e::Outcome made = e2e::run(*c.program, c.input, {.args = {"--log", log}});
    ASSERT_TRUE(made.exited()) << made.how();
    const std::string genuine = read_file(log);
    const std::string altered = c.alter(genuine);
    if (c.alter != as_is) {
        ASSERT_NE(altered, genuine);
    }
    write_file(log, altered);
    const e2e::Outcome r = e2e::run(*c.program, "", {.args = {"--check", log}});
    ASSERT_TRUE(r.exited()) << r.how();
    EXPECT_EQ(r.status, c.status);
    if (c.status == 2) {
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, "KORVEN1: «" + log + "» es un archivo binario, no un registro\n");
        return;
    }
    EXPECT_EQ(r.err, "");
    if (c.out) {
        EXPECT_EQ(r.out, log + c.out);
        return;
    }
    // The long line quoted up to 240 bytes.
    EXPECT_EQ(r.out,
              log + ": distinto en la línea 2\n  registro: «" + std::string(240, 'x') + "…»\n  programa: «\\f»\n");
}

INSTANTIATE_TEST_SUITE_P(Logs, Check, testing::ValuesIn(kChecks),
                         [](const testing::TestParamInfo<CheckCase>& p) { return std::string(p.param.name); });

// A genuine transcript of a long run (50,000 tabulations, over 20 MB)
// checks.
TEST_F(Files, ALongTranscriptChecks) {
    std::string input;
    for (int k = 0; k < 50000; ++k) input += std::to_string(k % 100 - 50) + "\n0.5\ns";
    input += "18\n1\nn20\n21\n0.0001\nx";
    const std::string log = path("long.log");
    const e2e::Outcome made = e2e::run(korven1, input, {.args = {"--log", log}});
    ASSERT_TRUE(made.exited()) << made.how();
    ASSERT_GT(read_file(log).size(), std::size_t{16} << 20);
    const e2e::Outcome r = e2e::run(korven1, "", {.args = {"--check", log}});
    EXPECT_EQ(r.out, log + ": correcto\n");
    EXPECT_EQ(r.status, 0);
}

// A file that is no transcript of the program says what it is, on
// standard error, with status 2.
TEST_F(Files, CheckSaysWhatAFileThatIsNoTranscriptIs) {
    const std::string other = path("korven.log"), text = path("notes.txt"), missing = path("missing.log"),
                      empty = path("empty.log"), binary = path("binary.log"), newer = path("newer.log"),
                      other_f = path("other-f.log"), large = path("large.log");
    ASSERT_TRUE(e2e::run(korven, "2.5\n0.5\nn1\n4\n0.001\nx", {.args = {"--log", other}}).exited());
    write_file(text, "Apuntes de la clase\n18 1 n 20 21 0.0001\n");
    write_file(empty, "\xEF\xBB\xBF\r\n");
    std::string bytes;
    for (int k = 0; k < 4096; ++k) bytes += static_cast<char>(k * 7);
    write_file(binary, bytes);
    write_file(newer, "KORVEN1 1.4.0 (formato de registro 3): f(x) = cos²(x) − 0.5·x + 10\n\f\n");
    // An f that --f cannot type (a log made with --f is replayed with its f).
    write_file(other_f, "KORVEN1 1.0.0 (formato de registro 2): f(x) = x²\n\f\n");
    write_file(large, kHeading1 + "\n" + std::string((std::size_t{256} << 20) + 1, ' '));
    const std::string say = "KORVEN1: «";
    const struct {
        std::string file, err;
    } cases[] = {
        {other, say + other + "» es un registro de KORVEN, no de KORVEN1\n"},
        {text, say + text + "» no es un registro de KORVEN1 1.0.0 (su primera línea no es «" + kHeading1 + "»)\n"},
        {missing, "KORVEN1: no se puede leer «" + missing + "»\n"},
        {empty, say + empty + "» está vacío\n"},
        {binary, say + binary + "» es un archivo binario, no un registro\n"},
        {newer, say + newer +
                    "» es un registro de formato 3, más nuevo que el 2 que lee KORVEN1 1.0.0: compruébelo con "
                    "KORVEN1 1.4.0\n"},
        {other_f, say + other_f + "» es un registro de KORVEN1 con otra f, no «f(x) = cos²(x) − 0.5·x + 10»\n"},
        {large, say + large + "» es demasiado grande para comprobarlo (más de 256 MiB)\n"},
    };
    for (const auto& c : cases) {
        const e2e::Outcome r = e2e::run(korven1, "", {.args = {"--check", c.file}});
        EXPECT_EQ(r.status, 2) << c.file;
        EXPECT_EQ(r.out, "") << c.file;
        EXPECT_EQ(r.err, c.err);
    }
}

// The names of the files in a folder, sorted.
std::vector<std::string> file_names(const std::string& dir) {
    std::vector<std::string> names;
    if (DIR* d = opendir(dir.c_str())) {
        while (const dirent* e = readdir(d))
            if (std::string(e->d_name) != "." && std::string(e->d_name) != "..") names.push_back(e->d_name);
        closedir(d);
    }
    std::sort(names.begin(), names.end());
    return names;
}

// Names with letters outside ASCII name the files they say, on every
// system: the log is written under its own name (no other file appears in
// the folder), read back under it, and named in the messages as the UTF-8
// it was given.  (On Windows the ANSI command line once turned "Żółw.log"
// into "Zólw.log", another file.)
TEST_F(Files, NamesOutsideAsciiAreTheFilesNamed) {
    const std::string turtle = path("Żółw.log"), lukasz = path("Łukasz.log"), jose = path("José.log");
    const std::string dir = turtle.substr(0, turtle.rfind('/'));
    const e2e::Outcome made = e2e::run(korven1, kSession, {.args = {"--log", turtle}});
    ASSERT_TRUE(made.exited()) << made.how();
    EXPECT_EQ(made.status, 0);
    const std::string text = read_file(turtle);
    EXPECT_EQ(text.substr(0, text.find('\n')), "KORVEN1 1.0.0 (formato de registro 2): f(x) = cos²(x) − 0.5·x + 10");
    const std::vector<std::string> names = file_names(dir);
    EXPECT_EQ(names, std::vector<std::string>{"Żółw.log"});
    for (const std::string& other : names)  // the folder is removed at the end
        if (other != "Żółw.log") ::unlink((dir + "/" + other).c_str());
    write_file(lukasz, text);
    const e2e::Outcome checked = e2e::run(korven1, "", {.args = {"--check", lukasz}});
    EXPECT_EQ(checked.status, 0);
    EXPECT_EQ(checked.out, lukasz + ": correcto\n");
    EXPECT_EQ(checked.err, "");
    const e2e::Outcome missing = e2e::run(korven1, "", {.args = {"--check", jose}});
    EXPECT_EQ(missing.status, 2);
    EXPECT_EQ(missing.err, "KORVEN1: no se puede leer «" + jose + "»\n");
}

// Many files: a line for each, in the order given, naming its program
// and f, then the count; the status is that of the worst verdict.
TEST_F(Files, CheckOfManyFilesCountsTheVerdicts) {
    const std::string a = path("ana.log"), b = path("beto.log"), c = path("carla.log"), d = path("dario.log");
    ASSERT_TRUE(e2e::run(korven1, kSession, {.args = {"--log", a}}).exited());
    ASSERT_TRUE(e2e::run(korven1, "18\n1\nn21\n22\n0.001\nx", {.args = {"--log", b}}).exited());
    ASSERT_TRUE(e2e::run(korven, "2.5\n0.5\nn1\n4\n0.001\nx", {.args = {"--log", d}}).exited());
    write_file(c, replaced(read_file(a), "-0.24367", "-0.24368"));
    write_file(b, replaced(read_file(b), "\n", "\r\n"));
    const std::string k1 = "  [KORVEN1 1.0.0, f(x) = cos²(x) − 0.5·x + 10]\n";
    const std::string both = a + ": correcto" + k1 + b + ": correcto (guardado con CR LF)" + k1;
    const std::string differs = c + ": distinto en la línea 34" + k1 + "  registro: «" +
                                replaced(kRow1, "-0.24367", "-0.24368") + "»\n  programa: «" + kRow1 + "»\n";
    const struct {
        std::vector<std::string> files;
        int status;
        std::string out;
    } cases[] = {
        {{a, b}, 0, both + "2 registros: 2 correctos, 0 distintos, 0 ilegibles\n"},
        {{a, b, c}, 1, both + differs + "3 registros: 2 correctos, 1 distinto, 0 ilegibles\n"},
        {{c, a, d, b},
         2,
         differs + a + ": correcto" + k1 + d +
             ": ilegible: es un registro de KORVEN, no de KORVEN1  [KORVEN 1.0.0, f(x) = 1/(x − 2)]\n" + b +
             ": correcto (guardado con CR LF)" + k1 + "4 registros: 2 correctos, 1 distinto, 1 ilegible\n"},
        {{a, path("missing.log")},
         2,
         a + ": correcto" + k1 + path("missing.log") + ": ilegible: no se puede leer\n" +
             "2 registros: 1 correcto, 0 distintos, 1 ilegible\n"},
    };
    for (const auto& t : cases) {
        std::vector<std::string> args = {"--check"};
        args.insert(args.end(), t.files.begin(), t.files.end());
        const e2e::Outcome r = e2e::run(korven1, "", {.args = args});
        EXPECT_EQ(r.status, t.status) << r.out;
        EXPECT_EQ(r.out, t.out);
        EXPECT_EQ(r.err, "");
    }
}

// A line of standard error that differs ends that file's replay inside
// the write of standard error: the next file's replay starts clean.
TEST_F(Files, CheckOfManyFilesAfterAMathErrorThatDiffers) {
    const std::string genuine = path("m.log"), altered = path("m2.log");
    ASSERT_TRUE(e2e::run(korven1, "1.79e308\n1\nn20\n21\n0.0001\nx", {.args = {"--log", genuine}}).exited());
    const std::string text = read_file(genuine);
    const std::size_t second = text.find("pow: OVERFLOW error", text.find("pow: OVERFLOW error") + 1);
    ASSERT_NE(second, std::string::npos);
    write_file(altered, text.substr(0, second) + "pow: OVERFLOW errox" + text.substr(second + 19));
    const e2e::Outcome r = e2e::run(korven1, "", {.args = {"--check", altered, genuine, altered, genuine}});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "");
    EXPECT_NE(r.out.find("\n" + genuine + ": correcto  [KORVEN1"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find(altered + ": distinto en la línea 11  [KORVEN1"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\n4 registros: 2 correctos, 2 distintos, 0 ilegibles\n"), std::string::npos) << r.out;
}

// A log made by the program under test checks with this machine's own
// program, and the other way: a log made on Windows, by the WebAssembly
// module or on aarch64 checks on a Linux PC.  (In a build for this
// machine the two are one program.)
TEST_F(Files, ALogChecksWithTheProgramOfAnotherPlatform) {
    const std::string native = KORVEN1_NATIVE_PATH;
    const std::string here = path("here.log"), there = path("there.log");
    const char* const input = "18\n1\ns20\n0.1\nn20\n21\n0\nx";
    ASSERT_TRUE(e2e::run(korven1, input, {.args = {"--log", here}}).exited());
    ASSERT_TRUE(e2e::run(native, input, {.args = {"--log", there}}).exited());
    EXPECT_EQ(read_file(here), read_file(there));
    const e2e::Outcome by_native = e2e::run(native, "", {.args = {"--check", here}});
    EXPECT_EQ(by_native.out, here + ": correcto\n");
    EXPECT_EQ(by_native.status, 0);
    const e2e::Outcome by_target = e2e::run(korven1, "", {.args = {"--check", there}});
    EXPECT_EQ(by_target.out, there + ": correcto\n");
    EXPECT_EQ(by_target.status, 0);
}

// A wildcard: cmd hands it on as typed, and the Windows program expands
// it, by the order of the names; a POSIX shell has expanded it already,
// so the program takes the word as a file's name.
TEST_F(Files, CheckExpandsAWildcardOnWindowsOnly) {
    const std::string a = path("b-ana.log"), b = path("a-beto.log");
    ASSERT_TRUE(e2e::run(korven1, kSession, {.args = {"--log", a}}).exited());
    ASSERT_TRUE(e2e::run(korven1, kSession, {.args = {"--log", b}}).exited());
    write_file(path("c-notas.txt"), "notas\n");
    const std::string pattern = a.substr(0, a.rfind('/') + 1) + "*.log";
    const e2e::Outcome r = e2e::run(korven1, "", {.args = {"--check", pattern}});
    if (e2e::windows_program(korven1)) {
        EXPECT_EQ(r.out, b + ": correcto  [KORVEN1 1.0.0, f(x) = cos²(x) − 0.5·x + 10]\n" + a +
                             ": correcto  [KORVEN1 1.0.0, f(x) = cos²(x) − 0.5·x + 10]\n"
                             "2 registros: 2 correctos, 0 distintos, 0 ilegibles\n");
        EXPECT_EQ(r.status, 0);
    } else {
        EXPECT_EQ(r.err, "KORVEN1: no se puede leer «" + pattern + "»\n");
        EXPECT_EQ(r.status, 2);
    }
}

// --- Options ------------------------------------------------------------------------

TEST(Options, ErrorsEndTheRunBeforeAnythingIsDrawn) {
    const struct {
        std::vector<std::string> args;
        const char* err;
    } cases[] = {
        {{"--plot"}, "KORVEN1: opción desconocida: --plot (KORVEN1 --help)\n"},
        {{"-x"}, "KORVEN1: opción desconocida: -x (KORVEN1 --help)\n"},
        {{"plot.svg"}, "KORVEN1: opción desconocida: plot.svg (KORVEN1 --help)\n"},
        {{"--svg"}, "KORVEN1: falta el nombre del archivo después de --svg (KORVEN1 --help)\n"},
        {{"--log="}, "KORVEN1: falta el nombre del archivo después de --log (KORVEN1 --help)\n"},
        {{"--svg", "a.svg", "--check"}, "KORVEN1: falta el nombre del archivo después de --check (KORVEN1 --help)\n"},
        {{"--check", "a.log", "--svg", "a.svg"},
         "KORVEN1: --check no se combina con --svg ni con --log (KORVEN1 --help)\n"},
        {{"--svg", "a.svg", "--log", "a.svg"},
         "KORVEN1: --svg y --log en el mismo archivo: «a.svg» (KORVEN1 --help)\n"},
        {{"--log", "a.log", "--log", "b.log"}, "KORVEN1: --log dado dos veces (KORVEN1 --help)\n"},
        {{"--", "a.log"}, "KORVEN1: sobra el argumento «a.log» (KORVEN1 --help)\n"},
    };
    for (const auto& c : cases) {
        const e2e::Outcome r = e2e::run(korven1, kSession, {.args = c.args});
        EXPECT_EQ(r.status, 2) << c.args[0];
        EXPECT_EQ(r.out, "") << c.args[0];
        EXPECT_EQ(r.err, c.err);
    }
}

// "--" ends the options: alone it is the plain run.
TEST(Options, EndOfOptionsIsThePlainRun) {
    const e2e::Outcome plain = e2e::run(korven1, kSession);
    const e2e::Outcome ended = e2e::run(korven1, kSession, {.args = {"--"}});
    EXPECT_EQ(ended.status, plain.status);
    EXPECT_PRED_FORMAT2(e2e::same_bytes, plain.out, ended.out);
    EXPECT_EQ(ended.err, plain.err);
}

TEST(Options, HelpAndVersion) {
    const e2e::Outcome v1 = e2e::run(korven1, "", {.args = {"--version"}});
    EXPECT_EQ(v1.out, "KORVEN1 1.0.0\nf(x) = cos²(x) − 0.5·x + 10\n");
    EXPECT_EQ(v1.status, 0);
    const e2e::Outcome v = e2e::run(korven, "", {.args = {"--version", "--bogus"}});
    EXPECT_EQ(v.out, "KORVEN 1.0.0\nf(x) = 1/(x − 2)\n");
    EXPECT_EQ(v.status, 0);
    const e2e::Outcome h = e2e::run(korven, "", {.args = {"--help"}});
    EXPECT_EQ(h.status, 0);
    EXPECT_EQ(h.err, "");
    EXPECT_EQ(h.out.rfind("Uso: KORVEN [--svg ARCHIVO] [--log ARCHIVO]\n", 0), 0u) << h.out;
    for (const char* option : {"--svg ARCHIVO ", "--log ARCHIVO ", "--check ARCHIVO...\n", "--help ", "--version "})
        EXPECT_NE(h.out.find("\n  " + std::string(option)), std::string::npos) << option;
}

// A file that cannot be written: the run is the same, its status too, and
// one message at the end says which file.
TEST(Options, UnwritableFileLeavesTheRunAsItIs) {
    const e2e::Outcome plain = e2e::run(korven1, kSession);
    const e2e::Outcome r =
        e2e::run(korven1, kSession, {.args = {"--svg", "/nonexistent/plot.svg", "--log", "/nonexistent/run.log"}});
    EXPECT_EQ(r.status, plain.status);
    EXPECT_PRED_FORMAT2(e2e::same_bytes, plain.out, r.out);
    EXPECT_EQ(r.err,
              "KORVEN1: no se pudo escribir el dibujo en «/nonexistent/plot.svg»\n"
              "KORVEN1: no se pudo escribir el registro en «/nonexistent/run.log»\n");
    const e2e::Outcome fault = e2e::run(korven, "0\n1\n", {.args = {"--svg", "/nonexistent/plot.svg"}});
    EXPECT_EQ(fault.status, 3);
    EXPECT_EQ(fault.err,
              "KORVEN: no se pudo escribir el dibujo en «/nonexistent/plot.svg»\n"
              "Floating point error: Divide by 0.\r\nAbnormal program termination\r\n");
}

// A signal at a number prompt ends the run: the files hold it as it stood
// there.  The whole 512-byte blocks of standard output go out before the
// tolerance is asked for, and the signal comes once they are out and the
// program waits for the tolerance.
TEST_F(Files, SignalAtAPromptLeavesTheFilesAsFarAsTheRunGot) {
    if (e2e::windows_program(korven1)) GTEST_SKIP() << "POSIX signals do not reach a Windows program";
    const std::string svg = path("cut.svg"), log = path("cut.log"), whole = path("whole.log");
    const e2e::Outcome all = e2e::run(korven1, kSession, {.args = {"--log", whole}});
    ASSERT_TRUE(all.exited()) << all.how();
    e2e::RunOptions o{.args = {"--svg", svg, "--log", log}};
    o.keep_input_open = true;
    o.signal = SIGTERM;
    o.signal_at = 512;
    o.signal_at_read = true;
    const e2e::Outcome r = e2e::run(korven1, "18\n1\nn20\n21\n", o);
    EXPECT_EQ(r.signal, SIGTERM) << r.how();
    const std::string full = read_file(whole), cut = read_file(log);
    const std::string prompt = "tol =  ";
    EXPECT_EQ(cut, full.substr(0, full.find(prompt) + prompt.size()) + "\n");
    const std::string drawn = read_file(svg);
    const std::vector<std::string> tabulated = printed_values(all.out);
    ASSERT_GE(tabulated.size(), 20u);
    EXPECT_EQ(drawn_values(drawn), std::vector<std::string>(tabulated.begin(), tabulated.begin() + 20));
    EXPECT_NE(drawn.find("La ejecución no terminó"), std::string::npos);
    EXPECT_EQ(drawn.substr(drawn.size() - 7), "</svg>\n");
}

// A signal once the verdict is out, after 25 tabulations: the files are
// those the whole run writes, the plot with every point, row and the
// verdict (the kept copy is drawn again at every wait, however many marks
// the plot has).
TEST_F(Files, SignalAfterTheVerdictLeavesTheWholeRun) {
    if (e2e::windows_program(korven1)) GTEST_SKIP() << "POSIX signals do not reach a Windows program";
    if (korven1.ends_with(".js")) GTEST_SKIP() << "a WebAssembly program under node completes no file on a signal";
    std::string answers;
    for (int k = 0; k < 25; ++k) answers += std::to_string(18 + k % 3) + "\n1\ns";
    answers += "18\n1\nn20\n21\n0.0001\n";
    const std::string svg = path("cut.svg"), log = path("cut.log"), whole_svg = path("whole.svg"),
                      whole_log = path("whole.log");
    const e2e::Outcome all = e2e::run(korven1, answers + "x", {.args = {"--svg", whole_svg, "--log", whole_log}});
    ASSERT_TRUE(all.exited()) << all.how();
    e2e::RunOptions o{.args = {"--svg", svg, "--log", log}};
    o.keep_input_open = true;
    o.signal = SIGHUP;
    // The whole 512-byte blocks of standard output go out at the wait for
    // the last key, and the signal comes once they are out.
    o.signal_at = all.out.size() / 512 * 512;
    const e2e::Outcome r = e2e::run(korven1, answers, o);
    EXPECT_EQ(r.signal, SIGHUP) << r.how();
    EXPECT_PRED_FORMAT2(e2e::same_bytes, read_file(whole_svg), read_file(svg));
    EXPECT_PRED_FORMAT2(e2e::same_bytes, read_file(whole_log), read_file(log));
    EXPECT_NE(read_file(svg).find("La raiz es 20.146484"), std::string::npos);
}

// Standard output that cannot be written ends the run (status 1, or
// SIGPIPE by default): the files are whole all the same, as far as the run
// got, and replace those of the same names from before.
TEST_F(Files, UnwritableOutputLeavesWholeFiles) {
    if (e2e::windows_program(korven1)) GTEST_SKIP() << "/dev/full and SIGPIPE are POSIX's";
    struct Case {
        const char* name;
        e2e::Via out;
        bool sigpipe_ignored;
        const char* how;
    };
    for (const Case c : {Case{"full", e2e::Via::full, false, "exit 1"}, Case{"gone", e2e::Via::gone, true, "exit 1"},
                         Case{"gone, SIGPIPE", e2e::Via::gone, false, "signal 13 (Broken pipe)"}}) {
        SCOPED_TRACE(c.name);
        // node ignores SIGPIPE itself: its write fails as with SIGPIPE ignored.
        if (!c.sigpipe_ignored && c.out == e2e::Via::gone && korven1.ends_with(".js")) continue;
        const std::string svg = path(std::string(c.name) + ".svg"), log = path(std::string(c.name) + ".log");
        write_file(svg, "old plot");
        write_file(log, "old log");
        e2e::RunOptions o{.args = {"--svg", svg, "--log", log}};
        o.out = c.out;
        o.sigpipe_ignored = c.sigpipe_ignored;
        std::string input;
        for (int k = 0; k < 40; ++k) input += "18\n1\ns";
        const e2e::Outcome r = e2e::run(korven1, input + "18\n1\nn20\n21\n0.0001\nx", o);
        EXPECT_EQ(r.how(), c.how);
        const std::string drawn = read_file(svg), text = read_file(log);
        ASSERT_GE(drawn.size(), 7u);
        EXPECT_EQ(drawn.substr(drawn.size() - 7), "</svg>\n");
        EXPECT_EQ(text.rfind("KORVEN1 1.0.0 (formato de registro 2): ", 0), 0u) << text.substr(0, 40);
        EXPECT_EQ(text.back(), '\n');
        if (r.signal == 0) {
            EXPECT_TRUE(text.ends_with("\nNo se pudo escribir la salida.\n")) << text.substr(text.size() - 80);
        }
    }
}

// A file that cannot be written whole leaves the one of that name as it
// was; one written whole replaces it, and nothing else is left beside it.
TEST_F(Files, AnOldFileIsReplacedOnlyByAWholeNewOne) {
    const std::string log = path("kept.log");
    write_file(log, "old log");
    const e2e::Outcome r = e2e::run(korven1, kSession, {.args = {"--log", log}});
    ASSERT_TRUE(r.exited()) << r.how();
    const std::string text = read_file(log);
    EXPECT_EQ(text.rfind("KORVEN1 1.0.0 (formato de registro 2): ", 0), 0u);
    EXPECT_TRUE(text.ends_with("La raiz es 20.146484 \n"));
    for (const auto& e : std::filesystem::directory_iterator(std::filesystem::path(log).parent_path()))
        EXPECT_FALSE(e.path().string().ends_with(".tmp")) << e.path();
    // A file that cannot be written, in a folder that takes no new file:
    // it stays as it was.
    const std::string dir = path("folder");
    ASSERT_EQ(::mkdir(dir.c_str(), 0755), 0);
    const std::string inside = path("folder/kept.log");
    write_file(inside, "old log");
    ASSERT_EQ(::chmod(inside.c_str(), 0444), 0);
    ASSERT_EQ(::chmod(dir.c_str(), 0555), 0);
    const bool writable_anyway = ::access(inside.c_str(), W_OK) == 0;  // as root
    const e2e::Outcome refused = e2e::run(korven1, kSession, {.args = {"--log", inside}});
    ::chmod(dir.c_str(), 0755);
    if (!writable_anyway) {
        EXPECT_EQ(refused.err, "KORVEN1: no se pudo escribir el registro en «" + inside + "»\n");
        EXPECT_EQ(read_file(inside), "old log");
    }
    ::unlink(inside.c_str());
    ::rmdir(dir.c_str());
}

// --- Any session ---------------------------------------------------------------------

// Random sessions of both programs, from answers that reach every end (a
// root, a singularity, a fault, the end of input, numbers that cannot be
// read, the ends of the double range): the files change nothing of the
// run, the plot is whole, and the transcript checks.  (This found a plot
// that never ended for a bracket reaching the largest double.)
TEST_F(Files, AnySessionIsTheSameWithTheFilesAndItsTranscriptChecks) {
    static const char* const kAnswers[] = {"18",     "1",     "20",    "21",   "0.0001", "2",   "0",   "-1", "1e16",
                                           "1e308",  "abc",   "1,5",   "NAN",  "-INF",   "0.5", "2.5", "3",  "4",
                                           "1e-3",   "0",     "-3000", "5000", "s",      "n",   "S",   "x",  ".5",
                                           "-2.5e1", "1e999", "",      "  7",  "\t3",    "\x1b"};
    const std::uint64_t seed = korven_test::test_seed();
    KORVEN_SEED_TRACE(seed);
    korven_test::SplitMix64 rng(seed);
    const std::string svg = path("any.svg"), log = path("any.log");
    for (int n = 0; n < 60; ++n) {
        const std::string& program = rng.next() % 2 ? korven1 : korven;
        std::string input;
        for (std::uint64_t k = rng.next() % 15; k > 0; --k)
            input += std::string(kAnswers[rng.next() % std::size(kAnswers)]) + "\n";
        SCOPED_TRACE(program + " with " + e2e::escaped(input));
        const e2e::Outcome plain = e2e::run(program, input);
        const e2e::Outcome watched = e2e::run(program, input, {.args = {"--svg", svg, "--log", log}});
        ASSERT_TRUE(watched.exited()) << watched.how();
        EXPECT_EQ(watched.status, plain.status);
        EXPECT_PRED_FORMAT2(e2e::same_bytes, plain.out, watched.out);
        EXPECT_PRED_FORMAT2(e2e::same_bytes, plain.err, watched.err);
        const std::string drawn = read_file(svg);
        EXPECT_EQ(drawn.substr(drawn.size() < 7 ? 0 : drawn.size() - 7), "</svg>\n");
        EXPECT_EQ(drawn.find("NAN\""), std::string::npos);
        EXPECT_EQ(drawn.find("INF\""), std::string::npos);
        const e2e::Outcome checked = e2e::run(program, "", {.args = {"--check", log}});
        EXPECT_EQ(checked.status, 0) << checked.out;
    }
}

}  // namespace
