// While the user does nothing, and for input that means nothing, the program
// writes nothing to the terminal.

#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <string_view>
#include <thread>

#include "tests/e2e/tmux.hpp"

namespace orvello::e2e {
namespace {

using namespace std::chrono_literals;

// Everything the program writes within `window`.
std::string output_within(int fd, std::chrono::milliseconds window) {
    std::string out;
    const auto end = std::chrono::steady_clock::now() + window;
    for (auto now = std::chrono::steady_clock::now(); now < end; now = std::chrono::steady_clock::now()) {
        pollfd p{fd, POLLIN, 0};
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - now);
        if (::poll(&p, 1, static_cast<int>(left.count()) + 1) <= 0) continue;
        char buf[65536];
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n <= 0) break;
        out.append(buf, static_cast<std::size_t>(n));
    }
    return out;
}

// Reads until the first frame has come in full (it contains the program's
// title, and a quiet spell follows it).
bool first_frame(int master) {
    std::string out;
    for (int i = 0; i < 20 && out.find(" orv") == std::string::npos; ++i) out += output_within(master, 250ms);
    while (!output_within(master, 300ms).empty()) {}
    return out.find(" orv") != std::string::npos;
}

// The program on a terminal of 80 x 24 whose other end is `master`.
pid_t start(const Sandbox& box, int& master) {
    struct winsize ws {};
    ws.ws_col = 80;
    ws.ws_row = 24;
    const pid_t pid = ::forkpty(&master, nullptr, nullptr, &ws);
    if (pid == 0) {
        ::setenv("TERM", "xterm-256color", 1);
        ::setenv("HOME", box.home.c_str(), 1);
        ::unsetenv("XDG_CONFIG_HOME");
        ::execl(box.exe.c_str(), box.exe.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    return pid;
}

void quit(pid_t pid, int master) {
    (void)!::write(master, "\x03", 1);  // Ctrl+C; Esc would first clear a query
    output_within(master, 300ms);
    int status = 0;
    ::waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    ::close(master);
}

TEST(Idle, NothingIsDrawnWithoutAMeaningfulEvent) {
    Sandbox box(ORVELLO_EXE);
    int master = -1;
    const pid_t pid = start(box, master);
    ASSERT_TRUE(first_frame(master));

    // Several poll time-outs go by.
    EXPECT_EQ(output_within(master, 900ms), "");

    // Motion without a button, a right click, keys without a binding or with nothing to do
    // (Left and Delete on an empty line), a paste without text.
    for (std::string_view input : {"\x1b[<35;10;10M", "\x1b[<2;10;10M\x1b[<2;10;10m", "\x1bOD", "\x1b[2~", "\x1b[3~",
                                   "\x1b[200~ \r\n\t\x1b[201~"}) {
        ASSERT_EQ(::write(master, input.data(), input.size()), static_cast<ssize_t>(input.size()));
        EXPECT_EQ(output_within(master, 150ms), "") << input.substr(1);
    }

    // A typed character does redraw.
    ASSERT_EQ(::write(master, "t", 1), 1);
    EXPECT_NE(output_within(master, 300ms), "");

    quit(pid, master);
}

// A slow link may deliver the bytes of one character in separate reads.
TEST(Input, CharacterSplitAcrossReadsIsTyped) {
    Sandbox box(ORVELLO_EXE);
    int master = -1;
    const pid_t pid = start(box, master);
    ASSERT_TRUE(first_frame(master));
    ASSERT_EQ(::write(master, "\xc3", 1), 1);
    EXPECT_EQ(output_within(master, 200ms), "");
    ASSERT_EQ(::write(master, "\xa4", 1), 1);
    EXPECT_NE(output_within(master, 300ms).find("\u00e4"), std::string::npos);  // drawn, so typed
    quit(pid, master);
}

// The terminal going away mid-session is an I/O error: the program ends with
// status 1 and a report instead of spinning on a dead terminal.
TEST(TerminalLoss, EndsTheProgramWithAReport) {
    // Once by the hang-up signal, once (the signal ignored) by the closed terminal alone.
    for (bool ignore_hangup : {false, true}) {
        Sandbox box(ORVELLO_EXE);
        int err_pipe[2];
        ASSERT_EQ(::pipe(err_pipe), 0);
        int master = -1;
        const pid_t pid = ::forkpty(&master, nullptr, nullptr, nullptr);
        if (pid == 0) {
            ::dup2(err_pipe[1], STDERR_FILENO);
            ::setenv("TERM", "xterm-256color", 1);
            ::setenv("HOME", box.home.c_str(), 1);
            ::unsetenv("XDG_CONFIG_HOME");
            if (ignore_hangup) ::signal(SIGHUP, SIG_IGN);
            ::execl(box.exe.c_str(), box.exe.c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(err_pipe[1]);
        ASSERT_TRUE(first_frame(master));
        ::close(master);

        int status = 0;
        pid_t done = 0;
        const auto end = std::chrono::steady_clock::now() + 5s;
        while ((done = ::waitpid(pid, &status, WNOHANG)) == 0 && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(10ms);
        if (done == 0) ::kill(pid, SIGKILL);
        ASSERT_EQ(done, pid) << "still running after its terminal closed";
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1);
        const std::string err = output_within(err_pipe[0], 200ms);
        EXPECT_NE(err.find("orvello: "), std::string::npos) << err;
        ::close(err_pipe[0]);
    }
}

}  // namespace
}  // namespace orvello::e2e
