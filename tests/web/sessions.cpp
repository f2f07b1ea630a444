// Writes the sessions the page's browser tests type, as JSON on standard
// output: the keys of each step and the screen expected after it, made
// from the same known runs and screen lines as the pseudo-terminal suite
// (tests/common/known_runs.h, tests/pty/dialogue_steps.h), so the page is
// held to the terminal's transcripts and not to a copy of them.
//
// In "keys", "\r" is Enter, "\x7f" Backspace and "\x03" Ctrl-C, each typed
// as a key press; "paste" is given to the terminal in one piece.
#include <cstdio>
#include <string>
#include <vector>

#include "dialogue_steps.h"

namespace {

using pty_test::blanks;
using pty_test::Lines;

struct Step {
    std::string how;  // "keys" or "paste"
    std::string text;
    Lines screen;
};

struct Session {
    std::string name;
    std::string program;
    std::vector<Step> steps;
    int status;
};

std::string json(const std::string& s) {
    std::string out = "\"";
    for (const char ch : s) {
        const auto c = static_cast<unsigned char>(ch);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += ch;
        } else if (c < 0x20 || c == 0x7F) {
            char esc[8];
            std::snprintf(esc, sizeof esc, "\\u%04x", c);
            out += esc;
        } else {
            out += ch;
        }
    }
    return out + "\"";
}

std::string json(const Lines& lines) {
    std::string out = "[";
    for (std::size_t i = 0; i < lines.size(); ++i) out += (i ? ", " : "") + json(lines[i]);
    return out + "]";
}

std::string json(const Session& s) {
    std::string out = "  {\"name\": " + json(s.name) + ", \"program\": " + json(s.program) +
                      ", \"status\": " + std::to_string(s.status) + ", \"steps\": [\n";
    for (std::size_t i = 0; i < s.steps.size(); ++i) {
        const Step& st = s.steps[i];
        out += "    {\"" + st.how + "\": " + json(st.text) + ", \"screen\": " + json(st.screen) + "}";
        out += i + 1 < s.steps.size() ? ",\n" : "\n";
    }
    return out + "  ]}";
}

// The start prompt alone on the screen: a run has begun.
Lines first_prompt() { return {"", pty_test::rtrim(pty_test::kStartPrompt)}; }

std::vector<Session> sessions() {
    using namespace pty_test;
    const Lines k1_root = korven1_bisection_20_21();
    const std::string singularity = blanks(17) + "FUNCIÓN  CON  UNA  SINGULARIDAD";
    const Lines pole_rows = tab_rows(known::k_from_0_to_the_pole);
    Lines divide_by_0 = {"",
                         kStartPrompt + "0",
                         "",
                         kSpacingPrompt + "1",
                         "",
                         kColumns,
                         pole_rows[0],
                         pole_rows[1] + " Floating point error: Divide by 0.",
                         "Abnormal program termination"};
    return {
        // The README's first two screens, typed; a typing slip taken back.
        {"KORVEN1 typed to the root",
         "KORVEN1",
         {{"keys", "", first_prompt()},
          {"keys",
           "19\x7f"
           "8\r1\r",
           tabulation_18_1()},
          {"keys", "n20\r21\r0.0001\r", k1_root},
          {"keys", "x", k1_root}},
         0},
        // The README's KORVEN screen: the bracket closes on the pole.
        {"KORVEN singularity",
         "KORVEN",
         {{"keys", "2.5\r0.5\rn1\r4\r0.001\r",
           last_screen("1.000000", "4.000000", "0.001000", known::k_steps_1_4, singularity)},
          {"keys", " ", last_screen("1.000000", "4.000000", "0.001000", known::k_steps_1_4, singularity)}},
         0},
        // The README's fault: f evaluated at the pole.
        {"KORVEN Divide by 0", "KORVEN", {{"keys", "0\r1\r", divide_by_0}}, 3},
        // Ctrl-C while a number is typed ends the run as SIGINT does.
        {"Ctrl-C at a number prompt",
         "KORVEN1",
         {{"keys", "18\r1\x03", {"", kStartPrompt + "18", "", kSpacingPrompt + "1^C"}}},
         130},
        // A whole session pasted at once is type-ahead.
        {"a pasted whole session", "KORVEN1", {{"paste", "18\r1\rn20\r21\r0.0001\rx", k1_root}}, 0},
    };
}

}  // namespace

int main() {
    const std::vector<Session> all = sessions();
    std::printf("[\n");
    for (std::size_t i = 0; i < all.size(); ++i)
        std::printf("%s%s\n", json(all[i]).c_str(), i + 1 < all.size() ? "," : "");
    std::printf("]\n");
    return 0;
}
