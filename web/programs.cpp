// Every program in one module, as the page loads it: the host names the
// program to run (Module.korvenProgram: web/program.js under node, the
// page's choice in web/page.js), and this file gives the dialogue that
// program's name, f and description.  The table comes from
// functions/programs.txt (web/CMakeLists.txt).
#include <cstring>

#include <emscripten.h>

#include "dialogue/program.h"
#include "functions/function.h"
#include "korven_program_table.h"

namespace {

struct Program {
    const char* name;
    const char* function_text;  // "f(x) = ...", UTF-8
    double (*f)(double);
};

constexpr Program kPrograms[] = {KORVEN_PROGRAM_ROWS};

// clang-format off
EM_JS(void, host_program, (char* name, int size), { stringToUTF8(Module.korvenProgram || "", name, size); });
EM_JS(void, no_such_program, (const char* name), {
    throw new Error('korven.js: no program named "' + UTF8ToString(name) + '"');
});
// clang-format on

// The program the host names; a name of no program is the host's mistake.
const Program& chosen() {
    char name[64] = {};
    host_program(name, sizeof name);
    for (const Program& p : kPrograms)
        if (std::strcmp(p.name, name) == 0) return p;
    no_such_program(name);
    return kPrograms[0];
}

const Program& g_program = chosen();

}  // namespace

namespace dialogue {

const char* kProgramName = g_program.name;
const char* kVersion = KORVEN_VERSION;
const char* kFunctionText = g_program.function_text;

}  // namespace dialogue

double fun(double x) { return g_program.f(x); }
