// The dialogue's prompts as they stand on an 80x25 terminal (UTF-8
// locale), the known results of known_runs.h as screen lines, and the steps
// of a session typed at them.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "known_runs.h"
#include "pty_session.h"
#include "transcript.h"

namespace pty_test {

using Lines = std::vector<std::string>;

inline std::string blanks(int n) { return std::string(static_cast<std::size_t>(n), ' '); }

// Each prompt begins with a tab (to column 8) and a blank, and ends with
// the blanks the dialogue writes before the cursor.
inline const std::string kStartPrompt = blanks(9) + "Dame el valor inicial  de la tabulación:   ";
inline const std::string kSpacingPrompt = blanks(9) + "Dame el valor del espaciamiento:           ";
inline const std::string kQuestion = blanks(9) + "Deseas tabular otra vez (s/n) ";
inline const std::string kLowerPrompt = blanks(9) + "Dame el valor del limite inferior a = ";
inline const std::string kUpperPrompt = blanks(9) + "Dame el valor del limite superior b = ";
inline const std::string kTolPrompt = blanks(9) + "Dame el valor de la tolerancia tol =  ";
inline const std::string kColumns = blanks(10) + "x" + blanks(6) + "y";

inline std::string rtrim(std::string s) {
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

// Screen columns taken by a UTF-8 text (one per character).
inline int width(std::string_view s) {
    int n = 0;
    for (char c : s) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return n;
}

// A tabulation row from the two values as "% lf" writes them (a blank or a
// "-" first): x from column 9, after two tabs y from column 33.
inline std::string tab_row(std::string_view x, std::string_view y) {
    std::string s = blanks(9) + std::string(x);
    s += blanks(33 - static_cast<int>(s.size()));
    return s + std::string(y);
}

// The rows of a tabulation, each value with the blank of the space flag.
inline Lines tab_rows(const tx::Rows& rows) {
    Lines l;
    for (const auto& [x, y] : rows) l.push_back(tab_row(tx::sp(x), tx::sp(y)));
    return l;
}

// A bisection row holds no tab: on the screen it is the row's bytes
// without the CR LF before them.
inline Lines step_lines(const std::vector<tx::Step>& steps) {
    Lines l;
    for (const auto& step : steps) l.push_back(tx::row(step).substr(2));
    return l;
}

// head, then the rows, then tail.
inline Lines around(Lines head, const Lines& rows, const std::string& tail) {
    head.insert(head.end(), rows.begin(), rows.end());
    head.push_back(tail);
    return head;
}

// The tabulation screen of KORVEN1 from 18 with spacing 1, the numbers
// typed and echoed, the answer not yet given.
inline Lines tabulation_18_1() {
    return around({"", kStartPrompt + "18", "", kSpacingPrompt + "1", "", kColumns}, tab_rows(known::k1_from_18),
                  rtrim(kQuestion));
}

// The ten rows of KORVEN's tabulation from 3 with spacing 1.
inline Lines korven_rows_3_1() { return tab_rows(known::k_from_3); }

inline const char* const kHeader = "  i        a        c        b        f(a)     f(c)     f(b)     f(a)*f(b)";

// The last screen of a run: the parameters (a, b and tol as "%lf" writes
// them), the header, the rows, a blank line and the verdict.
inline Lines last_screen(const std::string& a, const std::string& b, const std::string& tol,
                         const std::vector<tx::Step>& steps, const std::string& verdict) {
    const Lines head = {"",
                        "",
                        blanks(17) + "P A R A M E T R O S",
                        blanks(9) + "Intervalo inicial *** ( " + a + ", " + b + " ) ***",
                        blanks(9) + "Tolerancia = " + tol,
                        "",
                        kHeader};
    Lines l = around(head, step_lines(steps), "");
    l.push_back(verdict);
    return l;
}

// The last screen of KORVEN1 on [20, 21] with tolerance 0.0001.
inline Lines korven1_bisection_20_21() {
    return last_screen("20.000000", "21.000000", "0.000100", known::k1_steps_20_21, blanks(9) + "La raiz es 20.146484");
}

// Waits until the cursor stands right after prompt on its own line, the
// prompt freshly written (not one left over from a screen before).
inline bool at_prompt(PtySession& s, const std::string& prompt) {
    return s.wait_until(
        [&](const Screen& sc) { return sc.line(sc.row()) == rtrim(prompt) && sc.col() == width(prompt); },
        "the cursor after \"" + rtrim(prompt) + "\"");
}

// Types the start and the spacing and waits for the repeat question.
inline bool tabulate(PtySession& s, std::string_view start, std::string_view spacing) {
    return at_prompt(s, kStartPrompt) && s.type_line(start) && at_prompt(s, kSpacingPrompt) && s.type_line(spacing) &&
           at_prompt(s, kQuestion);
}

// Types both ends of the bracket at their prompts.
inline bool bracket(PtySession& s, std::string_view a, std::string_view b) {
    return at_prompt(s, kLowerPrompt) && s.type_line(a) && at_prompt(s, kUpperPrompt) && s.type_line(b);
}

inline bool tolerance(PtySession& s, std::string_view tol) { return at_prompt(s, kTolPrompt) && s.type_line(tol); }

// The short way through KORVEN from its repeat question to the final key:
// answers with key, gives the bracket [1, 4] and the tolerance 2, which the
// first midpoint 2.5 meets, and waits for the root.
inline bool korven_quick_root(PtySession& s, std::string_view key = "n") {
    return s.press(key) && bracket(s, "1", "4") && tolerance(s, "2") && s.wait_text(blanks(9) + "La raiz es 2.500000");
}

}  // namespace pty_test
