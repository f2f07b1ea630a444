// The pure functions behind the options and the check, by tables: the
// command line's words to a choice (parse_options), a transcript to the
// answers it replays (answers_of), and where two transcripts part
// (first_difference).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dialogue/options.h"
#include "dialogue/transcript.h"

namespace {

using dialogue::Options;
using Action = Options::Action;

// One command line and the choice expected of it. The check field is a single string although the
// parsed result holds a list, so a row can state no file or one file, not several.
struct OptionsCase {
    const char* name;
    std::vector<std::string> words;
    Action action;
    // All four are strings and the rows fill them by position, so two swapped values still
    // compile; keep the order svg, log, check, error.
    std::string svg, log, check, error;
};

// A word right after an option that takes a file is its name, whatever it looks like: {"--log",
// "--svg"} gives log "--svg", and {"--log", "--"} gives log "--". Only where no name is awaited
// does "--" end the options, after which a further word is an error.
const OptionsCase kOptions[] = {
    {"None", {}, Action::run, "", "", "", ""},
    {"Svg", {"--svg", "a.svg"}, Action::run, "a.svg", "", "", ""},
    {"SvgJoined", {"--svg=a.svg"}, Action::run, "a.svg", "", "", ""},
    {"Both", {"--log", "a.log", "--svg", "b.svg"}, Action::run, "b.svg", "a.log", "", ""},
    {"NameLikeAnOption", {"--log", "--svg"}, Action::run, "", "--svg", "", ""},
    {"Check", {"--check", "a.log"}, Action::check, "", "", "a.log", ""},
    {"HelpWinsOverWhatFollows", {"--help", "--bogus"}, Action::help, "", "", "", ""},
    {"ShortHelp", {"-h"}, Action::help, "", "", "", ""},
    {"VersionAfterAnOption", {"--svg", "a.svg", "--version"}, Action::version, "a.svg", "", "", ""},
    {"Unknown", {"--plot"}, Action::error, "", "", "", "opción desconocida: --plot"},
    {"BareWord", {"plot.svg"}, Action::error, "", "", "", "opción desconocida: plot.svg"},
    {"MissingName", {"--svg"}, Action::error, "", "", "", "falta el nombre del archivo después de --svg"},
    {"EmptyJoinedName", {"--log="}, Action::error, "", "", "", "falta el nombre del archivo después de --log"},
    {"EndOfOptions", {"--svg", "a.svg", "--"}, Action::run, "a.svg", "", "", ""},
    {"FileNamedLikeTheEnd", {"--log", "--"}, Action::run, "", "--", "", ""},
    {"WordAfterTheEnd", {"--", "--svg"}, Action::error, "", "", "", "sobra el argumento «--svg»"},
    {"Repeated", {"--svg", "a.svg", "--svg=b.svg"}, Action::error, "", "", "", "--svg dado dos veces"},
    {"OneFileForBoth",
     {"--svg", "a", "--log", "a"},
     Action::error,
     "",
     "",
     "",
     "--svg y --log en el mismo archivo: «a»"},
    {"CheckWithSvg",
     {"--check", "a.log", "--svg", "a.svg"},
     Action::error,
     "",
     "",
     "",
     "--check no se combina con --svg ni con --log"},
};

class ParseOptions : public testing::TestWithParam<OptionsCase> {};

TEST_P(ParseOptions, GivesTheChoiceOfTheWords) {
    const OptionsCase& c = GetParam();
    const Options o = dialogue::parse_options(c.words);
    EXPECT_EQ(o.action, c.action);
    // Compared for accepted words too: their rows hold an empty error, so a message left beside a
    // valid action fails.
    EXPECT_EQ(o.error, c.error);
    // After an error the file names are left unchecked: the row Repeated leaves svg empty though
    // "a.svg" was given first.
    if (c.action == Action::error) return;
    EXPECT_EQ(o.svg, c.svg);
    EXPECT_EQ(o.log, c.log);
    // An empty field stands for an empty list, not for a list holding one empty name; "a.log"
    // becomes {"a.log"}.
    EXPECT_EQ(o.check, c.check.empty() ? std::vector<std::string>() : std::vector<std::string>{c.check});
}

// The name of each row ends the test's name, as in
// Words/ParseOptions.GivesTheChoiceOfTheWords/Svg, so names must be unique within the table and
// hold no blanks or punctuation.
INSTANTIATE_TEST_SUITE_P(Words, ParseOptions, testing::ValuesIn(kOptions),
                         [](const testing::TestParamInfo<OptionsCase>& p) { return std::string(p.param.name); });

// A transcript's lines after its heading; the prompts as the screen
// shows them, in UTF-8.
const std::string kHeading = "KORVEN1 1.0.0: f(x)\n";
// The tab and the closing blanks belong to the prompt: the answer begins right after them, so "18"
// comes back without a blank before it.
const std::string kStart = "\t Dame el valor inicial  de la tabulación:   ";
const std::string kStep = "\t Dame el valor del espaciamiento:           ";
// This prompt takes a single key, so its answer comes back with no line end, unlike those of the
// number prompts.
const std::string kAgain = "\t Deseas tabular otra vez (s/n) ";
const std::string kLower = "\t Dame el valor del limite inferior a = ";
const std::string kUpper = "\t Dame el valor del limite superior b = ";
const std::string kTol = "\t Dame el valor de la tolerancia tol =  ";

struct AnswersCase {
    const char* name;
    std::string transcript;
    std::string answers;
};

// In WholeSession the two numbers give "18\n1\n", the key gives a bare "n", and the next number
// follows it at once, hence "n20\n". The heading, form feeds, blank lines and table rows add
// nothing. In NumberTextAsTaken the second prompt has nothing after it, which gives an empty line,
// so the answers end in two line ends.
const AnswersCase kAnswers[] = {
    {"Empty", "", ""},
    {"HeadingOnly", kHeading, ""},
    {"WholeSession",
     kHeading + "\f\n" + kStart + "18\n\n" + kStep + "1\n\n\t  x \t y\n\t  18.000000 \t\t  1.436018 \n\n" + kAgain +
         "n\n\f\n" + kLower + "20\n\n" + kUpper + "21\n\n" + kTol + "0.0001\n",
     "18\n1\nn20\n21\n0.0001\n"},
    // A key that showed nothing is given back as Escape.
    {"KeyThatShowedNothing", "\n" + kAgain + "\n", "\x1b"},
    // What a number read took, blanks and all, and an empty line.
    {"NumberTextAsTaken", "\n" + kStart + "1e3 x\n\n" + kStep + "\n", "1e3 x\n\n"},
    // A prompt that is not at the start of its line is no prompt.
    {"PromptWithinALine", "x" + kStart + "5\n", ""},
    // Without its last line end.
    {"LastLineUnended", "\n" + kLower + "7", "7\n"},
};

class AnswersOf : public testing::TestWithParam<AnswersCase> {};

TEST_P(AnswersOf, AreTheLinesAfterThePrompts) {
    EXPECT_EQ(dialogue::answers_of(GetParam().transcript), GetParam().answers);
}

INSTANTIATE_TEST_SUITE_P(Transcripts, AnswersOf, testing::ValuesIn(kAnswers),
                         [](const testing::TestParamInfo<AnswersCase>& p) { return std::string(p.param.name); });

struct DifferenceCase {
    const char* name;
    std::string expected, got;
    // Counted from 1; 0 means that the texts are equal.
    std::size_t line;
    std::string expected_line, got_line;
};

const DifferenceCase kDifferences[] = {
    {"Same", "a\nb\n", "a\nb\n", 0, "", ""},
    {"BothEmpty", "", "", 0, "", ""},
    {"SecondLine", "a\nb\nc\n", "a\nx\nc\n", 2, "b", "x"},
    {"FirstLine", "a", "b", 1, "a", "b"},
    {"ExpectedEndsFirst", "a\n", "a\nb\n", 2, "", "b"},
    {"GotEndsFirst", "a\nb", "a\n", 2, "b", ""},
    {"ExpectedHasNoMoreLines", "a", "a\nb", 2, "(fin)", "b"},
    {"GotHasNoMoreLines", "a\nb", "a", 2, "b", "(fin)"},
};

class FirstDifference : public testing::TestWithParam<DifferenceCase> {};

TEST_P(FirstDifference, NamesTheLineAndBothTexts) {
    const DifferenceCase& c = GetParam();
    // Both arguments are strings, so swapping them would compile; the rows whose two texts differ
    // would catch it.
    const dialogue::Difference d = dialogue::first_difference(c.expected, c.got);
    EXPECT_EQ(d.line, c.line);
    EXPECT_EQ(d.expected, c.expected_line);
    EXPECT_EQ(d.got, c.got_line);
}

INSTANTIATE_TEST_SUITE_P(Texts, FirstDifference, testing::ValuesIn(kDifferences),
                         [](const testing::TestParamInfo<DifferenceCase>& p) { return std::string(p.param.name); });

}  // namespace
