// The number reader: "%lf" over the input stream, read ahead in the bytes
// it has buffered (and over its get/unget interface where a number reaches
// beyond them, or meets a CR or a Ctrl-Z).  The value is the decimal, its
// first 18 significant digits, rounded once to extended and that rounded to
// the double stored, all in integer arithmetic (decimal_to_double.h).
#pragma once

#include "runtime/streams/input.h"

namespace rt {

// Reads one number with the rules of "%lf" and stores it in *out.  Returns 1
// when a number was stored, 0 when nothing was, -1 at end of input.
//   "  -2.5e1\n" -> -25, "\n" left;   ".5" -> 0.5;   "1,5" -> 1, "," left
//   "+INF", "-NAN" -> signed infinity, NaN;  "INF" -> nothing, "I" left
//   "+INX" -> nothing, "+IN" used, "X" left;  "3e+" -> 3;  "-" -> nothing
//   "1e999" -> DBL_MAX;  "1e5000" -> DBL_MAX;  "1e-5000", "3e-324" -> 0
//   "0e5000" -> 0;  "2e4932" -> beyond extended: the Overflow fault
int scan_real(Input& in, double* out);

// After a read that stored nothing: input has ended, or the byte where it
// stopped can never begin a number (only a blank, a digit, a sign or a
// point can), so every later read fails too.
//   "abc" -> stuck at "a";  "-x" -> stuck at "x";  "-\n7" -> not stuck
bool scan_stuck(const Input& in);

}  // namespace rt
