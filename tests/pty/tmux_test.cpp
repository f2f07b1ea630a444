// One whole session in tmux, a real terminal emulator: what it shows must
// be what the screen model of the other tests shows.  Skipped where tmux is
// not installed.  The tmux server runs on a private socket and is killed at
// the end of the test.
#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <thread>

#include <fcntl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include "dialogue_steps.h"
#include "temp_files.h"

namespace pty_test {
namespace {

std::string find_tmux() {
    const char* path = std::getenv("PATH");
    std::string_view rest = path ? path : "/usr/bin:/bin";
    while (!rest.empty()) {
        const std::size_t colon = rest.find(':');
        std::string dir(rest.substr(0, colon));
        rest = colon == std::string_view::npos ? std::string_view{} : rest.substr(colon + 1);
        const std::string candidate = (dir.empty() ? "." : dir) + "/tmux";
        if (access(candidate.c_str(), X_OK) == 0) return candidate;
    }
    return {};
}

class Tmux {
public:
    // The server's socket lives in a directory of its own, removed with it
    // (tmux leaves its socket file behind).  No status line, so the pane is
    // the whole 80x25 window.
    explicit Tmux(std::string binary)
        : binary_(std::move(binary)),
          config_("set -g status off\n"),
          dir_(korven_test::make_temp_dir("korven-pty-tmux")) {
        if (!dir_.empty()) socket_ = dir_ + "/socket";
    }
    ~Tmux() {
        if (dir_.empty()) return;
        run({"kill-server"});
        unlink(socket_.c_str());
        rmdir(dir_.c_str());
    }
    bool ready() const { return !dir_.empty(); }

    // Runs one tmux command: true when it exits with 0; its standard
    // output goes to *out.
    bool run(const std::vector<std::string>& args, std::string* out = nullptr) {
        std::vector<std::string> a{binary_, "-S", socket_, "-f", config_.path()};
        a.insert(a.end(), args.begin(), args.end());
        std::vector<char*> argv;
        for (auto& s : a) argv.push_back(s.data());
        argv.push_back(nullptr);
        int p[2];
        if (pipe2(p, O_CLOEXEC) != 0) return false;
        const pid_t pid = fork();
        if (pid == 0) {
            int null = open("/dev/null", O_RDWR);
            dup2(null, 0);
            dup2(p[1], 1);
            dup2(null, 2);  // "no server running" when the session has already ended
            setenv("LANG", "C.UTF-8", 1);
            setenv("LC_ALL", "C.UTF-8", 1);
            unsetenv("TMUX");
            execv(argv[0], argv.data());
            _exit(127);
        }
        close(p[1]);
        std::string text;
        char buf[4096];
        ssize_t n;
        while ((n = read(p[0], buf, sizeof buf)) > 0 || (n < 0 && errno == EINTR))
            if (n > 0) text.append(buf, static_cast<std::size_t>(n));
        close(p[0]);
        int st = 0;
        while (waitpid(pid, &st, 0) < 0 && errno == EINTR) {
        }
        if (out) *out = text;
        return WIFEXITED(st) && WEXITSTATUS(st) == 0;
    }

    Lines capture() {
        std::string text;
        run({"capture-pane", "-p", "-t", "k"}, &text);
        Lines l;
        std::size_t from = 0;
        for (std::size_t nl; (nl = text.find('\n', from)) != std::string::npos; from = nl + 1)
            l.push_back(rtrim(text.substr(from, nl - from)));
        while (!l.empty() && l.back().empty()) l.pop_back();
        return l;
    }

    std::string format(const std::string& f) {
        std::string text;
        run({"display-message", "-p", "-t", "k", f}, &text);
        while (!text.empty() && text.back() == '\n') text.pop_back();
        return text;
    }

    bool wait_screen(const Lines& want) {
        const auto start = std::chrono::steady_clock::now();
        Lines got;
        while (std::chrono::steady_clock::now() - start < kHangGuard) {
            if ((got = capture()) == want) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        std::string shown;
        for (const auto& l : got) shown += "|" + l + "\n";
        ADD_FAILURE() << "Hang guard ran out waiting for the screen; tmux shows:\n" << shown;
        return false;
    }

    // Waits until the program in the pane has put its terminal into raw
    // mode, read on the pane's own terminal device.
    bool wait_raw() {
        const std::string tty = format("#{pane_tty}");
        const int fd = open(tty.c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) {
            ADD_FAILURE() << "cannot open the pane's terminal " << tty;
            return false;
        }
        const auto start = std::chrono::steady_clock::now();
        bool raw = false;
        termios t;
        while (!raw && std::chrono::steady_clock::now() - start < kHangGuard) {
            raw = tcgetattr(fd, &t) == 0 && !(t.c_lflag & ICANON);
            if (!raw) std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        close(fd);
        if (!raw) ADD_FAILURE() << "Hang guard ran out waiting for raw mode in tmux";
        return raw;
    }

    bool type(const std::string& text) { return run({"send-keys", "-t", "k", "-l", text}); }
    bool enter() { return run({"send-keys", "-t", "k", "Enter"}); }

private:
    std::string binary_;
    TempFile config_;
    std::string dir_;
    std::string socket_;
};

TEST(Tmux, Korven1SessionShowsWhatTheScreenModelShows) {
    const std::string binary = find_tmux();
    if (binary.empty()) GTEST_SKIP() << "tmux is not installed";
    Tmux t(binary);
    ASSERT_TRUE(t.ready());
    // The program runs under a shell that records its exit status: tmux
    // itself may be slow to reap a pane's process and report it.
    TempFile status;
    const std::string command = std::string("'") + KORVEN1_PATH + "'; echo $? > '" + status.path() + ".tmp'; mv '" +
                                status.path() + ".tmp' '" + status.path() + "'";
    ASSERT_TRUE(t.run({"new-session", "-d", "-s", "k", "-x", "80", "-y", "25", "-e", "LANG=C.UTF-8", "-e",
                       "LC_ALL=C.UTF-8", command}));

    ASSERT_TRUE(t.wait_screen({"", rtrim(kStartPrompt)}));
    ASSERT_TRUE(t.type("18") && t.enter());
    ASSERT_TRUE(t.wait_screen({"", kStartPrompt + "18", "", rtrim(kSpacingPrompt)}));
    ASSERT_TRUE(t.type("1") && t.enter());
    ASSERT_TRUE(t.wait_screen(tabulation_18_1()));
    ASSERT_TRUE(t.wait_raw());
    ASSERT_TRUE(t.type("n"));
    ASSERT_TRUE(t.wait_screen({"", rtrim(kLowerPrompt)}));
    ASSERT_TRUE(t.type("20") && t.enter());
    ASSERT_TRUE(t.wait_screen({"", kLowerPrompt + "20", "", rtrim(kUpperPrompt)}));
    ASSERT_TRUE(t.type("21") && t.enter());
    ASSERT_TRUE(t.wait_screen({"", kLowerPrompt + "20", "", kUpperPrompt + "21", "", rtrim(kTolPrompt)}));
    ASSERT_TRUE(t.type("0.0001") && t.enter());
    ASSERT_TRUE(t.wait_screen(korven1_bisection_20_21()));
    ASSERT_TRUE(t.wait_raw());
    ASSERT_TRUE(t.type("x"));

    // The shell in the pane writes the program's exit status once it ends.
    const auto start = std::chrono::steady_clock::now();
    std::string end;
    while ((end = status.read()).empty() && std::chrono::steady_clock::now() - start < kHangGuard)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(end, "0\n") << "the exit status";
}

}  // namespace
}  // namespace pty_test
