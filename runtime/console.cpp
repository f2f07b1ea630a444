// Console services over the text streams and the terminal.
#include "console.h"

#include <unistd.h>

#include "input.h"
#include "scan.h"
#include "terminal.h"

namespace rt {

void clrscr() {
    if (!out().tty()) return;
    out().raw("\x1b[H\x1b[2J");  // cursor home; erase the whole screen
    out().end_call();
}

int scanf(std::string_view fmt, double* p) {
    if (fmt != "%lf") return 0;
    return scan_real(in(), p);
}

namespace {
int key(bool echo) {
    if (terminal::stdin_is_tty()) return terminal::read_key(echo);
    int c = stream_key(in());
    if (echo && c >= 0x20 && c < 0x7F && out().tty()) {
        const char k = static_cast<char>(c);
        out().raw(std::string_view(&k, 1));
        out().end_call();
    }
    return c;
}
}  // namespace

int getch() { return key(false); }
int getche() { return key(true); }

int tolower(int c) { return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c; }

bool input_stuck() { return in().stuck(); }

void quit(std::string_view message) {
    out().flush();
    // On a terminal the cursor stands after a prompt: the message gets a
    // line of its own.
    if (isatty(2) == 1) err().text("\n");
    err().text(message);
    err().text("\n");
    err().flush();
    _exit(1);
}

int finish() {
    if (out().flush()) return 0;
    err().text("No se pudo escribir la salida.\n");
    err().flush();
    return 1;
}

}  // namespace rt
