// --f through pipes: each program with the other's f typed as text writes
// exactly the bytes of the program that has it compiled in, on the
// sessions of the pipe suite and on seeded random ones; an expression that
// cannot be read ends the run before anything is drawn; the transcript
// names the f, and --check replays it with that f.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "rng.h"
#include "session.h"
#include "transcript.h"

namespace {

const std::string korven1 = KORVEN1_PATH;
const std::string korven = KORVEN_PATH;

// Each program's f as a person types it.
const std::string kCosine = "cos(x)^2 - 0.5*x + 10";
const std::string kPole = "1/(x-2)";

// Sessions of the pipe suite: quick roots, tabulations that fault or write
// pow's line, odd answers, refused brackets, the end of input.
const std::vector<std::string> kSessions = {
    "18\n1\nn\n20\n21\n1\nx\n",
    "18\n1\nn\n20\n21\n0.0001\nx\n",
    "3\n1\nn\n1\n4\n0.0001\nx\n",
    "3\n1\nn\n1\n4\n2\nx\n",
    "0\n1\n",
    "1e308\n1e308\n",
    "1e16\n2\nn\n20\n21\n1\nx\n",
    "18\n1\ns\n-\n2\nn\n20\n21\n1\nx\n",
    "20\n0\nn\n20\n21\n1\nx\n",
    "6898329840.17\n3906162014.43\nn\n1\n4\n2\nx\n",
    "3\r\n1\r0\r\nn\r\n1\r\n4\r\n2\r\nx\r\n",
    "18 1\nn\n20\t21 1\nx\n",
    "-2.5e1\n.5\nn\n1\n4\n2\nx\n",
    "2e4932\n1\n",
    "3\n1\nn\n1\n1e300\n0.0001\nx\n",
    "3\n1\nn\n1\n1e300\n0\nx\n",
    "3\n1\nn\n-INF\n+INF\n1\nx\n",
    "18\n1\nn\n-9e15\n21\n-1\nx\n",
    "18\n1\nn\n21\n20\n21\n22\n20\n21\n1\nx\n",
    "3\n1\nn\n1e200\n1e201\n3\n4\n1\n4\n2\nx\n",
    "3\n1\nn\n2\n4\n",
    "18\n1\nn\n-\n-\n20\n21\n1\nx\n",
    "18\n1\nn\n21.5\n22\n1e-12\nx\n",
    "1.999\n0.0005\nn\n1.5\n2.5\n1e-9\nx\n",
    "abc\n",
    "",
};

// A seeded session: tabulations, brackets and a tolerance from a palette
// of values around both functions' roots and pole, and of every size.
std::string random_session(korven_test::Rng& rng) {
    static const std::vector<std::string> values = {
        "0",     "1",     "2",      "-2",  "20",   "21",   "22",  "21.5", "1.5",         "2.5",  "1e16", "-1e16",
        "1e300", "1e308", "-1e308", "NAN", "+INF", "-INF", "0.5", "1e-9", "2.000000001", "1.75", "-10",  "3"};
    std::string in;
    const int tabulations = rng.between(1, 3);
    for (int t = 0; t < tabulations; ++t) {
        in += rng.pick(values) + "\n" + rng.pick(values) + "\n";
        in += t + 1 < tabulations ? "s" : "n";
    }
    for (int b = rng.between(1, 3); b > 0; --b) in += "\n" + rng.pick(values) + "\n" + rng.pick(values);
    in += "\n" + rng.pick(values) + "\nx\n";
    return in;
}

std::vector<std::string> all_sessions() {
    std::vector<std::string> all = kSessions;
    korven_test::Rng rng(29);
    for (int k = 0; k < 200; ++k) all.push_back(random_session(rng));
    return all;
}

// The program with f typed writes the bytes of the one with f compiled in.
void expect_same_runs(const std::string& compiled, const std::string& other, const std::string& f) {
    for (const std::string& in : all_sessions()) {
        SCOPED_TRACE(e2e::escaped(in));
        const e2e::Outcome want = e2e::run(compiled, in);
        for (const std::string& program : {compiled, other}) {
            const e2e::Outcome got = e2e::run(program, in, {.args = {"--f", f}});
            EXPECT_PRED_FORMAT2(e2e::same_bytes, want.out, got.out);
            EXPECT_PRED_FORMAT2(e2e::same_bytes, want.err, got.err);
            EXPECT_EQ(got.how(), want.how());
        }
    }
}

TEST(TypedF, CosineSquaredWritesKorven1sBytes) { expect_same_runs(korven1, korven, kCosine); }

TEST(TypedF, PoleWritesKorvensBytes) { expect_same_runs(korven, korven1, kPole); }

// Through both redirections as well, as the pipe suite runs its sessions.
TEST(TypedF, FilesAndPipesAgree) {
    const e2e::Outcome want = e2e::run(korven1, "18\n1\nn\n20\n21\n0.0001\nx\n");
    for (const e2e::Via in : {e2e::Via::pipe, e2e::Via::file})
        for (const e2e::Via out : {e2e::Via::pipe, e2e::Via::file}) {
            const e2e::Outcome got =
                e2e::run(korven, "18\n1\nn\n20\n21\n0.0001\nx\n", {.args = {"--f=" + kCosine}, .in = in, .out = out});
            EXPECT_PRED_FORMAT2(e2e::same_bytes, want.out, got.out);
            EXPECT_EQ(got.err, want.err);
            EXPECT_EQ(got.how(), want.how());
        }
}

// Another f: its table as the programs' arithmetic gives it.
TEST(TypedF, AnotherFunctionIsTabulated) {
    const e2e::Outcome r = e2e::run(korven1, "0\n0.5\nn\n", {.args = {"--f", "x*x - 2"}});
    EXPECT_NE(r.out.find("\t  1.000000 \t\t -1.000000 "), std::string::npos) << e2e::escaped(r.out);
    EXPECT_NE(r.out.find("\t  1.500000 \t\t  0.250000 "), std::string::npos) << e2e::escaped(r.out);
    EXPECT_EQ(r.status, 1);  // the input ends at the bracket
}

// A course's f: a root found, and a math routine outside its domain, whose
// NaN ends the run at the bracket's sign test.
TEST(TypedF, OtherFunctionsFindRootsAndReportDomains) {
    const e2e::Outcome root = e2e::run(korven, "0\n0.25\nn\n0\n1\n1e-6\nx\n", {.args = {"--f", "x - cos(x)"}});
    EXPECT_EQ(root.status, 0) << root.err;
    EXPECT_NE(root.out.find("La raiz es 0.739085 "), std::string::npos) << e2e::escaped(root.out);
    EXPECT_EQ(root.err, "");
    const e2e::Outcome nan = e2e::run(korven1, "-1\n0.5\nn\n-1\n1\n", {.args = {"--f", "sqrt(x)"}});
    EXPECT_EQ(nan.status, 3);
    // f(-1) and f(-0.5) in the table, f(-1) again at the bracket.
    EXPECT_EQ(nan.err, "sqrt: DOMAIN error\r\nsqrt: DOMAIN error\r\nsqrt: DOMAIN error\r\n" + tx::fault("Domain"));
    const e2e::Outcome pole = e2e::run(korven1, "-2\n1\n", {.args = {"--f", "1/x^3"}});
    EXPECT_EQ(pole.status, 3);
    EXPECT_EQ(pole.err, tx::fault("Divide by 0"));
}

TEST(TypedF, AnExpressionThatCannotBeReadEndsTheRunFirst) {
    const struct {
        std::string f;
        std::string err;
    } cases[] = {
        {"cos((x)^2 - 1", "KORVEN1: --f: falta \")\" en la columna 14\ncos((x)^2 - 1\n             ^\n"},
        {"2x", "KORVEN1: --f: falta un operador (+ - * / ^) en la columna 2\n2x\n ^\n"},
        {"", "KORVEN1: --f: falta un número, x, pi, e, una función o \"(\" en la columna 1\n\n^\n"},
        {"0,5*x", "KORVEN1: --f: los decimales van con punto (no con coma) en la columna 2\n0,5*x\n ^\n"},
        {"y+1", "KORVEN1: --f: nombre desconocido \"y\" en la columna 1\ny+1\n^\n"},
    };
    for (const auto& c : cases) {
        const e2e::Outcome r = e2e::run(korven1, "18\n1\nn\n20\n21\n1\nx\n", {.args = {"--f", c.f}});
        EXPECT_EQ(r.status, 2) << c.f;
        EXPECT_EQ(r.out, "") << c.f;
        EXPECT_EQ(r.err, c.err);
    }
    const e2e::Outcome deep = e2e::run(korven, "", {.args = {"--f", std::string(10000, '(')}});
    EXPECT_EQ(deep.status, 2);
    EXPECT_EQ(deep.out, "");
    EXPECT_EQ(deep.err.rfind("KORVEN: --f: la expresión pasa de 1000 caracteres en la columna 1001\n...", 0), 0u)
        << deep.err;
    const e2e::Outcome nested = e2e::run(korven, "", {.args = {"--f", std::string(200, '(') + "x"}});
    EXPECT_EQ(nested.err.rfind("KORVEN: --f: más de 100 niveles anidados en la columna 101\n", 0), 0u) << nested.err;
    for (const auto& args : std::vector<std::vector<std::string>>{{"--f"}, {"--check", "a.log", "--f", "x"}}) {
        const e2e::Outcome r = e2e::run(korven1, "", {.args = args});
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.out, "");
    }
    EXPECT_EQ(e2e::run(korven1, "", {.args = {"--f"}}).err,
              "KORVEN1: falta la expresión después de --f (KORVEN1 --help)\n");
}

TEST(TypedF, TheTranscriptNamesTheFAndIsCheckedWithIt) {
    const std::filesystem::path dir = std::filesystem::path(testing::TempDir()) / "typed_f_log";
    std::filesystem::create_directories(dir);
    const std::string log = (dir / "run.log").string();
    const std::string in = "18\n1\nn\n20\n21\n0.0001\nx\n";
    const e2e::Outcome r = e2e::run(korven, in, {.args = {"--f", kCosine, "--log", log}});
    EXPECT_EQ(r.status, 0) << r.err;
    std::ifstream file(log, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text.substr(0, text.find('\n')), "KORVEN 1.0.0 (formato de registro 2): f(x) = " + kCosine);
    const e2e::Outcome check = e2e::run(korven, "", {.args = {"--check", log}});
    EXPECT_EQ(check.status, 0) << check.out << check.err;
    // With the f changed on its first line, the replay shows another table.
    std::string changed = text;
    changed.replace(changed.find("0.5*x"), 5, "0.25*x");
    std::ofstream(log, std::ios::binary) << changed;
    EXPECT_EQ(e2e::run(korven, "", {.args = {"--check", log}}).status, 1);
    std::filesystem::remove_all(dir);
}

// --help says how to write an expression.
TEST(TypedF, HelpListsTheLanguage) {
    const e2e::Outcome h = e2e::run(korven1, "", {.args = {"--help"}});
    EXPECT_NE(h.out.find("\n  --f EXPR "), std::string::npos) << h.out;
    for (const char* word : {"pi", "sqrt", "raiz", "sen", "^"}) EXPECT_NE(h.out.find(word), std::string::npos) << word;
}

}  // namespace
