// Which program this is: its name, its version and its f, as the build
// gives them (one definition per program).
#pragma once

namespace dialogue {

extern const char* const kProgramName;   // "KORVEN1"
extern const char* const kVersion;       // "1.0.0"
extern const char* const kFunctionText;  // "f(x) = ...", UTF-8

}  // namespace dialogue
