// Start-up of the real program in a terminal: from exec to the first frame on
// the screen and back out (the build of the program that leaves after its
// first frame), and the peak resident memory of an interactive session.
//
//   bench_startup [--benchmark_repetitions=N]
//
// Needs the programs beside it in the build tree: app/orvello-firstframe,
// app/orvello and bench/ncurses_one_frame.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "bench/measure.hpp"

namespace {

namespace fs = std::filesystem;
using orvello::bench::median;
using orvello::bench::status_field_kb;

fs::path build_dir() { return fs::read_symlink("/proc/self/exe").parent_path().parent_path(); }

// A HOME and an executable directory of its own, so no real layout file is read.
struct Sandbox {
    fs::path root;
    Sandbox() {
        char name[] = "/tmp/orvello-bench-XXXXXX";
        root = ::mkdtemp(name);
        fs::create_directories(root / "home");
    }
    ~Sandbox() {
        std::error_code ec;
        fs::remove_all(root, ec);
    }
    fs::path copy(const fs::path& exe) const {
        const fs::path to = root / exe.filename();
        fs::copy_file(exe, to, fs::copy_options::overwrite_existing);
        return to;
    }
};

struct Child {
    pid_t pid = -1;
    int master = -1;
};

Child spawn(const fs::path& exe, const fs::path& home) {
    struct winsize ws {};
    ws.ws_col = 80;
    ws.ws_row = 24;
    Child c;
    c.pid = ::forkpty(&c.master, nullptr, nullptr, &ws);
    if (c.pid == 0) {
        ::setenv("TERM", "xterm-256color", 1);
        ::setenv("HOME", home.c_str(), 1);
        ::unsetenv("XDG_CONFIG_HOME");
        ::execl(exe.c_str(), exe.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    return c;
}

// Reads what the program writes until `until` appears in it or the
// terminal closes; returns everything read.
std::string read_until(int fd, const std::string& until, std::chrono::milliseconds limit) {
    std::string out;
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 50) <= 0) continue;
        char buf[65536];
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n <= 0) break;
        out.append(buf, static_cast<std::size_t>(n));
        if (!until.empty() && out.find(until) != std::string::npos) break;
    }
    return out;
}

struct Exited {
    bool clean = false;
    double seconds = 0;  // from fork to exit
    long peak_rss_kb = 0;
};

// Runs a program that leaves by itself in a fresh pty, draining the terminal
// so that it never blocks on output.
Exited run_to_exit(const fs::path& exe, const fs::path& home) {
    const auto start = std::chrono::steady_clock::now();
    Child c = spawn(exe, home);
    read_until(c.master, "", std::chrono::seconds(10));
    int status = 0;
    struct rusage ru {};
    ::wait4(c.pid, &status, 0, &ru);
    ::close(c.master);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return {WIFEXITED(status) && WEXITSTATUS(status) == 0, seconds, ru.ru_maxrss};
}

void BM_FirstFrameAndQuit(benchmark::State& state) {
    Sandbox box;
    const fs::path exe = box.copy(build_dir() / "app" / "orvello-firstframe");
    long peak_kb = 0;
    for (auto _ : state) {
        const Exited run = run_to_exit(exe, box.root / "home");
        if (!run.clean) {
            state.SkipWithError("the program did not exit cleanly");
            break;
        }
        peak_kb = std::max(peak_kb, run.peak_rss_kb);
    }
    state.counters["peak_rss_kB"] = static_cast<double>(peak_kb);
}
BENCHMARK(BM_FirstFrameAndQuit)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(50);

// orvello's first frame beside a minimal ncurses program's, run by run in
// turn so that a busy machine slows both alike.
void BM_FirstFrameAgainstNcurses(benchmark::State& state) {
    Sandbox box;
    const fs::path orvello = box.copy(build_dir() / "app" / "orvello-firstframe");
    const fs::path peer = box.copy(build_dir() / "bench" / "ncurses_one_frame");
    std::vector<double> ours, theirs;
    long our_peak = 0, their_peak = 0;
    for (auto _ : state) {
        for (int round = 0; round < 50; ++round) {
            const Exited a = run_to_exit(orvello, box.root / "home");
            const Exited b = run_to_exit(peer, box.root / "home");
            if (!a.clean || !b.clean) {
                state.SkipWithError("a program did not exit cleanly");
                return;
            }
            ours.push_back(a.seconds);
            theirs.push_back(b.seconds);
            our_peak = std::max(our_peak, a.peak_rss_kb);
            their_peak = std::max(their_peak, b.peak_rss_kb);
        }
    }
    state.counters["orvello_median_ms"] = median(ours) * 1e3;
    state.counters["ncurses_median_ms"] = median(theirs) * 1e3;
    state.counters["ratio"] = median(ours) / median(theirs);
    state.counters["orvello_peak_rss_kB"] = static_cast<double>(our_peak);
    state.counters["ncurses_peak_rss_kB"] = static_cast<double>(their_peak);
}
BENCHMARK(BM_FirstFrameAgainstNcurses)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

// A session that shows an entry, scrolls, opens the legal documents and goes
// back: its peak resident memory.
void BM_SessionPeakMemory(benchmark::State& state) {
    Sandbox box;
    const fs::path exe = box.copy(build_dir() / "app" / "orvello");
    for (auto _ : state) {
        Child c = spawn(exe, box.root / "home");
        read_until(c.master, "orvello", std::chrono::seconds(5));
        int typed = 0;
        for (const char* keys : {"t", "a", "l", "o", "\x1b[B", "\x1b[B", "\t", "\x0c", "\t", "\x0c", "s", "\x7f"}) {
            (void)!::write(c.master, keys, std::strlen(keys));
            read_until(c.master, "", std::chrono::milliseconds(60));
            if (++typed == 4) {  // the word typed, its entry on screen
                state.counters["word_VmHWM_kB"] = static_cast<double>(status_field_kb(c.pid, "VmHWM"));
                state.counters["word_RssAnon_kB"] = static_cast<double>(status_field_kb(c.pid, "RssAnon"));
            }
        }
        state.counters["VmHWM_kB"] = static_cast<double>(status_field_kb(c.pid, "VmHWM"));
        state.counters["VmRSS_kB"] = static_cast<double>(status_field_kb(c.pid, "VmRSS"));
        // Ctrl+C: Esc would only clear the query.
        (void)!::write(c.master, "\x03", 1);
        read_until(c.master, "", std::chrono::seconds(5));
        int status = 0;
        ::waitpid(c.pid, &status, 0);
        ::close(c.master);
    }
    std::error_code ec;
    for (const char* name : {"glosses.fst", "glosses.bin", "inflections.fst", "inflections-multi.bin", "english.fst",
                             "english-multi.bin"}) {
        const auto size = fs::file_size(build_dir() / "data" / name, ec);
        if (!ec) state.counters[std::string(name) + "_kB"] = static_cast<double>(size) / 1024;
    }
}
BENCHMARK(BM_SessionPeakMemory)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
