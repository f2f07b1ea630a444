// The platform seam: every call the runtime makes into the operating system.
//
// Everything else in the runtime is portable C++ and includes no system
// header.  Each system has one implementation file beside this one: posix.cpp
// (the termios terminal, signals, /dev/tty) or win.cpp (console handles,
// console modes, a console control handler).  Concepts that only one system
// has stay inside its file.
//
// Streams are named by descriptor numbers: 0, 1 and 2 are standard input,
// output and error; a test may pass any other open descriptor (a pipe).
// Bytes pass unchanged in both directions (binary mode): the text rules,
// CR LF and the letters, belong to the streams above this seam.
#pragma once

#include <atomic>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace rt::platform {

inline constexpr int kStdin = 0;
inline constexpr int kStdout = 1;
inline constexpr int kStderr = 2;

// The program's arguments as UTF-8, argv[0] first, replacing those main()
// was given.  POSIX and WebAssembly pass the bytes as they came; Windows
// takes them again from the wide command line, since the ANSI one has lost
// every character its code page lacks.  File names go to create_file()
// and open_file() as UTF-8 in turn.
void utf8_arguments(int& argc, char**& argv);

// What main returns, given the run's status.  Under node the module waits
// for standard input suspended, and main's value then reaches nobody once
// it returns: there the host is handed the status and the process ends.
int main_returns(int status);

// What a read or a write did.
struct Io {
    enum Status : unsigned char {
        ok,      // n bytes moved; a write moved all it was given
        end,     // a read found the end of input (n is 0)
        failed,  // an error that retrying does not get past; n bytes moved before it
    };
    Status status;
    std::size_t n;
};

// Reads at most n bytes, waiting until at least one is there; an interrupted
// wait is resumed, and a descriptor left non-blocking is waited on.  A
// terminal gives one edited line per read; one without line editing that
// gives nothing in time (MIN 0) is waited on, and only a hang-up or the end
// of file of a line-editing terminal ends its input.
Io read(int fd, void* buf, std::size_t n);

// Writes all n bytes, resuming interrupted and partial writes and waiting
// on a descriptor left non-blocking.  Every byte the runtime writes goes
// through here.  A signal that would end the process while a write is under
// way lets that write go on only as far as the descriptor takes its bytes
// without a long wait (POSIX), then the process ends by it.
Io write(int fd, const void* p, std::size_t n);

// The stream is a terminal (a console on Windows).  Asked once per standard
// stream; the answer is kept.
bool is_terminal(int fd);

// How the two code page 850 letters are to be written to standard output:
// as they are (cp850; also whenever standard output is not a terminal), as
// UTF-8, or as the bytes of ISO-8859-1 and the code sets that agree with it
// there ("ó" 0xF3, "Ó" 0xD3).  On POSIX this is the code set the locale
// names (LC_ALL, LC_CTYPE, LANG), and UTF-8 for the C and POSIX locales and
// code sets without these letters; a Windows console is written as wide
// characters, so write() there takes UTF-8.
enum class Charset : unsigned char { cp850, utf8, latin1 };
Charset terminal_charset();

// The bytes that erase the terminal on standard output and home the cursor,
// or none where the terminal has no cursor control (TERM=dumb).  They go
// out through the output stream, in order with the text.
std::string_view clear_screen_sequence();

// Shows the echo of a key on the terminal the keys come from, for when
// standard output is not that terminal (POSIX: /dev/tty; Windows: CONOUT$).
// An echo that cannot be shown is dropped: it is no error of the run.  No
// file the runtime opens takes the place of a closed standard stream.
void terminal_echo(std::string_view bytes);

// Output held back: should a signal end the process, the first *held bytes
// of data are written to fd before it ends.  The owner keeps *held up to
// date; a write() to fd takes them over: it sets *held to 0 once it is
// marked as under way, and a signal then leaves the bytes to that write, so
// none is written twice or lost between the two.  One region; a later call
// replaces it.
void write_on_ending(int fd, const char* data, std::atomic<std::size_t>* held);
// A lock-free atomic may be read in a signal handler.
static_assert(std::atomic<std::size_t>::is_always_lock_free);

// Files the program names on its command line.  create_file opens one for
// writing, created or emptied; open_file one for reading; both give a
// descriptor above the standard ones, or -1.  close_file closes it.
int create_file(const char* path);
int open_file(const char* path);
void close_file(int fd);

// The files a word of the command line names.  A Windows shell hands on a
// wildcard as it was typed: there a word with * or ? in its last part is
// the files it matches, by the order of their names (the word itself when
// none matches, so that the caller names the file it cannot read).  POSIX
// shells expand wildcards themselves, and the page names its own files:
// there, and for every other word, the word itself.
std::vector<std::string> matching_files(const std::string& word);

// A file to be completed should a signal end the process: the bytes
// *contents describes at that moment are written to fd, a file opened by
// create_file() and not written yet.  The owner publishes each new
// contents with one store; the bytes it points to stay as they are until
// the next store.  Up to kEndingFiles files (POSIX; no-op on Windows,
// whose control handler runs on a thread of its own).
struct FileContents {
    const char* data;
    std::size_t size;
    std::size_t offset;  // where in the file they go (0 for complete_on_ending)
    // Grows with every new contents: the writer alternates between two
    // such records, so a reader that compared only their address would
    // miss a change made twice since it last looked.
    unsigned long long serial;
};
inline constexpr int kEndingFiles = 4;
void complete_on_ending(int fd, const std::atomic<const FileContents*>* contents);
static_assert(std::atomic<const FileContents*>::is_always_lock_free);

// A file that replaces another only once it is whole.  create_beside
// creates a new file for writing in the folder of path, named after it,
// and gives its name in temp (room for size bytes), or returns -1;
// replace_file puts it in path's place at once (a file there before is
// replaced, never emptied first), remove_file deletes it when it is not
// wanted.  What is no plain file of its own (a device, a pipe, a link, a
// file with other names), a file in a folder that takes no new file, and
// every file on the page, whose host keeps it apart until it is closed,
// is written in place: temp is then "", and replace_file and remove_file
// have nothing to do.
int create_beside(const char* path, char* temp, std::size_t size);
bool replace_file(const char* temp, const char* path);
void remove_file(const char* path);
// As complete_on_ending(), for a file made by create_beside(): should a
// signal end the process, the bytes *contents describes are written at
// contents->offset, the file ends after them, and temp is put in path's
// place.  The bytes before that offset are those written to fd before the
// contents were published.  Up to kEndingFiles files in all.
void complete_in_place_on_ending(int fd, const std::atomic<const FileContents*>* contents, const char* temp,
                                 const char* path);
// The host shows the files as the run goes, each published contents whole
// (the page): a file is then kept whole until it is written, not written
// as it grows.
bool shows_drafts();

// Single keys from the terminal on standard input.  While a guard lives the
// terminal gives each byte as it is typed, without echo, and Ctrl-C is the
// byte 3; the destructor puts the saved settings back.  The saved settings
// are kept in one place in the implementation, which also restores them if
// the process is ended meanwhile (a signal on POSIX, a console control event
// on Windows), and while job control stops it (POSIX: raw mode comes back
// when it goes on).  One guard at a time.  If the settings cannot be read,
// bytes come as the terminal's line editing gives them.
//
// Bytes typed after the key, in the same burst, stay in the terminal as a
// line typed after the prompt would give them: on POSIX the terminal goes
// on translating Enter meanwhile.  So Ctrl-J, which arrives as Enter does,
// reads as Enter.
class RawKeyMode {
public:
    RawKeyMode();
    ~RawKeyMode();
    RawKeyMode(const RawKeyMode&) = delete;
    RawKeyMode& operator=(const RawKeyMode&) = delete;

    // The next byte the keyboard sends, in the terminal's own language: a
    // character as its UTF-8 bytes, a function or cursor key as ESC and a
    // sequence ("\x1b[A", "\x1bOP").  Waits at most timeout_ms, or for ever
    // if it is kForever.  Returns kNone when nothing came in time or the
    // terminal has hung up.
    int next_byte(int timeout_ms);

    // A byte next_byte() gave that is not part of the key, as a read of the
    // terminal's lines gives it (Enter as a new line where the terminal
    // translates it), to be read with the line that follows.
    int as_line(int byte) const;
    // The other way: a byte a read of the terminal's lines gave, as the
    // keyboard sent it (a new line as Enter where the terminal translates).
    int as_key(int byte) const;

    static constexpr int kForever = -1;
    static constexpr int kNone = -1;

private:
    bool active_ = false;  // raw mode was set (the settings could be read)
};

// Ends the process at once with this status: no exit handlers run and no
// stream is flushed (the caller flushes what it wants written first).
[[noreturn]] void exit_now(int status);

}  // namespace rt::platform
