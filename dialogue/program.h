// Which program this is: its name, its version and its f, as the build
// gives them: one definition per program (dialogue/program.cpp), or set
// before the run by the module that holds every program (web/programs.cpp).
#pragma once

namespace dialogue {

extern const char* kProgramName;   // "KORVEN1"
extern const char* kVersion;       // "1.0.0"
extern const char* kFunctionText;  // "f(x) = ...", UTF-8

}  // namespace dialogue
