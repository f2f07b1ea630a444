// The program's name, version and f, from the build's definitions.
#include "dialogue/program.h"

namespace dialogue {

const char* const kProgramName = KORVEN_PROGRAM_NAME;
const char* const kVersion = KORVEN_VERSION;
const char* const kFunctionText = KORVEN_FUNCTION_TEXT;

}  // namespace dialogue
