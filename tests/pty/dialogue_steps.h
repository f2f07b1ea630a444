// The dialogue's prompts as they stand on an 80x25 terminal (UTF-8
// locale), and the steps of a session typed at them.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "pty_session.h"

namespace pty_test {

using Lines = std::vector<std::string>;

inline std::string sp(int n) { return std::string(static_cast<std::size_t>(n), ' '); }

// Each prompt begins with a tab (to column 8) and a blank, and ends with
// the blanks the dialogue writes before the cursor.
inline const std::string kStartPrompt = sp(9) + "Dame el valor inicial  de la tabulación:   ";
inline const std::string kSpacingPrompt = sp(9) + "Dame el valor del espaciamiento:           ";
inline const std::string kQuestion = sp(9) + "Deseas tabular otra vez (s/n) ";
inline const std::string kLowerPrompt = sp(9) + "Dame el valor del limite inferior a = ";
inline const std::string kUpperPrompt = sp(9) + "Dame el valor del limite superior b = ";
inline const std::string kTolPrompt = sp(9) + "Dame el valor de la tolerancia tol =  ";
inline const std::string kColumns = sp(10) + "x" + sp(6) + "y";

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
    std::string s = sp(9) + std::string(x);
    s += sp(33 - static_cast<int>(s.size()));
    return s + std::string(y);
}

// The tabulation screen of KORVEN1 from 18 with spacing 1, the numbers
// typed and echoed, the answer not yet given.
inline Lines tabulation_18_1() {
    return {"",
            kStartPrompt + "18",
            "",
            kSpacingPrompt + "1",
            "",
            kColumns,
            tab_row(" 18.000000", " 1.436018"),
            tab_row(" 19.000000", " 1.477537"),
            tab_row(" 20.000000", " 0.166531"),
            tab_row(" 21.000000", "-0.199993"),
            tab_row(" 22.000000", "-0.000078"),
            tab_row(" 23.000000", "-1.216089"),
            tab_row(" 24.000000", "-1.820072"),
            tab_row(" 25.000000", "-1.517517"),
            tab_row(" 26.000000", "-2.581495"),
            tab_row(" 27.000000", "-3.414655"),
            rtrim(kQuestion)};
}

// The ten rows of KORVEN's tabulation from 3 with spacing 1.
inline Lines korven_rows_3_1() {
    return {tab_row(" 3.000000", " 1.000000"), tab_row(" 4.000000", " 0.500000"),
            tab_row(" 5.000000", " 0.333333"), tab_row(" 6.000000", " 0.250000"),
            tab_row(" 7.000000", " 0.200000"), tab_row(" 8.000000", " 0.166667"),
            tab_row(" 9.000000", " 0.142857"), tab_row(" 10.000000", " 0.125000"),
            tab_row(" 11.000000", " 0.111111"), tab_row(" 12.000000", " 0.100000")};
}

// head, then the rows, then tail.
inline Lines around(Lines head, const Lines& rows, const std::string& tail) {
    head.insert(head.end(), rows.begin(), rows.end());
    head.push_back(tail);
    return head;
}

inline const char* const kHeader = "  i        a        c        b        f(a)     f(c)     f(b)     f(a)*f(b)";

// The last screen of KORVEN1 on [20, 21] with tolerance 0.0001.
inline Lines korven1_bisection_20_21() {
    return {"",
            "",
            sp(17) + "P A R A M E T R O S",
            sp(9) + "Intervalo inicial *** ( 20.000000, 21.000000 ) ***",
            sp(9) + "Tolerancia = 0.000100",
            "",
            kHeader,
            "  1   20.00000   20.50000   21.00000   0.16653  -0.24367  -0.19999  -0.03330",
            "  2   20.00000   20.25000   20.50000   0.16653  -0.09626  -0.24367  -0.04058",
            "  3   20.00000   20.12500   20.25000   0.16653   0.02223  -0.09626  -0.01603",
            "  4   20.12500   20.18750   20.25000   0.02223  -0.04050  -0.09626  -0.00214",
            "  5   20.12500   20.15625   20.18750   0.02223  -0.00998  -0.04050  -0.00090",
            "  6   20.12500   20.14063   20.15625   0.02223   0.00592  -0.00998  -0.00022",
            "  7   20.14063   20.14844   20.15625   0.00592  -0.00209  -0.00998  -0.00006",
            "  8   20.14063   20.14453   20.14844   0.00592   0.00190  -0.00209  -0.00001",
            "  9   20.14453   20.14648   20.14844   0.00190  -0.00010  -0.00209  -0.00000",
            "",
            sp(9) + "La raiz es 20.146484"};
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
    return at_prompt(s, kStartPrompt) && s.type_line(start) && at_prompt(s, kSpacingPrompt) &&
           s.type_line(spacing) && at_prompt(s, kQuestion);
}

// Types both ends of the bracket at their prompts.
inline bool bracket(PtySession& s, std::string_view a, std::string_view b) {
    return at_prompt(s, kLowerPrompt) && s.type_line(a) && at_prompt(s, kUpperPrompt) && s.type_line(b);
}

inline bool tolerance(PtySession& s, std::string_view tol) { return at_prompt(s, kTolPrompt) && s.type_line(tol); }

}  // namespace pty_test
