// The programs under test: the list functions/programs.txt makes (through
// the generated korven_programs.h), and what the random sessions know of
// each program's f, looked up by its source file.
#pragma once

#include <string>
#include <string_view>

#include "korven_programs.h"

namespace korven_test {

// Where a session can aim a bracket that f accepts.
enum class Aim {
    none,            // nothing known: brackets at random
    roots_20_to_22,  // cos_squared.cpp: three roots in [20, 22], f > 0 below, f < 0 above
    pole_at_2,       // pole.cpp: no root, a change of sign across the pole at 2
};

struct FunctionFacts {
    Aim aim;
    // f > 0 below lo and f < 0 above hi, or the other way round (lo = hi
    // for a pole); meaningful where aim is not none.
    double lo, hi;
    // Whether a run may write pow's math-error line ("pow: OVERFLOW
    // error"); a function not known here may.
    bool pow_lines;
};

inline FunctionFacts facts_of(const ListedProgram& p) {
    const std::string_view source = p.source;
    if (source == "cos_squared.cpp") return {Aim::roots_20_to_22, 20, 22, true};
    if (source == "pole.cpp") return {Aim::pole_at_2, 2, 2, false};
    return {Aim::none, 0, 0, true};
}

// The listed program of that name, or nullptr.
inline const ListedProgram* listed(std::string_view name) {
    for (const ListedProgram& p : kListedPrograms)
        if (name == p.name) return &p;
    return nullptr;
}

}  // namespace korven_test
