// The program built with a damaged image reports the load error and leaves
// the terminal alone: nothing at all reaches standard output.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

namespace {

struct Outcome {
    int status = -1;
    std::string out;  // what the terminal received
    std::string err;
};

// Drains both descriptors until the child has closed them.
void drain(int out_fd, int err_fd, Outcome& o) {
    pollfd fds[2] = {{out_fd, POLLIN, 0}, {err_fd, POLLIN, 0}};
    int open_fds = 2;
    while (open_fds > 0 && ::poll(fds, 2, 5000) > 0) {
        for (int i = 0; i < 2; ++i) {
            if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
            char buf[4096];
            const ssize_t n = ::read(fds[i].fd, buf, sizeof buf);
            if (n <= 0) {
                fds[i].fd = -1;
                --open_fds;
                continue;
            }
            (i == 0 ? o.out : o.err).append(buf, static_cast<std::size_t>(n));
        }
    }
}

// Runs `exe` with a real terminal as standard input and output, and a pipe
// as standard error.
Outcome run_in_terminal(const char* exe) {
    int err_pipe[2];
    EXPECT_EQ(::pipe(err_pipe), 0);
    int master = -1;
    const pid_t pid = ::forkpty(&master, nullptr, nullptr, nullptr);
    if (pid == 0) {
        ::dup2(err_pipe[1], STDERR_FILENO);
        ::close(err_pipe[0]);
        ::close(err_pipe[1]);
        ::setenv("TERM", "xterm-256color", 1);
        ::execl(exe, exe, static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(err_pipe[1]);
    Outcome o;
    drain(master, err_pipe[0], o);
    int status = 0;
    ::waitpid(pid, &status, 0);
    o.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    ::close(master);
    ::close(err_pipe[0]);
    return o;
}

// Runs `exe` with pipes for all three streams.
Outcome run_with_pipes(const char* exe) {
    int out_pipe[2], err_pipe[2];
    EXPECT_EQ(::pipe(out_pipe), 0);
    EXPECT_EQ(::pipe(err_pipe), 0);
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int null = ::open("/dev/null", O_RDONLY);
        ::dup2(null, STDIN_FILENO);
        ::dup2(out_pipe[1], STDOUT_FILENO);
        ::dup2(err_pipe[1], STDERR_FILENO);
        ::execl(exe, exe, static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(out_pipe[1]);
    ::close(err_pipe[1]);
    Outcome o;
    drain(out_pipe[0], err_pipe[0], o);
    int status = 0;
    ::waitpid(pid, &status, 0);
    o.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    ::close(out_pipe[0]);
    ::close(err_pipe[0]);
    return o;
}

struct Case {
    const char* exe;
    const char* report;
};

const Case cases[] = {
    {ORVELLO_BAD_MAGIC_EXE, "orvello: parsing glosses.bin header\n\nCaused by:\n    bad magic\n"},
    {ORVELLO_BAD_FST_EXE, "orvello: invalid fst: FST error\n"},
    {ORVELLO_BAD_MORPHOLOGY_EXE,
     "orvello: reading the morphology\n\nCaused by:\n    the transducer does not start with the VFST magic numbers\n"},
};

TEST(DamagedImage, ReportsBeforeTouchingTheTerminal) {
    for (const Case& c : cases) {
        const Outcome o = run_in_terminal(c.exe);
        EXPECT_EQ(o.status, 1) << c.exe;
        EXPECT_EQ(o.err, c.report) << c.exe;
        // No alternate screen, no mouse mode, not a single byte.
        EXPECT_EQ(o.out, "") << c.exe;
    }
}

TEST(DamagedImage, ReportsTheSameWithoutATerminal) {
    for (const Case& c : cases) {
        const Outcome o = run_with_pipes(c.exe);
        EXPECT_EQ(o.status, 1) << c.exe;
        EXPECT_EQ(o.err, c.report) << c.exe;
        EXPECT_EQ(o.out, "") << c.exe;
    }
}

}  // namespace
