// From the command line to the run: the usage text and the version, the
// option errors (status 2, before anything is drawn), and the run itself,
// watched by the plot and the transcript when they are asked for, or the
// check of a transcript.  Without arguments the dialogue runs as it is.
#pragma once

#include "dialogue/observer.h"

namespace dialogue {

// The dialogue: reports to observers (or nobody), writes the screen when
// screen is true; returns the run's status.
using RunDialogue = int (*)(Observer* observers, bool screen);

int launch(int argc, char** argv, RunDialogue run);

}  // namespace dialogue
