// The texts of the programs besides the dialogue's screens.
#include "dialogue/texts.h"

#include "runtime/platform/platform.h"

namespace dialogue {

void put(int fd, std::string_view text) { rt::platform::write(fd, text.data(), text.size()); }

std::string quoted(std::string_view text) {
    std::string q = "\xC2\xAB";
    q += text;
    q += "\xC2\xBB";
    return q;
}

}  // namespace dialogue
