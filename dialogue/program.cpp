// The program's name, version and f, from the build's definitions.
#include "dialogue/program.h"

namespace dialogue {

const char* kProgramName = KORVEN_PROGRAM_NAME;
const char* kVersion = KORVEN_VERSION;
const char* kFunctionText = KORVEN_FUNCTION_TEXT;

}  // namespace dialogue
