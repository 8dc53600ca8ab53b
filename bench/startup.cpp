// Start-up of the real program in a terminal: from exec to the first frame on
// the screen and back out (the build of the program that leaves after its
// first frame), and the peak resident memory of an interactive session.
//
//   bench_startup [--benchmark_repetitions=N]
//
// Needs the programs beside it in the build tree: app/orvello-firstframe and app/orvello.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

namespace {

namespace fs = std::filesystem;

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

void BM_FirstFrameAndQuit(benchmark::State& state) {
    Sandbox box;
    const fs::path exe = box.copy(build_dir() / "app" / "orvello-firstframe");
    long peak_kb = 0;
    for (auto _ : state) {
        Child c = spawn(exe, box.root / "home");
        // Drain the terminal so that the program never blocks on output.
        read_until(c.master, "", std::chrono::seconds(10));
        int status = 0;
        struct rusage ru {};
        ::wait4(c.pid, &status, 0, &ru);
        ::close(c.master);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("the program did not exit cleanly");
            break;
        }
        peak_kb = std::max(peak_kb, ru.ru_maxrss);
    }
    state.counters["peak_rss_kB"] = static_cast<double>(peak_kb);
}
BENCHMARK(BM_FirstFrameAndQuit)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(50);

long status_field_kb(pid_t pid, const std::string& field) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(in, line);)
        if (line.rfind(field + ":", 0) == 0) return std::strtol(line.c_str() + field.size() + 1, nullptr, 10);
    return -1;
}

// A session that shows an entry, scrolls, opens the legal documents and goes
// back: its peak resident memory.
void BM_SessionPeakMemory(benchmark::State& state) {
    Sandbox box;
    const fs::path exe = box.copy(build_dir() / "app" / "orvello");
    for (auto _ : state) {
        Child c = spawn(exe, box.root / "home");
        read_until(c.master, "orvello", std::chrono::seconds(5));
        for (const char* keys : {"t", "a", "l", "o", "\x1b[B", "\x1b[B", "\t", "\x0c", "\t", "\x0c", "s", "\x7f"}) {
            (void)!::write(c.master, keys, std::strlen(keys));
            read_until(c.master, "", std::chrono::milliseconds(60));
        }
        state.counters["VmHWM_kB"] = static_cast<double>(status_field_kb(c.pid, "VmHWM"));
        state.counters["VmRSS_kB"] = static_cast<double>(status_field_kb(c.pid, "VmRSS"));
        (void)!::write(c.master, "\x1b", 1);
        read_until(c.master, "", std::chrono::seconds(5));
        int status = 0;
        ::waitpid(c.pid, &status, 0);
        ::close(c.master);
    }
    std::error_code ec;
    for (const char* name : {"glosses.fst", "glosses.bin", "inflections.fst", "inflections-multi.bin"}) {
        const auto size = fs::file_size(build_dir() / "data" / name, ec);
        if (!ec) state.counters[std::string(name) + "_kB"] = static_cast<double>(size) / 1024;
    }
}
BENCHMARK(BM_SessionPeakMemory)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
