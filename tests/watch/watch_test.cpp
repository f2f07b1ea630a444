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
    EXPECT_EQ(text.substr(0, text.find('\n')), "KORVEN1 1.0.0: f(x) = cos²(x) − 0.5·x + 10");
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

struct CheckCase {
    const char* name;
    const std::string* program;  // the one that wrote the log
    const char* input;
    // What is done to the log: a text replaced by another.
    const char* from;
    const char* to;
    int status;
    const char* out;  // after the log's path
};

const CheckCase kChecks[] = {
    {"Genuine", &korven1, kSession, "", "", 0, ": correcto\n"},
    {"OneDigitChanged", &korven1, kSession, "-0.24367", "-0.24368", 1,
     ": distinto en la línea 34\n"
     "  registro: «  1   20.00000   20.50000   21.00000   0.16653  -0.24368  -0.19999  -0.03330»\n"
     "  programa: «  1   20.00000   20.50000   21.00000   0.16653  -0.24367  -0.19999  -0.03330»\n"},
    {"AnswerChanged", &korven1, kSession, "tol =  0.0001", "tol =  0.001", 1,
     ": distinto en la línea 31\n"
     "  registro: «\\t Tolerancia = 0.000100»\n"
     "  programa: «\\t Tolerancia = 0.001000»\n"},
    // A forged line that would erase the verdict from the screen, and a
    // form feed: shown escaped.
    {"ControlBytesShownEscaped", &korven1, kSession, "\t Tolerancia = 0.000100",
     "\t Tolerancia = 0.000100\r\x1b[2K\x1b[A\x1b[8m\f\\", 1,
     ": distinto en la línea 31\n"
     "  registro: «\\t Tolerancia = 0.000100\\r\\x1b[2K\\x1b[A\\x1b[8m\\f\\\\»\n"
     "  programa: «\\t Tolerancia = 0.000100»\n"},
    {"RowRemoved", &korven1, kSession, "\n  9   20.14453   20.14648   20.14844   0.00190  -0.00010  -0.00209  -0.00000",
     "", 1,
     ": distinto en la línea 42\n"
     "  registro: «»\n"
     "  programa: «  9   20.14453   20.14648   20.14844   0.00190  -0.00010  -0.00209  -0.00000»\n"},
    {"CrLfLineEnds", &korven1, kSession, "\n", "\r\n", 0, ": correcto\n"},
    {"FaultRun", &korven, "0\n1\n", "", "", 0, ": correcto\n"},
    {"SingularityRun", &korven, "2.5\n0.5\nn1\n4\n0.001\nx", "", "", 0, ": correcto\n"},
    // The math-error lines are in the log where the screen showed them,
    // and the replay compares them instead of writing them.
    {"MathErrorsRun", &korven1, "1.79e308\n1\nn20\n21\n0.0001\nx", "", "", 0, ": correcto\n"},
    {"MathErrorLineRemoved", &korven1, "1.79e308\n1\nn20\n21\n0.0001\nx", "\t  x \t ypow: OVERFLOW error", "\t  x \t y",
     1,
     ": distinto en la línea 9\n"
     "  registro: «\\t  x \\t y»\n"
     "  programa: «\\t  x \\t ypow: OVERFLOW error»\n"},
    {"TwoTabulations", &korven1, "18\n1\ns20\n0.1\nN20\n21\n0.0001\n", "", "", 0, ": correcto\n"},
};

class Check : public Files, public testing::WithParamInterface<CheckCase> {};

TEST_P(Check, SaysWhetherTheLogIsWhatTheProgramWrites) {
    const CheckCase& c = GetParam();
    const std::string log = path("run.log");
    const e2e::Outcome made = e2e::run(*c.program, c.input, {.args = {"--log", log}});
    ASSERT_TRUE(made.exited()) << made.how();
    std::string text = read_file(log);
    // The first place, or every place for a new line.
    const std::string from = c.from, to = c.to;
    ASSERT_TRUE(from.empty() || text.find(from) != std::string::npos) << from;
    for (std::size_t at = text.find(from); !from.empty() && at != std::string::npos;
         at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
        if (from != "\n") break;
    }
    write_file(log, text);
    const e2e::Outcome r = e2e::run(*c.program, "", {.args = {"--check", log}});
    ASSERT_TRUE(r.exited()) << r.how();
    EXPECT_EQ(r.out, log + c.out);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.status, c.status);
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

TEST_F(Files, CheckRefusesWhatIsNoTranscriptOfThisProgram) {
    const std::string other = path("korven.log"), text = path("notes.txt"), missing = path("missing.log");
    ASSERT_TRUE(e2e::run(korven, "2.5\n0.5\nn1\n4\n0.001\nx", {.args = {"--log", other}}).exited());
    write_file(text, "Apuntes de la clase\n18 1 n 20 21 0.0001\n");
    const std::string heading = "«KORVEN1 1.0.0: f(x) = cos²(x) − 0.5·x + 10»";
    const struct {
        std::string file, err;
    } cases[] = {
        {other,
         "KORVEN1: «" + other + "» no es un registro de KORVEN1 1.0.0 (su primera línea no es " + heading + ")\n"},
        {text, "KORVEN1: «" + text + "» no es un registro de KORVEN1 1.0.0 (su primera línea no es " + heading + ")\n"},
        {missing, "KORVEN1: no se puede leer «" + missing + "»\n"},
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
    EXPECT_EQ(text.substr(0, text.find('\n')), "KORVEN1 1.0.0: f(x) = cos²(x) − 0.5·x + 10");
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
    for (const char* option : {"--svg ARCHIVO", "--log ARCHIVO", "--check ARCHIVO", "--help", "--version"})
        EXPECT_NE(h.out.find("\n  " + std::string(option) + " "), std::string::npos) << option;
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
        EXPECT_EQ(text.rfind("KORVEN1 1.0.0: ", 0), 0u) << text.substr(0, 40);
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
    EXPECT_EQ(text.rfind("KORVEN1 1.0.0: ", 0), 0u);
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
