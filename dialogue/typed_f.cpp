// The f of a run, and the name the program gives it.
#include "dialogue/typed_f.h"

#include <optional>

#include "dialogue/program.h"

namespace dialogue {

const expr::Expression* g_typed_f = nullptr;

namespace {

std::optional<expr::Expression> g_held;
std::string g_named;
const char* g_own_text = nullptr;

}  // namespace

void use_typed_f(expr::Expression f, const std::string& text) {
    if (!g_typed_f) g_own_text = kFunctionText;
    g_held = std::move(f);
    g_named = "f(x) = " + text;
    g_typed_f = &*g_held;
    kFunctionText = g_named.c_str();
}

void use_own_f() {
    if (!g_typed_f) return;
    g_typed_f = nullptr;
    kFunctionText = g_own_text;
}

}  // namespace dialogue
