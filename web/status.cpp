// What the page shows for a run's exit status, from the programs' texts.
#include <emscripten/em_macros.h>

#include "dialogue/texts.h"

extern "C" EMSCRIPTEN_KEEPALIVE const char* korven_status_text(int status) { return dialogue::status_text(status); }
