// Reading a large text: opening 10 MB of Finnish running text to the first
// frame (reading the file, checking and cutting it into paragraphs, the first
// word looked up, the frame drawn), and moving word by word (the move, the
// lookup of the new word and the frame), on the real images. Prints the
// distribution of the moves, then runs the Google Benchmark cases.
//
//   bench_reading [--benchmark_repetitions=N]
//
// Needs app/orvello-firstframe beside it in the build tree.
//
// The text: the Finnish running text of the installed packages' messages
// (tests/support/finnish_text), in sentences, lines of 72 columns and
// paragraphs, repeated to 10 MB. Images: $ORVELLO_IMAGE_DIR, else <build>/data.

#include <benchmark/benchmark.h>
#include <fmt/format.h>
#include <poll.h>
#include <pty.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/cli/gloss.hpp"
#include "bench/measure.hpp"
#include "bench/realimages.hpp"
#include "screen/readmode.hpp"
#include "screen/view.hpp"
#include "tests/support/finnish_text.hpp"
#include "ui/frame.hpp"

namespace orvello {
namespace {

namespace fs = std::filesystem;
using bench::Clock;
using bench::micros;

constexpr std::size_t text_bytes = 10u << 20;

// This thread's CPU time: a move's own cost, without the time the machine gave to others.
double cpu_micros() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e6 + static_cast<double>(t.tv_nsec) / 1e3;
}

std::string ten_megabytes() {
    const RunningText running = finnish_running_text();
    if (running.tokens.empty()) bench::fail("no Finnish running text found (are the packages installed?)");
    std::string text, line;
    std::size_t lines = 0, i = 0;
    while (text.size() < text_bytes) {
        std::string word = running.tokens[i % running.tokens.size()];
        if (++i % 12 == 0) word += '.';
        if (!line.empty() && line.size() + 1 + word.size() > 72) {
            text += line + "\n";
            line.clear();
            if (++lines % 8 == 0) text += "\n";
        }
        if (!line.empty()) line += ' ';
        line += word;
    }
    return text + line + "\n";
}

struct Loaded {
    std::unique_ptr<AppState> state;
    fs::path file;
};

Loaded& loaded() {
    static Loaded l = [] {
        Loaded out{bench::fresh_state(), fs::temp_directory_path() / fmt::format("orvello-read-{}.txt", ::getpid())};
        std::ofstream(out.file, std::ios::binary) << ten_megabytes();
        return out;
    }();
    return l;
}

// As the program reads it: in blocks of 64 KiB.
std::string read_whole(const fs::path& path) {
    std::string bytes, chunk(1 << 16, '\0');
    std::FILE* in = std::fopen(path.c_str(), "rb");
    if (!in) bench::fail("cannot read " + path.string());
    bytes.reserve(fs::file_size(path));
    for (std::size_t n; (n = std::fread(chunk.data(), 1, chunk.size(), in)) > 0;) bytes.append(chunk.data(), n);
    std::fclose(in);
    return bytes;
}

// What --read does before the first frame, and the frame.
void open_and_draw(AppState& state, ViewState& view, ui::Frame& frame) {
    auto text = open_text("text", read_whole(loaded().file));
    if (!text) bench::fail(text.error().message);
    start_reading(state, std::move(*text));
    state.reader->has_entry = [&state](std::string_view w) { return !cli::gloss_bases(*state.data, w).empty(); };
    draw_screen(state, view, frame);
}

void report_moves(std::size_t moves) {
    AppState& state = *loaded().state;
    ViewState view;
    ui::Frame frame(120, 40);
    const auto t0 = Clock::now();
    open_and_draw(state, view, frame);
    fmt::print("opening {:.1f} MB to the first frame: {:.1f} ms ({} paragraphs cut so far)\n",
               static_cast<double>(state.reader->text.text.size()) / (1 << 20), micros(Clock::now() - t0) / 1000,
               state.reader->text.paragraphs.size());
    std::vector<double> wall, cpu;
    std::vector<std::pair<double, std::string>> slowest;
    for (std::size_t i = 0; i < moves; ++i) {
        const auto start = Clock::now();
        const double start_cpu = cpu_micros();
        apply_reading(state, MoveInText{TextMove::Next});
        frame.clear();
        draw_screen(state, view, frame);
        wall.push_back(micros(Clock::now() - start));
        cpu.push_back(cpu_micros() - start_cpu);
        slowest.emplace_back(cpu.back(), state.query);
    }
    const auto print = [moves](std::string_view what, const std::vector<double>& t) {
        fmt::print(
            "next word (move, lookup, frame at 120 x 40), {} moves, {}: median {:.1f} µs, p99 {:.1f} µs, "
            "slowest {:.1f} µs\n",
            moves, what, bench::median(t), bench::percentile(t, 0.99), bench::percentile(t, 1));
    };
    print("wall", wall);
    print("CPU", cpu);
    std::partial_sort(slowest.begin(), slowest.begin() + 3, slowest.end(), std::greater<>());
    for (std::size_t i = 0; i < 3; ++i)
        fmt::print("  slowest in CPU: {} {:.0f} µs\n", slowest[i].second, slowest[i].first);
    std::vector<double> pages;
    for (int i = 0; i < 200; ++i) {
        const auto start = Clock::now();
        apply_reading(state, MoveInText{TextMove::PageDown});
        frame.clear();
        draw_screen(state, view, frame);
        pages.push_back(micros(Clock::now() - start));
    }
    fmt::print(
        "a page down (38 new lines, their words asked for entries), 200 pages: median {:.1f} µs, slowest {:.1f} µs\n",
        bench::median(pages), bench::percentile(pages, 1));
    const auto t1 = Clock::now();
    apply_reading(state, MoveInText{TextMove::Last});
    draw_screen(state, view, frame);
    fmt::print("to the last word: {:.1f} ms\n", micros(Clock::now() - t1) / 1000);
    const auto t2 = Clock::now();
    apply_reading(state, StartTextSearch{});
    apply_reading(state, EditTextSearch{"qqqzzz"});
    apply_reading(state, FinishTextSearch{true});
    fmt::print("a search of the whole text that finds nothing: {:.1f} ms\n", micros(Clock::now() - t2) / 1000);
}

void BM_OpenToFirstFrame(benchmark::State& bm) {
    AppState& state = *loaded().state;
    for (auto _ : bm) {
        ViewState view;
        ui::Frame frame(120, 40);
        open_and_draw(state, view, frame);
        benchmark::DoNotOptimize(frame.cells().data());
    }
}
BENCHMARK(BM_OpenToFirstFrame)->Unit(benchmark::kMillisecond);

void BM_NextWord(benchmark::State& bm) {
    AppState& state = *loaded().state;
    ViewState view;
    ui::Frame frame(120, 40);
    open_and_draw(state, view, frame);
    for (auto _ : bm) {
        apply_reading(state, MoveInText{TextMove::Next});
        draw_screen(state, view, frame);
        benchmark::DoNotOptimize(frame.cells().data());
    }
}
BENCHMARK(BM_NextWord)->Unit(benchmark::kMicrosecond);

// The whole program: exec, reading the file, the first frame on a pseudo
// terminal, and out (the build that leaves after its first frame).
void BM_ProcessOpenToFirstFrame(benchmark::State& bm) {
    const fs::path dir = fs::read_symlink("/proc/self/exe").parent_path().parent_path();
    const fs::path exe = dir / "app" / "orvello-firstframe";
    const std::string file = loaded().file.string();
    const fs::path home = fs::temp_directory_path();
    long peak_kb = 0;
    for (auto _ : bm) {
        winsize ws{};
        ws.ws_col = 120;
        ws.ws_row = 40;
        int master = -1;
        const pid_t pid = ::forkpty(&master, nullptr, nullptr, &ws);
        if (pid == 0) {
            ::setenv("TERM", "xterm-256color", 1);
            ::setenv("HOME", home.c_str(), 1);
            ::execl(exe.c_str(), exe.c_str(), "--read", file.c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
        // Drained, so that the program never waits on its output.
        char buf[65536];
        for (;;) {
            pollfd p{master, POLLIN, 0};
            if (::poll(&p, 1, 10000) <= 0) break;
            if (::read(master, buf, sizeof buf) <= 0) break;
        }
        int status = 0;
        rusage ru{};
        ::wait4(pid, &status, 0, &ru);
        ::close(master);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            bm.SkipWithError("the program did not exit cleanly");
            break;
        }
        peak_kb = std::max(peak_kb, ru.ru_maxrss);
    }
    bm.counters["peak_rss_kB"] = static_cast<double>(peak_kb);
}
BENCHMARK(BM_ProcessOpenToFirstFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);

}  // namespace
}  // namespace orvello

int main(int argc, char** argv) {
    orvello::report_moves(5000);
    std::fflush(stdout);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::error_code ec;
    std::filesystem::remove(orvello::loaded().file, ec);
    return 0;
}
