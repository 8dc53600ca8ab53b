// The inflection half of the data build on the real headword list: analysis
// of the headwords, the transducer walk, the merge and the writing of the two
// images, at 1, 2 and all threads. Prints wall time, forms and peak memory.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "databuild/inflectwrite.hpp"
#include "format/fst.hpp"
#include "tests/support/files.hpp"

namespace fs = std::filesystem;
using namespace orvello;

namespace {

// The list is read from the image on the first call and kept in a static, so later runs get a copy
// without touching the disk. An image that does not open gives an empty list, which the benchmark
// reports as a skip.
std::vector<HeadwordInfo> headwords() {
    static std::vector<HeadwordInfo> list = [] {
        std::vector<HeadwordInfo> out;
        const std::string bytes = slurp(fs::path(ORVELLO_BENCH_IMAGE_DIR) / "glosses.fst");
        auto map = FstMap::open(as_bytes(bytes));
        if (!map) return out;
        auto s = map->stream_all();
        while (auto item = s.next()) out.push_back({std::string(item->key), {}});
        return out;
    }();
    return list;
}

void BM_InflectionImages(benchmark::State& state) {
    auto hw = headwords();
    if (hw.empty()) {
        state.SkipWithError("no glosses.fst in the image directory");
        return;
    }
    unsigned threads = static_cast<unsigned>(state.range(0));
    // The process id keeps concurrent runs of the program out of each other's directory.
    fs::path dir = fs::temp_directory_path() / ("orvello-bench-infl-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    InflectionReport report;
    for (auto _ : state) {
        auto r = write_inflection_images({ORVELLO_MORPHOLOGY}, hw, dir, threads);
        if (!r) {
            state.SkipWithError(r.error().message.c_str());
            break;
        }
        // Kept outside the loop so the counters can be filled after timing ends.
        report = *r;
    }
    state.counters["headwords"] = static_cast<double>(hw.size());
    state.counters["forms"] = static_cast<double>(report.forms);
    state.counters["multi"] = static_cast<double>(report.multi_entries);
    state.counters["fst_bytes"] = static_cast<double>(fs::file_size(dir / "inflections.fst"));
    struct rusage ru {};
    getrusage(RUSAGE_SELF, &ru);
    // Linux gives ru_maxrss in KiB, so 2097152 becomes 2048. It is the peak of the whole process,
    // so a later thread count never shows less than an earlier one.
    state.counters["peak_rss_MB"] = static_cast<double>(ru.ru_maxrss) / 1024.0;
    fs::remove_all(dir);
}

}  // namespace

// hardware_concurrency may return 0 when unknown, hence the floor of 1. Wall time is used because
// work on other threads would be missing from the main thread's CPU time.
BENCHMARK(BM_InflectionImages)
    ->Arg(1)
    ->Arg(2)
    ->Arg(static_cast<long>(std::max(1u, std::thread::hardware_concurrency())))
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();

BENCHMARK_MAIN();
