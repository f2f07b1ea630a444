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
#include <mutex>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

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

void set_nonblocking(int fd) { ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK); }

// The name of a program under test from its path, without a Windows or a
// WebAssembly suffix ("build-windows/KORVEN1.exe", "build-web/KORVEN1.js"
// -> "KORVEN1"); empty for any other program.
std::string tested_name(const std::string& path) {
    std::string name = path.substr(path.find_last_of('/') + 1);
    for (std::string_view suffix : {".exe", ".js"})
        if (name.ends_with(suffix)) name.resize(name.size() - suffix.size());
    return name == "KORVEN1" || name == "KORVEN" ? name : std::string();
}

// The words that start program with args.  When the tests check the
// programs of another platform (a cross build), the build names that
// platform's emulator in KORVEN_EMULATOR, and those programs (KORVEN1_PATH,
// KORVEN_PATH) start through it ("qemu-aarch64-static
// build-aarch64/KORVEN1"); any other program, such as the shell of the
// runner's own tests or this machine's KORVEN1, starts directly.
std::vector<std::string> command(const std::string& program, const std::vector<std::string>& args) {
    std::vector<std::string> words;
#ifdef KORVEN_EMULATOR
    if (program == KORVEN1_PATH || program == KORVEN_PATH) words = {KORVEN_EMULATOR};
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

std::string Outcome::how() const {
    if (!setup_error.empty()) return "not run: " + setup_error;
    if (hung) return "hung (killed by the hang guard)";
    if (capped) return "killed after writing more output than the cap";
    if (signal != 0) return "signal " + std::to_string(signal) + " (" + strsignal(signal) + ")";
    return "exit " + std::to_string(status);
}

Outcome run(const std::string& program, std::string_view input, const RunOptions& options) {
    ignore_sigpipe();
    record(program, input);
    Outcome r;

    // The three standard streams, in this order.
    Fd in_child, in_parent, out_child, out_parent, err_child, err_parent;
    const Stream streams[] = {
        {"input file", options.in, true, in_child, in_parent},
        {"output file", options.out, false, out_child, out_parent},
        {"standard error", Via::pipe, false, err_child, err_parent},
    };
    for (const Stream& stream : streams) {
        r.setup_error = open_stream(stream, input);
        if (!r.setup_error.empty()) return r;
    }
    if (options.out_pipe_size > 0 && out_parent.fd >= 0 &&
        ::fcntl(out_parent.fd, F_SETPIPE_SZ, static_cast<int>(options.out_pipe_size)) < 0) {
        r.setup_error = errno_text("F_SETPIPE_SZ");
        return r;
    }

    if (options.nonblocking) {
        if (options.in == Via::pipe) set_nonblocking(in_child.fd);
        if (options.out == Via::pipe) set_nonblocking(out_child.fd);
        set_nonblocking(err_child.fd);
    }

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in_child.fd, 0);
    posix_spawn_file_actions_adddup2(&actions, out_child.fd, 1);
    posix_spawn_file_actions_adddup2(&actions, err_child.fd, 2);

    // Default dispositions (SIGPIPE is ignored here), nothing blocked, and a
    // new session: no controlling terminal for the child.
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    sigset_t all, none;
    sigfillset(&all);
    if (options.sigpipe_ignored) sigdelset(&all, SIGPIPE);  // ignored here, so in the child too
    sigemptyset(&none);
    posix_spawnattr_setsigdefault(&attr, &all);
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSID);

    std::vector<std::string> words = command(program, options.args);
    std::vector<char*> argv;
    for (auto& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    int rc = posix_spawn(&pid, argv[0], &actions, &attr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
    if (rc != 0) {
        errno = rc;
        r.setup_error = errno_text(program.c_str());
        return r;
    }
    in_child.reset();
    err_child.reset();
    if (options.out != Via::file) out_child.reset();

    const auto deadline = Clock::now() + options.guard;
    std::string_view pending = input;
    const bool paced = options.pace.count() > 0;
    const std::size_t piece = paced ? RunOptions::kPacedBytes : 65536;
    bool input_done = pending.empty();  // all written; the pipe may stay open
    if (options.in == Via::pipe && input_done && !options.keep_input_open) in_parent.reset();
    bool signalled = options.signal == 0;
    auto send_signal = [&] {
        signalled = true;
        ::kill(pid, options.signal);
    };

    bool killed = false;
    auto kill_child = [&](bool& flag) {
        flag = true;
        killed = true;
        ::kill(pid, SIGKILL);
    };

    // Feed and drain until both output pipes are at end of file.
    while (!killed && (out_parent.fd >= 0 || err_parent.fd >= 0)) {
        pollfd fds[3];
        int n = 0;
        int at_in = -1, at_out = -1, at_err = -1;
        if (in_parent.fd >= 0 && !input_done) {
            at_in = n;
            fds[n++] = {in_parent.fd, POLLOUT, 0};
        }
        const bool holding = options.hold_output && !signalled;
        if (out_parent.fd >= 0 && !holding) {
            at_out = n;
            fds[n++] = {out_parent.fd, POLLIN, 0};
        }
        if (err_parent.fd >= 0) {
            at_err = n;
            fds[n++] = {err_parent.fd, POLLIN, 0};
        }
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0) {
            kill_child(r.hung);
            break;
        }
        if (holding && pipe_full(out_parent.fd)) send_signal();
        if (paced) std::this_thread::sleep_for(options.pace);
        // Wake up now and then to watch the size of a file output, or a
        // pipe that is not read.
        const bool watch = options.out == Via::file || holding;
        int wait_ms = static_cast<int>(std::min<long long>(left, watch ? 10 : left));
        int ready = ::poll(fds, static_cast<nfds_t>(n), wait_ms);
        if (ready < 0 && errno != EINTR) {
            r.setup_error = errno_text("poll");
            kill_child(r.hung);
            break;
        }
        if (at_in >= 0 && fds[at_in].revents) {
            ssize_t w = ::write(in_parent.fd, pending.data(), std::min<std::size_t>(pending.size(), piece));
            if (w > 0) pending.remove_prefix(static_cast<std::size_t>(w));
            if (pending.empty() && options.endless_input) pending = input;
            // The child closed its end: input ends here.
            if (w < 0 && errno != EAGAIN && errno != EINTR) in_parent.reset();
            // All written: input ends here, unless the pipe is to stay open.
            if (pending.empty()) {
                input_done = true;
                if (!options.keep_input_open) in_parent.reset();
            }
        }
        const std::size_t most = paced ? piece : SIZE_MAX;
        if (at_out >= 0 && fds[at_out].revents && !drain(out_parent.fd, r.out, most)) out_parent.reset();
        if (at_err >= 0 && fds[at_err].revents && !drain(err_parent.fd, r.err, most)) err_parent.reset();
        if (!signalled && !options.hold_output && options.out == Via::pipe && r.out.size() >= options.signal_at)
            send_signal();
        if (r.out.size() > options.out_cap) kill_child(r.capped);
        if (options.out == Via::file) {
            struct stat st;
            if (::fstat(out_child.fd, &st) == 0) {
                const auto size = static_cast<std::size_t>(st.st_size);
                if (size > options.out_cap) kill_child(r.capped);
                if (!signalled && size >= options.signal_at) send_signal();
            }
        }
    }
    in_parent.reset();

    // The output is closed; wait for the child to end, still under the guard.
    int wstatus = 0;
    for (;;) {
        pid_t w = ::waitpid(pid, &wstatus, killed ? 0 : WNOHANG);
        if (w == pid) break;
        if (w < 0 && errno != EINTR) {
            r.setup_error = errno_text("waitpid");
            return r;
        }
        if (!killed && Clock::now() >= deadline) {
            kill_child(r.hung);
            continue;
        }
        if (!killed) ::usleep(1000);
    }
    if (!killed) {
        if (WIFEXITED(wstatus))
            r.status = WEXITSTATUS(wstatus);
        else if (WIFSIGNALED(wstatus))
            r.signal = WTERMSIG(wstatus);
    }
    if (options.out == Via::file && !read_file(out_child.fd, r.out)) r.setup_error = errno_text("reading output");
    return r;
}

}  // namespace e2e
