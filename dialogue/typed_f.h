// The f of a run: the program's own fun, or the expression --f gave, which
// then takes its place wherever the dialogue and the plot evaluate f.
#pragma once

#include "functions/expression.h"
#include "functions/function.h"

namespace dialogue {

// The expression of --f, set before the run starts; null: the program's fun.
extern const expr::Expression* g_typed_f;

// f(x) for this run.
inline double run_f(double x) { return g_typed_f ? (*g_typed_f)(x) : ::fun(x); }

}  // namespace dialogue
