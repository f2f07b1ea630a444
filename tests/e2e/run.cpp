// The child-process runner: posix_spawn with pipes or unlinked temporary
// files for the standard streams, one poll() loop that feeds standard input
// and drains the output pipes, and a deadline after which the child is
// killed.
#include "run.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <mutex>
#include <thread>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include "programs.h"
#include "temp_files.h"

extern char** environ;

namespace e2e {
namespace {

using Clock = std::chrono::steady_clock;

// Closes a descriptor when it goes out of scope.
struct Fd {
    int fd = -1;
    Fd() = default;
    explicit Fd(int f) : fd(f) {}
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    ~Fd() { reset(); }
    void reset() {
        if (fd >= 0) ::close(fd);
        fd = -1;
    }
};

std::string errno_text(const char* what) { return std::string(what) + ": " + std::strerror(errno); }

// An unlinked temporary file, open for reading and writing.
int temp_file() {
    std::string path;
    const int fd = korven_test::make_temp_file("korven-e2e", path);
    if (fd >= 0) ::unlink(path.c_str());
    return fd;
}

bool write_all(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        ssize_t w = ::write(fd, bytes.data(), bytes.size());
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) return false;
        bytes.remove_prefix(static_cast<std::size_t>(w));
    }
    return true;
}

bool read_file(int fd, std::string& into) {
    char buf[65536];
    off_t at = 0;
    for (;;) {
        ssize_t n = ::pread(fd, buf, sizeof buf, at);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) return true;
        into.append(buf, static_cast<std::size_t>(n));
        at += n;
    }
}

// One standard stream of the child: the child's end, and the test's end
// when it is a pipe (a file has the child's end only).
struct Stream {
    const char* name;  // of a file, for the error message
    Via via;
    bool child_reads;  // standard input: the test writes, the child reads
    Fd& child;
    Fd& parent;
};

// Opens one stream: a pipe whose end in the test does not block, or an
// unlinked temporary file, which holds the input when the child reads it.
// Returns what failed, or "".
std::string open_stream(const Stream& s, std::string_view input) {
    if (s.via == Via::closed) return "";  // the child starts without it
    if (s.via == Via::full) {
        s.child.fd = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
        return s.child.fd < 0 ? errno_text("/dev/full") : "";
    }
    if (s.via == Via::file) {
        s.child.fd = temp_file();
        if (s.child.fd < 0) return errno_text(s.name);
        if (s.child_reads && (!write_all(s.child.fd, input) || ::lseek(s.child.fd, 0, SEEK_SET) != 0))
            return errno_text(s.name);
        return "";
    }
    int p[2];
    if (::pipe2(p, O_CLOEXEC) != 0) return errno_text("pipe");
    s.child.fd = p[s.child_reads ? 0 : 1];
    s.parent.fd = p[s.child_reads ? 1 : 0];
    ::fcntl(s.parent.fd, F_SETFL, O_NONBLOCK);
    if (s.via == Via::gone) s.parent.reset();  // the reader has gone before the child starts
    return "";
}

// Writing into the pipe of a child that has ended must give EPIPE, not
// end the test process.
void ignore_sigpipe() {
    static std::once_flag once;
    std::call_once(once, [] { std::signal(SIGPIPE, SIG_IGN); });
}

// Drains what a pipe holds now, at most max bytes; false once it is at
// end of file.
bool drain(int fd, std::string& into, std::size_t max = SIZE_MAX) {
    char buf[65536];
    for (std::size_t got = 0; got < max;) {
        ssize_t n = ::read(fd, buf, std::min(sizeof buf, max - got));
        if (n > 0) {
            into.append(buf, static_cast<std::size_t>(n));
            got += static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && errno == EAGAIN) return true;
        return false;  // end of file or error: nothing more will come
    }
    return true;
}

// The pipe holds as many bytes as it can take.
bool pipe_full(int fd) {
    int held = 0;
    const int size = ::fcntl(fd, F_GETPIPE_SZ);
    return ::ioctl(fd, FIONREAD, &held) == 0 && size > 0 && held >= size;
}

// One of the process's threads waits in a read of standard input (a
// node program reads it on a thread of its own).
bool reading_stdin(pid_t pid) {
    const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
    DIR* d = ::opendir(tasks.c_str());
    if (!d) return false;
    bool reading = false;
    while (const dirent* e = ::readdir(d)) {
        if (e->d_name[0] == '.') continue;
        std::ifstream call(tasks + "/" + e->d_name + "/syscall");
        long number = -1;
        std::string fd;
        if (call >> number >> fd && number == SYS_read && fd == "0x0") reading = true;
    }
    ::closedir(d);
    return reading;
}

void set_nonblocking(int fd) { ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK); }

// The name of a program under test from its path, without a Windows or a
// WebAssembly suffix ("build-windows/KORVEN1.exe", "build-web/KORVEN1.js"
// -> "KORVEN1"); empty for a program functions/programs.txt does not list.
std::string tested_name(const std::string& path) {
    std::string name = path.substr(path.find_last_of('/') + 1);
    for (std::string_view suffix : {".exe", ".js"})
        if (name.ends_with(suffix)) name.resize(name.size() - suffix.size());
    return korven_test::listed(name) != nullptr ? name : std::string();
}

// Whether the path is that of a listed program of the build under test.
[[maybe_unused]] bool under_test(const std::string& path) {
    for (const korven_test::ListedProgram& p : korven_test::kListedPrograms)
        if (path == p.path) return true;
    return false;
}

// The words that start program with args.  When the tests check the
// programs of another platform (a cross build), the build names that
// platform's emulator in KORVEN_EMULATOR, and those programs (the listed
// ones, korven_programs.h) start through it ("qemu-aarch64-static
// build-aarch64/KORVEN1"); any other program, such as the shell of the
// runner's own tests or this machine's KORVEN1, starts directly.
std::vector<std::string> command(const std::string& program, const std::vector<std::string>& args) {
    std::vector<std::string> words;
#ifdef KORVEN_EMULATOR
    if (under_test(program)) words = {KORVEN_EMULATOR};
#endif
    words.push_back(program);
    words.insert(words.end(), args.begin(), args.end());
    return words;
}

// With KORVEN_CORPUS_DIR set, the standard input of every run of a program
// under test is kept in that folder, for the identity check between builds
// to replay: one file per program and distinct input, named after the
// program and a hash of the bytes ("KORVEN1-3f09a1c2e4b5d678.in").  The
// file is written under a name of its own and renamed, so runs at once in
// several threads or processes never leave a partial file.
void record(const std::string& program, std::string_view input) {
    const char* dir = std::getenv("KORVEN_CORPUS_DIR");
    const std::string name = tested_name(program);
    if (!dir || !*dir || name.empty()) return;
    std::uint64_t hash = 0xcbf29ce484222325ULL;  // FNV-1a, 64 bits
    for (char ch : input) hash = (hash ^ static_cast<unsigned char>(ch)) * 0x100000001b3ULL;
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(hash));
    const std::string path = std::string(dir) + "/" + name + "-" + hex + ".in";
    if (::access(path.c_str(), F_OK) == 0) return;
    ::mkdir(dir, 0777);
    static std::atomic<unsigned> serial{0};
    const std::string part = path + "." + std::to_string(::getpid()) + "-" + std::to_string(serial++);
    Fd fd(::open(part.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666));
    if (fd.fd < 0 || !write_all(fd.fd, input) || ::rename(part.c_str(), path.c_str()) != 0) ::unlink(part.c_str());
}

}  // namespace

bool windows_program(const std::string& path) { return path.ends_with(".exe"); }

bool emulated_program(const std::string& path) { return command(path, {}).size() > 1; }

std::string Outcome::how() const {
    if (!setup_error.empty()) return "not run: " + setup_error;
    if (hung) return "hung (killed by the hang guard)";
    if (capped) return "killed after writing more output than the cap";
    if (signal != 0) return "signal " + std::to_string(signal) + " (" + strsignal(signal) + ")";
    return "exit " + std::to_string(status);
}

namespace {

// One run of a program, step by step: its streams, its start, the exchange
// of input and output, its end.  Each step that fails says so in
// r.setup_error.
class Child {
public:
    Child(const std::string& program, std::string_view input, const RunOptions& options)
        : program_(program), input_(input), o_(options) {}

    Outcome run() {
        if (open_streams() && spawn()) {
            exchange();
            if (reap() && o_.out == Via::file && !read_file(out_child_.fd, r_.out))
                r_.setup_error = errno_text("reading output");
        }
        return std::move(r_);
    }

private:
    // The three standard streams, in this order, and the options that
    // shape their pipes.
    bool open_streams() {
        const Stream streams[] = {
            {"input file", o_.in, true, in_child_, in_parent_},
            {"output file", o_.out, false, out_child_, out_parent_},
            {"standard error", Via::pipe, false, err_child_, err_parent_},
        };
        for (const Stream& stream : streams) {
            r_.setup_error = open_stream(stream, input_);
            if (!r_.setup_error.empty()) return false;
        }
        if (o_.out_pipe_size > 0 && out_parent_.fd >= 0 &&
            ::fcntl(out_parent_.fd, F_SETPIPE_SZ, static_cast<int>(o_.out_pipe_size)) < 0) {
            r_.setup_error = errno_text("F_SETPIPE_SZ");
            return false;
        }
        if (o_.nonblocking) {
            if (o_.in == Via::pipe) set_nonblocking(in_child_.fd);
            if (o_.out == Via::pipe) set_nonblocking(out_child_.fd);
            set_nonblocking(err_child_.fd);
        }
        return true;
    }

    // Starts the program on the streams with default dispositions (SIGPIPE
    // ignored if asked), nothing blocked, and a new session: no
    // controlling terminal for the child.  The child's ends are then
    // closed here (a file output stays open, to be read at the end).
    bool spawn() {
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, in_child_.fd, 0);
        if (o_.out == Via::closed)
            posix_spawn_file_actions_addclose(&actions, 1);
        else
            posix_spawn_file_actions_adddup2(&actions, out_child_.fd, 1);
        posix_spawn_file_actions_adddup2(&actions, err_child_.fd, 2);
        posix_spawnattr_t attr;
        posix_spawnattr_init(&attr);
        sigset_t all, none;
        sigfillset(&all);
        if (o_.sigpipe_ignored) sigdelset(&all, SIGPIPE);  // ignored here, so in the child too
        sigemptyset(&none);
        posix_spawnattr_setsigdefault(&attr, &all);
        posix_spawnattr_setsigmask(&attr, &none);
        posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSID);

        std::vector<std::string> words = command(program_, o_.args);
        if (o_.ignored_signal != 0)
            words.insert(words.begin(), {"/usr/bin/env", "--ignore-signal=" + std::to_string(o_.ignored_signal)});
        std::vector<char*> argv;
        for (auto& w : words) argv.push_back(w.data());
        argv.push_back(nullptr);
        const int rc = posix_spawn(&pid_, argv[0], &actions, &attr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        posix_spawnattr_destroy(&attr);
        if (rc != 0) {
            errno = rc;
            r_.setup_error = errno_text(program_.c_str());
            return false;
        }
        in_child_.reset();
        err_child_.reset();
        if (o_.out != Via::file) out_child_.reset();
        return true;
    }

    // Feeds the input and drains both output pipes until both are at end
    // of file, under the hang guard, which starts now.
    void exchange() {
        deadline_ = Clock::now() + o_.guard;
        pending_ = input_;
        input_done_ = pending_.empty();  // all written; the pipe may stay open
        if (o_.in == Via::pipe && input_done_ && !o_.keep_input_open) in_parent_.reset();
        signalled_ = o_.signal == 0;
        while (!killed_ && (out_parent_.fd >= 0 || err_parent_.fd >= 0) && exchange_once()) {
        }
        in_parent_.reset();
    }

    // One wait for the pipes and what it found; false when the run is over.
    bool exchange_once() {
        pollfd fds[3];
        int n = 0;
        int at_in = -1, at_out = -1, at_err = -1;
        if (in_parent_.fd >= 0 && !input_done_) {
            at_in = n;
            fds[n++] = {in_parent_.fd, POLLOUT, 0};
        }
        const bool holding = o_.hold_output && (!signalled_ || o_.stopped_reader);
        if (out_parent_.fd >= 0 && (!holding || signalled_)) {
            // A reader that has stopped watches only for the writer's end.
            at_out = n;
            fds[n++] = {out_parent_.fd, static_cast<short>(holding ? 0 : POLLIN), 0};
        }
        if (err_parent_.fd >= 0) {
            at_err = n;
            fds[n++] = {err_parent_.fd, POLLIN, 0};
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline_ - Clock::now()).count();
        if (left <= 0) {
            kill_child(r_.hung);
            return false;
        }
        if (holding && !signalled_ && pipe_full(out_parent_.fd)) send_signal();
        if (paced()) std::this_thread::sleep_for(o_.pace);
        // Wake up now and then to watch the size of a file output, or a
        // pipe that is not read.
        const bool watch = o_.out == Via::file || holding || (o_.signal_at_read && !signalled_);
        const int wait_ms = static_cast<int>(std::min<long long>(left, watch ? 10 : left));
        if (::poll(fds, static_cast<nfds_t>(n), wait_ms) < 0 && errno != EINTR) {
            r_.setup_error = errno_text("poll");
            kill_child(r_.hung);
            return false;
        }
        if (at_in >= 0 && fds[at_in].revents) write_input();
        const std::size_t most = paced() ? RunOptions::kPacedBytes : SIZE_MAX;
        if (at_out >= 0 && fds[at_out].revents && !drain(out_parent_.fd, r_.out, most)) out_parent_.reset();
        if (at_err >= 0 && fds[at_err].revents && !drain(err_parent_.fd, r_.err, most)) err_parent_.reset();
        watch_output();
        return true;
    }

    bool paced() const { return o_.pace.count() > 0; }

    // Writes the next piece of input; at its end the pipe is closed (unless
    // it is to stay open), or the input starts again (endless input).
    void write_input() {
        const std::size_t piece = paced() ? RunOptions::kPacedBytes : 65536;
        const ssize_t w = ::write(in_parent_.fd, pending_.data(), std::min<std::size_t>(pending_.size(), piece));
        if (w > 0) pending_.remove_prefix(static_cast<std::size_t>(w));
        if (pending_.empty() && o_.endless_input) pending_ = input_;
        // The child closed its end: input ends here.
        if (w < 0 && errno != EAGAIN && errno != EINTR) in_parent_.reset();
        if (pending_.empty()) {
            input_done_ = true;
            if (!o_.keep_input_open) in_parent_.reset();
        }
    }

    // The output so far against the signal's place and the cap.
    void watch_output() {
        if (!signalled_ && !o_.hold_output && o_.out == Via::pipe && r_.out.size() >= o_.signal_at) send_signal();
        if (r_.out.size() > o_.out_cap) kill_child(r_.capped);
        if (o_.out == Via::file) {
            struct stat st;
            if (::fstat(out_child_.fd, &st) == 0) {
                const auto size = static_cast<std::size_t>(st.st_size);
                if (size > o_.out_cap) kill_child(r_.capped);
                if (!signalled_ && size >= o_.signal_at) send_signal();
            }
        }
    }

    void send_signal() {
        if (o_.signal_at_read && !reading_stdin(pid_)) return;  // not yet at the prompt
        signalled_ = true;
        ::kill(pid_, o_.signal);
        if (o_.end_input_after_signal) in_parent_.reset();
    }
    void kill_child(bool& flag) {
        flag = true;
        killed_ = true;
        ::kill(pid_, SIGKILL);
    }

    // The output is closed: waits for the child to end, still under the
    // guard, and takes its status or signal.  False if waitpid failed.
    bool reap() {
        int wstatus = 0;
        for (;;) {
            const pid_t w = ::waitpid(pid_, &wstatus, killed_ ? 0 : WNOHANG);
            if (w == pid_) break;
            if (w < 0 && errno != EINTR) {
                r_.setup_error = errno_text("waitpid");
                return false;
            }
            if (!killed_ && Clock::now() >= deadline_) {
                kill_child(r_.hung);
                continue;
            }
            if (!killed_) ::usleep(1000);
        }
        if (killed_) return true;
        if (WIFEXITED(wstatus))
            r_.status = WEXITSTATUS(wstatus);
        else if (WIFSIGNALED(wstatus))
            r_.signal = WTERMSIG(wstatus);
        return true;
    }

    const std::string& program_;
    std::string_view input_;
    const RunOptions& o_;
    Clock::time_point deadline_;
    Outcome r_;
    Fd in_child_, in_parent_, out_child_, out_parent_, err_child_, err_parent_;
    pid_t pid_ = -1;
    std::string_view pending_;
    bool input_done_ = false, signalled_ = false, killed_ = false;
};

}  // namespace

Outcome run(const std::string& program, std::string_view input, const RunOptions& options) {
    ignore_sigpipe();
    record(program, input);
    return Child(program, input, options).run();
}

}  // namespace e2e
