// Console services over the text streams, the key decoder and the platform.
//
// This module alone composes what happens around a wait: held output goes
// out before the program waits (for a line of standard input or for a key),
// and the echo of a key goes to where the person looks.
#include "console.h"

#include "input.h"
#include "keys.h"
#include "platform.h"
#include "scan.h"

namespace rt {

namespace {

// The program is about to wait for the person: the whole blocks held back
// go out, so everything written before the wait can be seen.
void before_wait() { out().flush_blocks(); }

Input& in() {
    static Input s(platform::kStdin, before_wait);
    return s;
}

// Shows a key's echo.  On a terminal standard output it goes with the text;
// a key from the keyboard is shown on the keyboard's terminal otherwise.  A
// key from a stream, with standard output redirected, shows nothing.
void echo(std::string_view bytes, bool from_keyboard) {
    if (bytes.empty()) return;
    if (out().tty()) {
        out().raw(bytes);
        out().flush();
    } else if (from_keyboard) {
        platform::terminal_echo(bytes);
    }
}

// The decoder's waits and missing byte are the raw key mode's own.
static_assert(keys::Decoder::kForever == platform::RawKeyMode::kForever);
static_assert(keys::kNoByte == platform::RawKeyMode::kNone);

// One key from the keyboard, read in raw mode and decoded.
keys::Decoder keyboard_key() {
    keys::Decoder key;
    platform::RawKeyMode raw;
    while (!key.feed(raw.next_byte(key.wait_ms()))) {
    }
    return key;
}

// One key from standard input's stream; it shows printable ASCII only.
int stream_key(bool show) {
    const int c = stream_key(in());
    if (show && c >= 0x20 && c < 0x7F) {
        const char k = static_cast<char>(c);
        echo(std::string_view(&k, 1), false);
    }
    return c;
}

int key(bool show) {
    if (!platform::is_terminal(platform::kStdin)) return stream_key(show);
    before_wait();
    const keys::Decoder k = keyboard_key();
    if (show) echo(k.echo(), true);
    return k.key();
}

}  // namespace

void clrscr() {
    if (!out().tty()) return;
    out().raw(platform::clear_screen_sequence());
    out().end_call();
}

int scanf(std::string_view fmt, double* p) {
    if (fmt != "%lf") return 0;
    return scan_real(in(), p);
}

int getch() { return key(false); }
int getche() { return key(true); }

int tolower(int c) { return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c; }

bool input_stuck() { return in().stuck(); }

void quit(std::string_view message) {
    out().flush();
    // On a terminal the cursor stands after a prompt: the message gets a
    // line of its own.
    if (platform::is_terminal(platform::kStderr)) err().text("\n");
    err().text(message);
    err().text("\n");
    err().flush();
    platform::exit_now(1);
}

int finish() {
    if (out().flush()) return 0;
    err().text("No se pudo escribir la salida.\n");
    err().flush();
    return 1;
}

}  // namespace rt
