// Console services over the text streams, the key decoder and the platform.
//
// This module alone composes what happens around a wait: held output goes
// out before the program waits (for a line of standard input or for a key),
// the echo of a key goes to where the person looks, and a byte typed after
// a key, which the key read had to take to see where the key ends, goes on
// to the number reads.  At the end of a run at a terminal the cursor is
// left at the start of a line.
#include "runtime/services/console.h"

#include <optional>
#include <string>

#include "runtime/platform/platform.h"
#include "runtime/services/fault_report.h"
#include "runtime/streams/input.h"
#include "runtime/text/keys.h"
#include "runtime/text/scan.h"

namespace rt {

namespace {

// A floating-point fault ends a program's run with the report, from its
// start on (the console is linked into every program).
[[maybe_unused]] const bool g_fault_report_installed = (set_fault_handler(report_fault), true);

// The program is about to wait for the person: the whole blocks held back
// go out, so everything written before the wait can be seen.
// The hook comes first: what it makes ready (the files a signal would
// complete) holds what the screen is about to show.
void (*g_wait_hook)() = nullptr;
void before_wait() {
    if (g_wait_hook) g_wait_hook();
    out().flush_blocks();
}

// The texts number reads took, while a transcript wants them: the bytes
// standard input's reads gave during the latest number read.
struct NumberTexts {
    bool on = false;
    std::string arrived;
    std::string last;
};
NumberTexts g_texts;

// Standard input read from a text (read_input_from()), or none.
std::optional<Input> g_input_text;

// A line typed at the terminal ends with the echo of its Enter.
void after_read(std::string_view bytes) {
    if (g_texts.on) g_texts.arrived.append(bytes);
    if (platform::is_terminal(platform::kStdin)) shown_on_terminal(bytes);
}

Input& in() {
    if (g_input_text) return *g_input_text;
    static Input s(platform::kStdin, before_wait, after_read);
    return s;
}

bool keys_from_terminal() { return !g_input_text && platform::is_terminal(platform::kStdin); }

// A number read that keeps the text it took: the bytes buffered before it
// and those its reads gave, less what is still buffered after it, less the
// blanks and the bytes the stream drops.  Out of line: a run that keeps
// no texts reads as before.  Input from a text is all buffered and stays
// where it is: the text taken is the part of it the read moved past, and
// the rest is not copied.
[[gnu::noinline]] int scan_keeping_text(double* p) {
    const std::string_view ahead = in().buffered();
    std::string seen(g_input_text ? std::string_view() : ahead);
    g_texts.arrived.clear();
    const int r = scan_real(in(), p);
    if (g_input_text) {
        seen.assign(ahead.substr(0, ahead.size() - in().buffered().size()));
    } else {
        seen += g_texts.arrived;
        seen.resize(seen.size() - in().buffered().size());
    }
    const std::size_t cut = seen.find('\x1A');
    if (cut != std::string::npos) seen.resize(cut);
    std::string& t = g_texts.last;
    t.clear();
    for (char ch : seen)
        if (ch != '\r') t += ch;
    t.erase(0, t.find_first_not_of(" \t\n\v\f"));  // all of it when all is blank
    return r;
}

// Shows a key's echo.  On a terminal standard output it goes with the text;
// a key from the keyboard is shown on the keyboard's terminal otherwise.  A
// key from a stream, with standard output redirected, shows nothing.
void echo(std::string_view bytes, bool from_keyboard) {
    if (bytes.empty()) return;
    if (out().write_through()) {
        out().raw(bytes);
        out().flush();
    } else if (from_keyboard) {
        platform::terminal_echo(bytes);
        shown_on_terminal(bytes);
    }
}

// The decoder's waits and missing byte are the raw key mode's own.
static_assert(keys::Decoder::kForever == platform::RawKeyMode::kForever);
static_assert(keys::kNoByte == platform::RawKeyMode::kNone);

// One key from the keyboard, read in raw mode and decoded.  Keys typed
// ahead, after the line standard input's stream holds, come first (the
// new line that ends that line answers nothing).  A byte that ended the key
// without belonging to it was typed after it: it stays where it was, or
// joins the stream, to be read with the line that follows.
keys::Decoder keyboard_key() {
    // A line longer than the stream's buffer: the key comes after its end.
    if (in().line_cut()) in().drop_rest_of_line();
    keys::Decoder key;
    platform::RawKeyMode raw;
    for (bool whole = false; !whole;) {
        const int ahead = in().after_line();
        const bool from_stream = ahead != Input::kEnd;
        whole = key.feed(from_stream ? raw.as_key(ahead) : raw.next_byte(key.wait_ms()));
        const bool left = whole && key.left_over() != keys::kNoByte;
        if (from_stream && !left) in().drop_after_line();
        if (!from_stream && left) in().type_ahead(static_cast<unsigned char>(raw.as_line(key.left_over())));
    }
    return key;
}

// One key from standard input's stream; it shows printable ASCII only.
int key_from_stream(bool show) {
    const int c = stream_key(in());
    if (show && !g_input_text && c >= 0x20 && c < 0x7F) {
        const char k = static_cast<char>(c);
        echo(std::string_view(&k, 1), false);
    }
    return c;
}

int key(bool show) {
    if (!keys_from_terminal()) return key_from_stream(show);
    before_wait();
    const keys::Decoder k = keyboard_key();
    if (show) echo(k.echo(), true);
    return k.key();
}

}  // namespace

void clrscr() {
    const std::string_view clear = platform::clear_screen_sequence();
    if (!out().write_through() || clear.empty()) return;
    out().raw(clear);
    out().end_call();
}

int scanf(std::string_view fmt, double* p) {
    if (fmt != "%lf") return 0;
    if (g_texts.on) return scan_keeping_text(p);
    return scan_real(in(), p);
}

void on_wait(void (*hook)()) { g_wait_hook = hook; }

void keep_number_texts(bool on) { g_texts.on = on; }

std::string_view last_number_text() { return g_texts.last; }

void read_input_from(std::string_view text) { g_input_text.emplace(text); }

int getch() { return key(false); }
int getche() { return key(true); }

int tolower(int c) { return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c; }

bool input_stuck() { return scan_stuck(in()); }

std::string_view input_stop_text() { return in().ended() ? std::string_view() : in().buffered(); }

void quit(std::string_view message, std::string_view reason) {
    out().flush();
    // On a terminal the cursor stands after a prompt: the message gets a
    // line of its own.
    end_terminal_line();
    err().text(message);
    err().text("\n");
    if (!reason.empty()) {
        err().text(reason);
        err().text("\n");
    }
    err().flush();
    platform::exit_now(1);
}

int finish() {
    out().flush();  // a write that fails ends the run with status 1 (output.h)
    end_terminal_line();
    return 0;
}

}  // namespace rt
