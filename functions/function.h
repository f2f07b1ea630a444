// The function under study.  Each program links exactly one definition,
// the source functions/programs.txt names for it: cos_squared.cpp
// (KORVEN1) or pole.cpp (KORVEN).
#pragma once

// f(x), a pure function of x: no state, no output of its own.  A
// floating-point fault inside it ends the run.
double fun(double x);
