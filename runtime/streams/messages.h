// The one text the runtime's streams write on their own: the line on
// standard error when standard output cannot be written.  Spanish like the
// screens, and plain ASCII: standard error keeps the console's bytes.  The
// dialogue's texts are the dialogue's (dialogue/texts.h).
#pragma once

#include <string_view>

namespace rt::messages {

inline constexpr std::string_view kWriteFailed = "No se pudo escribir la salida.";

}  // namespace rt::messages
