// Runs one of the programs as a child process with given standard input
// bytes and captures what it wrote and how it ended.
//
// Standard input is a pipe fed by the caller or a file holding the bytes;
// standard output is a pipe or a file, so both redirections can be
// compared; standard error is always a pipe.  The child is started in a
// session of its own, so it never reads from or writes to the terminal the
// tests run in.  A child that does not end within the hang guard is killed
// and reported as hung.  Safe to call from several threads at once.
//
// The programs under test (KORVEN1, KORVEN) start through the target's
// emulator when the tests check a cross build, and with the environment
// variable KORVEN_CORPUS_DIR set, every standard input they are given is
// kept in that folder for the identity check (tests/identity).
#pragma once

#include <chrono>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "escape.h"

namespace e2e {

// pipe and file for either stream; full (/dev/full, where every write
// fails), gone (a pipe whose reader has closed it) and closed (no open
// descriptor 1 at all) for standard output.
enum class Via { pipe, file, full, gone, closed };

struct RunOptions {
    // Arguments after the program name (the programs themselves take none).
    std::vector<std::string> args;
    Via in = Via::pipe;
    Via out = Via::pipe;
    // Generous: a run of these programs takes milliseconds.
    std::chrono::milliseconds guard{20000};
    // A child that writes more than this is killed (a runaway loop).
    std::size_t out_cap = std::size_t{64} << 20;

    // The child starts with SIGPIPE ignored (else every signal has its
    // default action).
    bool sigpipe_ignored = false;
    // The child starts with this signal ignored too, as nohup starts a
    // program (GNU env sets it so and runs the child).
    int ignored_signal = 0;
    // The input is fed again and again, as from `yes`, until the child
    // stops reading.
    bool endless_input = false;
    // Standard input stays open once the input is written: the child waits
    // for more instead of meeting the end of input.
    bool keep_input_open = false;
    // The child's ends of its pipes are non-blocking (O_NONBLOCK), as a
    // parent may leave them.
    bool nonblocking = false;
    // A slow partner: before each step the runner waits this long, then
    // writes at most kPacedBytes of input and reads at most kPacedBytes of
    // each output.  The first input comes only after the first wait.
    std::chrono::milliseconds pace{0};
    static constexpr std::size_t kPacedBytes = 512;
    // Capacity of the standard output pipe (0: the system's).
    std::size_t out_pipe_size = 0;
    // Sends this signal once: when standard output holds signal_at bytes or
    // more (a file's size, or what has been read from a pipe); or, with
    // hold_output, when the output pipe is full.
    int signal = 0;
    std::size_t signal_at = 0;
    // With signal_at: the signal then waits until the child waits at a
    // prompt, one of its threads in a read of standard input (Linux).
    bool signal_at_read = false;
    // Standard input, kept open, ends once the signal has been sent.
    bool end_input_after_signal = false;
    // Nothing is read from the output pipe until the signal has been sent:
    // the child blocks in its write once the pipe is full.
    bool hold_output = false;
    // With hold_output: the output pipe is not read after the signal either,
    // only once the child has ended (a reader that has stopped for good).
    bool stopped_reader = false;
};

struct Outcome {
    std::string out;          // standard output bytes
    std::string err;          // standard error bytes
    int status = -1;          // exit status, when the child exited
    int signal = 0;           // terminating signal, when it was killed by one
    bool hung = false;        // killed by the hang guard
    bool capped = false;      // killed for writing more than out_cap
    std::string setup_error;  // non-empty when the child could not be run

    bool exited() const { return setup_error.empty() && !hung && !capped && signal == 0; }
    // "exit 3", "signal 11 (Segmentation fault)", "hung (killed after 20000 ms)", ...
    std::string how() const;
};

Outcome run(const std::string& program, std::string_view input, const RunOptions& options = {});

// Whether the program is a Windows one (its name ends in ".exe", run here
// under wine): POSIX signals and SIGPIPE do not reach it.
bool windows_program(const std::string& path);

// Whether the program starts through the target's emulator (qemu, wine):
// tools of this machine, such as gdb, cannot run it.
bool emulated_program(const std::string& path);

// The bytes as a C string literal body, for messages.
using korven_test::escaped;

}  // namespace e2e
