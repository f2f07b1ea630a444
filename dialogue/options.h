// The command line: which files a run writes or checks, or a request for
// the usage text or the version.  Pure: the words in, the choice out.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "functions/expression.h"

namespace dialogue {

struct Options {
    enum class Action { run, help, version, check, error };
    Action action = Action::run;
    std::string svg;                 // --svg FILE: the plot of the run
    std::string log;                 // --log FILE: the transcript
    std::vector<std::string> check;  // --check FILE...: the transcripts to check
    std::string error;               // the one-line message, for action error
    // --f EXPR: the run's f and its text; and where the text is no
    // expression, the lines that show where (expr::error_excerpt).
    std::optional<expr::Expression> f;
    std::string f_text;
    std::string error_excerpt;
};

// Reads the words after the program's name.  --help and --version win
// over everything after them; "--" ends the options.  An unknown word, a
// missing file name, an option given twice, --check with --svg, --log or
// --f, --svg and --log naming one file, a word after "--", or an
// expression that cannot be read is an error.  "--svg=FILE" and
// "--f=EXPR" are taken too.  --check takes every word after its file up
// to the next "--" option as another file.
Options parse_options(const std::vector<std::string>& words);

}  // namespace dialogue
