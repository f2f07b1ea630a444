// --check FILE...: each transcript read as what it was (its form, its
// character set, its release: dialogue/log_reading.h), its answers given
// to the dialogue again and the run compared with it line by line.  One
// verdict line per file on standard output, in the order given; for more
// than one file each line also names the program, version and f of the
// file, and a count of the verdicts follows.  A single file keeps the
// lines of old: "FILE: correcto", or "FILE: distinto en la línea N" and
// both lines, and a file that cannot be checked is said on standard error.
//
// Memory: the file (at most kMaxTranscriptMiB), its text as UTF-8 (no
// longer than that either), its answers, and the run as far as it agrees
// with the file, since the run stops at its first line that differs; one
// file at a time.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "dialogue/launch.h"

namespace dialogue {

// The largest file taken for a transcript: that of a run of some 600,000
// tabulations (a transcript takes about 420 bytes a tabulation).
inline constexpr std::size_t kMaxTranscriptMiB = 256;

// The words after --check (a Windows wildcard matches files: platform.h);
// returns the status: 0 when every file checks, else 1 when one differs,
// 2 when one cannot be checked.
int check_logs(const std::vector<std::string>& words, RunDialogue run);

}  // namespace dialogue
