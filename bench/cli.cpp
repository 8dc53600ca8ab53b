// The command line as a user runs it: `orvello WORD` as a whole process, from
// exec to exit, and the glossary's throughput on running Finnish text
// repeated to 100 MB, with the peak memory of that run.
//
//   bench_cli [--benchmark_filter=Lookup|Gloss]
//
// Needs app/orvello beside it in the build tree. The Finnish text is the
// translated program messages of the installed Debian packages.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/finnish_text.hpp"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

fs::path program() { return fs::read_symlink("/proc/self/exe").parent_path().parent_path() / "app" / "orvello"; }

struct Run {
    double seconds = 0;
    double cpu_seconds = 0;  // user and system, all threads: less affected by a busy machine
    long peak_rss_kb = 0;
    int status = -1;
};

// The program with its output into a pipe that is read to the end, as a
// script's $(...) would, and its input from `input` (or /dev/null).
Run run(const std::vector<std::string>& args, const std::string& input = "/dev/null") {
    int out[2];
    if (::pipe(out) != 0) return {};
    const auto start = Clock::now();
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int in = ::open(input.c_str(), O_RDONLY);
        ::dup2(in, 0);
        ::dup2(out[1], 1);
        const int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, 2);
        ::close(out[0]);
        std::vector<char*> argv;
        const std::string exe = program();
        argv.push_back(const_cast<char*>(exe.c_str()));
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        ::execv(exe.c_str(), argv.data());
        ::_exit(127);
    }
    ::close(out[1]);
    static char buffer[1 << 16];
    while (::read(out[0], buffer, sizeof buffer) > 0) {
    }
    ::close(out[0]);
    int status = 0;
    rusage usage{};
    ::wait4(pid, &status, 0, &usage);
    Run r;
    r.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    r.peak_rss_kb = usage.ru_maxrss;
    auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6; };
    r.cpu_seconds = seconds(usage.ru_utime) + seconds(usage.ru_stime);
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Words of the lookup: headwords short and long, a form, a verb with many links.
const std::vector<std::string> lookup_words = {"talo", "olla", "menin", "kirjasto", "juosta", "hyvä"};
constexpr int runs_per_word = 21;

void BM_LookupWholeProcess(benchmark::State& state) {
    std::vector<double> all, cpu;
    for (auto _ : state) {
        for (const std::string& word : lookup_words) {
            std::vector<double> times;
            for (int i = 0; i < runs_per_word; ++i) {
                const Run r = run({word});
                if (r.status != 0) state.SkipWithError(("orvello " + word + " failed").c_str());
                times.push_back(r.seconds);
                cpu.push_back(r.cpu_seconds);
            }
            state.counters["median_ms_" + word] = median(times) * 1e3;
            all.insert(all.end(), times.begin(), times.end());
        }
    }
    state.counters["median_ms"] = median(all) * 1e3;
    state.counters["slowest_ms"] = *std::max_element(all.begin(), all.end()) * 1e3;
    state.counters["median_cpu_ms"] = median(cpu) * 1e3;
}
BENCHMARK(BM_LookupWholeProcess)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

void BM_GlossHundredMegabytes(benchmark::State& state) {
    const orvello::RunningText text = orvello::finnish_running_text();
    if (text.tokens.empty()) {
        state.SkipWithError("no Finnish message catalogues found");
        return;
    }
    // The tokens as sentences: a full stop after every twelfth word, a comma after every fifth.
    std::string block;
    for (std::size_t i = 0; i < text.tokens.size(); ++i) {
        block += text.tokens[i];
        block += (i % 12 == 11) ? ". " : (i % 5 == 4) ? ", " : " ";
        if (i % 96 == 95) block += '\n';
    }
    constexpr std::size_t target = 100u << 20;
    const std::size_t copies = (target + block.size() - 1) / block.size();
    const double words = static_cast<double>(copies * text.tokens.size());
    const fs::path file = fs::temp_directory_path() / ("orvello-bench-gloss-" + std::to_string(::getpid()) + ".txt");
    {
        std::ofstream out(file, std::ios::binary);
        for (std::size_t i = 0; i < copies; ++i) out << block;
    }
    const double bytes = static_cast<double>(fs::file_size(file));

    // Start-up alone: the same run over an empty text.
    std::vector<double> empty;
    for (int i = 0; i < 5; ++i) empty.push_back(run({"--gloss"}).seconds);
    const double startup = median(empty);

    Run r;
    for (auto _ : state) r = run({"--gloss", file.string()});
    fs::remove(file);
    if (r.status != 0) state.SkipWithError("orvello --gloss failed");
    const double reading = r.seconds - startup;
    state.counters["MB"] = bytes / 1e6;
    state.counters["words"] = words;
    state.counters["distinct_tokens"] = static_cast<double>(text.tokens.size());
    state.counters["startup_ms"] = startup * 1e3;
    state.counters["words_per_s"] = words / reading;
    state.counters["MB_per_s"] = bytes / 1e6 / reading;
    state.counters["peak_rss_MB"] = static_cast<double>(r.peak_rss_kb) / 1024;
}
BENCHMARK(BM_GlossHundredMegabytes)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
