// The command line as a user runs it: `orvello WORD` as a whole process, from
// exec to exit, alone and run by run in turn with `dict -d fd-fin-eng WORD`
// against a dictd of our own on a local port (skipped, with a message, when
// Debian's dictd and dict are not installed); the glossary's throughput on
// running Finnish text repeated to 100 MB and on 10 MB of distinct word forms
// (every other key of inflections.fst), with the peak memory of those runs.
//
//   bench_cli [--benchmark_filter=Lookup|Dictd|Gloss]
//
// Needs app/orvello beside it in the build tree, and the images in build/data
// (ORVELLO_IMAGE_DIR overrides) for the distinct forms. The Finnish text is
// the translated program messages of the installed Debian packages.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "bench/measure.hpp"
#include "format/fst.hpp"
#include "tests/support/files.hpp"
#include "tests/support/finnish_text.hpp"

namespace {

namespace fs = std::filesystem;
using orvello::bench::Clock;
using orvello::bench::median;

fs::path build_dir() { return fs::read_symlink("/proc/self/exe").parent_path().parent_path(); }
fs::path program() { return build_dir() / "app" / "orvello"; }

struct Run {
    double seconds = 0;
    double cpu_seconds = 0;  // user and system, all threads: less affected by a busy machine
    long peak_rss_kb = 0;
    int status = -1;
};

// The program with its output into a pipe that is read to the end, as a
// script's $(...) would, and its input from `input` (or /dev/null).
Run run_program(const std::string& exe, const std::vector<std::string>& args, const std::string& input = "/dev/null") {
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
        argv.push_back(const_cast<char*>(exe.c_str()));
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        ::execv(exe.c_str(), argv.data());
        ::_exit(127);
    }
    ::close(out[1]);
    static char buffer[1 << 16];
    while (::read(out[0], buffer, sizeof buffer) > 0) {}
    ::close(out[0]);
    int status = 0;
    rusage usage{};
    ::wait4(pid, &status, 0, &usage);
    Run r;
    r.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    r.peak_rss_kb = usage.ru_maxrss;
    auto seconds = [](const timeval& t) {
        return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
    };
    r.cpu_seconds = seconds(usage.ru_utime) + seconds(usage.ru_stime);
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

Run run(const std::vector<std::string>& args, const std::string& input = "/dev/null") {
    return run_program(program(), args, input);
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

std::optional<fs::path> installed(const char* name) {
    for (const char* dir : {"/usr/sbin", "/usr/bin", "/sbin", "/bin"})
        if (::access((fs::path(dir) / name).c_str(), X_OK) == 0) return fs::path(dir) / name;
    return std::nullopt;
}

// Debian's dictd serving the installed fd-fin-eng on a port of its own, with
// its files in a folder it can write to after dropping its privileges.
struct LocalDictd {
    fs::path dir;
    int port = 0;
    pid_t pid = -1;

    ~LocalDictd() {
        if (pid > 0) ::kill(pid, SIGTERM);
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
};

std::optional<std::string> start_dictd(const fs::path& dictd, const fs::path& dict, LocalDictd& server) {
    if (!fs::exists(ORVELLO_FIN_ENG_INDEX)) return "dict-freedict-fin-eng is not installed";
    char name[] = "/tmp/orvello-bench-dictd-XXXXXX";
    if (!::mkdtemp(name)) return "cannot make a folder for dictd";
    server.dir = name;
    fs::permissions(server.dir, fs::perms::all | fs::perms::sticky_bit);
    {
        std::ofstream conf(server.dir / "dictd.conf");
        conf << "global {\n  listen_to 127.0.0.1\n}\naccess {\n  allow 127.0.0.1\n}\n"
             << "database fd-fin-eng {\n  data \"" << ORVELLO_FIN_ENG_DICT << "\"\n  index \"" << ORVELLO_FIN_ENG_INDEX
             << "\"\n}\n";
    }
    for (int attempt = 0; attempt < 5 && server.pid <= 0; ++attempt) {
        server.port = 20000 + static_cast<int>((::getpid() * 7 + attempt * 131) % 20000);
        const std::string port = std::to_string(server.port);
        const std::string conf = (server.dir / "dictd.conf").string(), pid_file = (server.dir / "dictd.pid").string();
        const std::string log = (server.dir / "dictd.log").string();
        if (run_program(dictd, {"-c", conf, "-p", port, "--pid-file", pid_file, "-L", log, "--locale", "C.UTF-8"})
                .status != 0)
            continue;
        // dictd detaches; it is up once a query is answered.
        for (int wait = 0; wait < 50; ++wait) {
            if (run_program(dict, {"-h", "127.0.0.1", "-p", port, "-d", "fd-fin-eng", "talo"}).status == 0) {
                std::ifstream in(pid_file);
                in >> server.pid;
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }
    if (server.pid <= 0) return "dictd did not start";
    return std::nullopt;
}

// orvello WORD and dict WORD in turn, word by word and round by round, so
// that a busy machine slows both alike. The program runs from a copy of its
// own, as an installed one would.
void BM_LookupAgainstDictd(benchmark::State& state) {
    constexpr int rounds = 30;
    const auto dictd = installed("dictd");
    const auto dict = installed("dict");
    LocalDictd server;
    std::optional<std::string> missing;
    if (!dictd || !dict)
        missing = "Debian's dictd and dict are not installed (apt-get install dictd dict)";
    else
        missing = start_dictd(*dictd, *dict, server);
    if (missing) std::fprintf(stderr, "BM_LookupAgainstDictd: %s; orvello alone\n", missing->c_str());

    char name[] = "/tmp/orvello-bench-cli-XXXXXX";
    if (!::mkdtemp(name)) return state.SkipWithError("cannot make a folder for the program");
    const fs::path copy = fs::path(name) / "orvello";
    fs::copy_file(program(), copy);
    std::vector<double> ours, theirs, our_cpu;
    std::vector<double> our_rss;
    long their_rss = 0;
    for (auto _ : state) {
        for (int round = 0; round < rounds; ++round)
            for (const std::string& word : lookup_words) {
                const Run a = run_program(copy, {word});
                if (a.status != 0) state.SkipWithError(("orvello " + word + " failed").c_str());
                ours.push_back(a.seconds);
                our_cpu.push_back(a.cpu_seconds);
                our_rss.push_back(static_cast<double>(a.peak_rss_kb));
                if (missing) continue;
                // Status 20 is "no match": a word fd-fin-eng lacks still costs a query.
                const Run b = run_program(
                    *dict, {"-h", "127.0.0.1", "-p", std::to_string(server.port), "-d", "fd-fin-eng", word});
                if (b.status != 0 && b.status != 20) state.SkipWithError(("dict " + word + " failed").c_str());
                theirs.push_back(b.seconds);
                their_rss = std::max(their_rss, b.peak_rss_kb);
            }
    }
    fs::remove_all(name);
    state.counters["orvello_median_ms"] = median(ours) * 1e3;
    state.counters["orvello_median_cpu_ms"] = median(our_cpu) * 1e3;
    state.counters["orvello_median_peak_rss_kB"] = median(our_rss);
    state.counters["orvello_peak_rss_kB"] = *std::max_element(our_rss.begin(), our_rss.end());
    if (missing) return;
    state.counters["dict_median_ms"] = median(theirs) * 1e3;
    state.counters["ratio"] = median(ours) / median(theirs);
    state.counters["dict_peak_rss_kB"] = static_cast<double>(their_rss);
    state.counters["dictd_rss_kB"] = static_cast<double>(orvello::bench::status_field_kb(server.pid, "VmHWM"));
}
BENCHMARK(BM_LookupAgainstDictd)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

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

fs::path image_dir() {
    if (const char* env = std::getenv("ORVELLO_IMAGE_DIR"); env && *env) return env;
    return build_dir() / "data";
}

// Every word new to the glossary: the analysis and the lookups run for each.
void BM_GlossDistinctForms(benchmark::State& state) {
    const auto image = orvello::slurp<std::vector<std::uint8_t>>(image_dir() / "inflections.fst");
    auto forms = orvello::FstMap::open(image);
    if (!forms) return state.SkipWithError("no inflections.fst in the image folder");
    constexpr std::size_t target = 10'000'000;
    const fs::path file = fs::temp_directory_path() / ("orvello-bench-distinct-" + std::to_string(::getpid()) + ".txt");
    double words = 0;
    {
        std::ofstream out(file, std::ios::binary);
        std::size_t bytes = 0, n = 0;
        auto keys = forms->stream_all();
        while (auto item = keys.next()) {
            if (n++ % 2 != 0) continue;
            if (bytes + item->key.size() + 1 > target) break;
            out << item->key << '\n';
            bytes += item->key.size() + 1;
            ++words;
        }
    }
    std::vector<double> empty;
    for (int i = 0; i < 5; ++i) empty.push_back(run({"--gloss"}).seconds);
    Run r;
    for (auto _ : state) r = run({"--gloss", file.string()});
    const double bytes = static_cast<double>(fs::file_size(file));
    fs::remove(file);
    if (r.status != 0) state.SkipWithError("orvello --gloss failed");
    const double reading = r.seconds - median(empty);
    state.counters["MB"] = bytes / 1e6;
    state.counters["lines"] = words;
    state.counters["lines_per_s"] = words / reading;
    state.counters["cpu_s"] = r.cpu_seconds;
    state.counters["peak_rss_MB"] = static_cast<double>(r.peak_rss_kb) / 1024;
}
BENCHMARK(BM_GlossDistinctForms)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
