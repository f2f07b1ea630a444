// The f of a run: the program's own fun, or the expression --f gave, which
// then takes its place wherever the dialogue and the plot evaluate f, and
// whose text the program names as its f.
#pragma once

#include <string>

#include "functions/expression.h"
#include "functions/function.h"

namespace dialogue {

// The expression of --f, set before the run starts; null: the program's fun.
extern const expr::Expression* g_typed_f;

// f(x) for this run.
inline double run_f(double x) { return g_typed_f ? (*g_typed_f)(x) : ::fun(x); }

// The run's f from here on: the expression, named "f(x) = text" wherever
// the program names its f (kFunctionText: --version, the transcript).
void use_typed_f(expr::Expression f, const std::string& text);
// The program's own f and its text again.
void use_own_f();

}  // namespace dialogue
