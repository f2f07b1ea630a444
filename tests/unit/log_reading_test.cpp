// The reading of a file handed in as a transcript, by tables: the first
// line's parts, what a file is (read_log), a line of a file against the
// line written (same_line), the answers of prompt lines an editor changed
// (log_answers), the character sets' letters against the C library's
// iconv where there is one, and --check's many files on the command line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#if __has_include(<iconv.h>)
#include <iconv.h>
// The header's presence alone decides whether the Charsets test below is compiled; without it the
// other tests still run.
#define KORVEN_HAVE_ICONV 1
#endif

#include "dialogue/log_reading.h"
#include "dialogue/options.h"

namespace {

using dialogue::Heading;
using dialogue::LogFile;
using Kind = LogFile::Kind;

// Three characters of f lie outside ASCII: the superscript two, the minus sign and the middle dot.
// The minus sign is in neither CP850 nor Windows-1252, so the table of files puts "?", an en dash
// or "-" in its place for those sets.
const std::string kF = "f(x) = cos²(x) − 0.5·x + 10";
// Strings at namespace scope are built in the order they are defined, so this must stay below kF
// and above the tables that copy it.
const std::string kHeading = "KORVEN1 1.0.0 (formato de registro 2): " + kF;

struct HeadingCase {
    // Becomes the end of the test's name, so it must be unique in its table and hold only letters,
    // digits and underscores.
    const char* name;
    std::string line;
    bool read;
    // Compared only when read is true. The last member is the format number: a line without the
    // parenthesis, as in FirstFormat, counts as format 1.
    Heading heading;
};

const HeadingCase kHeadings[] = {
    {"Now", kHeading, true, {"KORVEN1", "1.0.0", kF, 2}},
    {"FirstFormat", "KORVEN 1.0.0: f(x) = 1/(x − 2)", true, {"KORVEN", "1.0.0", "f(x) = 1/(x − 2)", 1}},
    {"LaterFormat", "KORVEN1 2.3.1-rc1 (formato de registro 17): f", true, {"KORVEN1", "2.3.1-rc1", "f", 17}},
    {"NoVersion", "KORVEN1: " + kF, false, {}},
    {"NoFunction", "KORVEN1 1.0.0: ", false, {}},
    {"FormatNotANumber", "KORVEN1 1.0.0 (formato de registro dos): f", false, {}},
    {"FormatZero", "KORVEN1 1.0.0 (formato de registro 0): f", false, {}},
    {"ControlInFunction", "KORVEN1 1.0.0: f\x1b[2J", false, {}},
    {"NoUtf8InFunction", "KORVEN1 1.0.0: f\xFF", false, {}},
    {"Prose", "Apuntes de la clase", false, {}},
};

class ReadHeading : public testing::TestWithParam<HeadingCase> {};

TEST_P(ReadHeading, TakesTheProgramVersionFormatAndF) {
    const HeadingCase& c = GetParam();
    Heading h;
    // ASSERT, so that a wrong verdict stops here and the fields of a heading that was not read are
    // never compared.
    ASSERT_EQ(dialogue::read_heading(c.line, h), c.read);
    if (!c.read) return;
    EXPECT_EQ(h.program, c.heading.program);
    EXPECT_EQ(h.version, c.heading.version);
    EXPECT_EQ(h.function, c.heading.function);
    EXPECT_EQ(h.format, c.heading.format);
}

INSTANTIATE_TEST_SUITE_P(Lines, ReadHeading, testing::ValuesIn(kHeadings),
                         [](const testing::TestParamInfo<HeadingCase>& p) { return std::string(p.param.name); });

struct FileCase {
    const char* name;
    std::string bytes;
    Kind kind;
    // Bits for what was undone to get the text: byte order mark, CR LF, lone CR. Zero means plain
    // LF; a last line end that had to be added sets no bit. OnlyBlanks expects the mark alone,
    // although it holds a CR LF.
    unsigned forms;
    dialogue::Charset charset;
    // The lines after the heading, converted to UTF-8 with LF ends; empty for the other kinds.
    std::string text;  // for kind log
};

using dialogue::Charset;
const std::string kBody = "\f\n\t Dame el valor inicial  de la tabulación:   18\n";
// The same text as kBody with the accented o as the one byte A2. The hex escape ends there only
// because "n" is no hex digit; a letter from a to f would be taken into it.
const std::string kBody850 = "\f\n\t Dame el valor inicial  de la tabulaci\xA2n:   18\n";

// Byte 96 is a dash in Windows-1252 but a control in Latin-1, so it settles the set; B2 and B7
// mean the same in both, hence windows1252_or_latin1. Binary gives its length, 10, because a
// string built from the bare literal would end at the first NUL.
const FileCase kFiles[] = {
    {"Utf8", kHeading + "\n" + kBody, Kind::log, 0, Charset::utf8, kBody},
    {"NoLastLineEnd", kHeading + "\n\f", Kind::log, 0, Charset::utf8, "\f\n"},
    {"BomCrLf", "\xEF\xBB\xBF" + kHeading + "\r\n\f\r\n", Kind::log, dialogue::kByteOrderMark | dialogue::kCrLf,
     Charset::utf8, "\f\n"},
    {"Cr", kHeading + "\r\f\r", Kind::log, dialogue::kCr, Charset::utf8, "\f\n"},
    {"Cp850", "KORVEN1 1.0.0 (formato de registro 2): f(x) = cos\xFD(x) ? 0.5\xFAx + 10\n" + kBody850, Kind::log, 0,
     Charset::cp850, kBody},
    {"Windows1252", "KORVEN1 1.0.0 (formato de registro 2): f(x) = cos\xB2(x) \x96 0.5\xB7x + 10\n\f\n", Kind::log, 0,
     Charset::windows1252, "\f\n"},
    {"Latin1OrWindows1252", "KORVEN1 1.0.0 (formato de registro 2): f(x) = cos\xB2(x) - 0.5\xB7x + 10\n\f\n", Kind::log,
     0, Charset::windows1252_or_latin1, "\f\n"},
    // A file in UTF-8 with a stray byte stays UTF-8: the line differs.
    {"Utf8WithAFault", kHeading + "\n\t tabulación \xFF\n", Kind::log, 0, Charset::utf8, "\t tabulación \xFF\n"},
    {"Empty", "", Kind::empty, 0, Charset::utf8, ""},
    {"OnlyBlanks", "\xEF\xBB\xBF \r\n\t\n", Kind::empty, dialogue::kByteOrderMark, Charset::utf8, ""},
    {"Binary",
     std::string("\x7F"
                 "ELF\x02\x01\x01\0\0\0",
                 10),
     Kind::binary, 0, Charset::utf8, ""},
    {"NulAfterAHeading", kHeading + "\n" + std::string(3, '\0'), Kind::binary, 0, Charset::utf8, ""},
    {"Text", "Apuntes\n", Kind::not_a_log, 0, Charset::utf8, ""},
    {"OtherProgram", "KORVEN 1.0.0 (formato de registro 2): f(x) = 1/(x − 2)\n", Kind::other_program, 0, Charset::utf8,
     ""},
    {"NewerFormat", "KORVEN1 3.0.0 (formato de registro 9): " + kF + "\n", Kind::newer_format, 0, Charset::utf8, ""},
    // In UTF-8 no letter of f may be another.
    {"OtherFunction", "KORVEN1 1.0.0: f(x) = cos²(x) - 0.5·x + 10\n", Kind::other_function, 0, Charset::utf8, ""},
};

class ReadLog : public testing::TestWithParam<FileCase> {};

TEST_P(ReadLog, SaysWhatTheFileIsAndReadsItAsItWas) {
    const FileCase& c = GetParam();
    const LogFile log = dialogue::read_log(c.bytes, "KORVEN1", kF);
    EXPECT_EQ(log.kind, c.kind);
    EXPECT_EQ(log.forms, c.forms);
    EXPECT_EQ(log.charset, c.charset);
    EXPECT_EQ(log.text, c.text);
}

INSTANTIATE_TEST_SUITE_P(Files, ReadLog, testing::ValuesIn(kFiles),
                         [](const testing::TestParamInfo<FileCase>& p) { return std::string(p.param.name); });

TEST(SameLine, IsTheLineWrittenUpToItsForm) {
    using dialogue::kTabsExpanded;
    using dialogue::kTrailingBlanks;
    // Tab stops are 8 columns apart. In the first line the tab and two blanks put 18.000000 at
    // columns 10 to 18; after one blank the tabs go to 24 and 32, and two blanks more give 34.
    // Expanded, that is 10 blanks before the number and 15 after it. Blanks may be missing at the
    // end, but one too many gives -1.
    const struct {
        const char *logged, *written;
        // Signed, because -1 stands for a different line and 0 for an identical one.
        int forms;
    } cases[] = {
        {"\t  18.000000 \t\t  1.436018 ", "\t  18.000000 \t\t  1.436018 ", 0},
        {"\t  18.000000 \t\t  1.436018", "\t  18.000000 \t\t  1.436018 ", kTrailingBlanks},
        {"          18.000000               1.436018 ", "\t  18.000000 \t\t  1.436018 ", kTabsExpanded},
        {"          18.000000               1.436018", "\t  18.000000 \t\t  1.436018 ",
         kTabsExpanded | kTrailingBlanks},
        // One column for a letter of two bytes.
        {"ó       x", "ó\tx", kTabsExpanded},
        {"\t  18.000000 \t\t  1.436019 ", "\t  18.000000 \t\t  1.436018 ", -1},
        {"\t  18.000000 \t\t  1.436018  ", "\t  18.000000 \t\t  1.436018 ", -1},
        {"   x", "\tx", -1},
        {"", "x", -1},
    };
    for (const auto& c : cases) EXPECT_EQ(dialogue::same_line(c.logged, c.written), c.forms) << c.logged;
}

TEST(LogAnswers, AreReadFromPromptsWhoseTabsOrBlanksChanged) {
    const std::string start = "\t Dame el valor inicial  de la tabulación:   ";
    const std::string step = "\t Dame el valor del espaciamiento:           ";
    const std::string again = "\t Deseas tabular otra vez (s/n) ";
    const std::string expanded_start = "         Dame el valor inicial  de la tabulación:   ";
    // Answers come back joined by line ends, with none after the last.
    EXPECT_EQ(dialogue::log_answers("\f\n" + start + "18\n\n" + step + "1\n\n" + again + "n\n"), "18\n1\nn");
    // The step prompt loses its 11 final blanks and the last prompt its one, and neither has an
    // answer. The empty number stays an empty line, while the empty yes-or-no answer is read as
    // Escape.
    EXPECT_EQ(dialogue::log_answers("\f\n" + expanded_start + "18\n\n" + step.substr(0, step.size() - 11) + "\n\n" +
                                    again.substr(0, again.size() - 1) + "\n"),
              "18\n\n\x1b");
}

#ifdef KORVEN_HAVE_ICONV
// Each byte of the upper half, read as the file's character set, is the
// letter the C library's conversion gives it.
TEST(Charsets, AgreeWithTheCLibrary) {
    for (const char* set : {"CP850", "WINDOWS-1252"}) {
        const iconv_t cd = iconv_open("UTF-8", set);
        if (cd == reinterpret_cast<iconv_t>(-1)) GTEST_SKIP() << "no " << set << " in iconv";
        // An int, since an unsigned char would wrap to 0 before reaching 0x100 and the loop would
        // not end.
        for (int b = 0x80; b < 0x100; ++b) {
            char in[1] = {static_cast<char>(b)}, out[8];
            char *pin = in, *pout = out;
            std::size_t nin = 1, nout = sizeof out;
            // A byte that the set gives no letter is passed over.
            if (iconv(cd, &pin, &nin, &pout, &nout) == static_cast<std::size_t>(-1)) continue;
            // iconv moves pout past what it wrote, so the letter is the bytes from out up to pout.
            const std::string letter(out, pout);
            // The letter in a first line that names it: read as that set.
            const std::string o = std::string(set) == "CP850" ? "\xA2" : "\xF3";
            // The byte for the accented o differs between the sets (A2 in CP850, F3 in
            // Windows-1252), so two of them point to the set even when the tested byte does not.
            // The blanks keep the high bytes apart, so no two of them can form a UTF-8 letter.
            const std::string line = "P 1: x" + std::string(in, 1) + " " + o + " " + o;
            // The kind is log only if the line, once converted, equals this f; a wrong letter for
            // the byte would make it another function.
            const LogFile log = dialogue::read_log(line + "\n", "P", "x" + letter + " ó ó");
            EXPECT_EQ(log.kind, Kind::log) << set << " byte " << b;
        }
        iconv_close(cd);
    }
}
#endif

TEST(CheckOptions, TakeEveryFileUpToTheNextOption) {
    using dialogue::Options;
    const Options o = dialogue::parse_options({"--check", "a.log", "b.log", "c d.log"});
    EXPECT_EQ(o.action, Options::Action::check);
    // The extra parentheses keep the macro from splitting its arguments at the commas inside the
    // braces.
    EXPECT_EQ(o.check, (std::vector<std::string>{"a.log", "b.log", "c d.log"}));
    const Options joined = dialogue::parse_options({"--check=a.log", "b.log"});
    EXPECT_EQ(joined.check, (std::vector<std::string>{"a.log", "b.log"}));
    // Files after --check are taken only until an option comes, and --svg is not accepted beside
    // it.
    EXPECT_EQ(dialogue::parse_options({"--check", "a.log", "b.log", "--svg", "x.svg"}).action, Options::Action::error);
    EXPECT_EQ(dialogue::parse_options({"--check", "a.log", "--check", "b.log"}).error, "--check dado dos veces");
}

}  // namespace
