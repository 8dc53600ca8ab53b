// The commonness model's step of the data build on the real sources: the
// words counted, every distinct word analysed and the estimate iterated.
// Prints the step's wall time, its growth of peak memory, and the image size,
// at 1 and 2 threads (the data build gives the step half of its threads).
#include "databuild/commonness.hpp"

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "databuild/dictzip.hpp"
#include "databuild/freedict.hpp"
#include "databuild/glossbuild.hpp"

namespace fs = std::filesystem;
using namespace orvello;

namespace {

double peak_mib() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

DictParse parse(const char* index, const char* dict) {
    auto text = read_dictzip(dict);
    auto idx = read_whole_file(index);
    if (!text || !idx) return {};
    auto parsed = parse_freedict(*idx, *text);
    return parsed ? std::move(*parsed) : DictParse{};
}

// The text the data build reads, counted once: the glosses are built without
// the morphology's word classes, which only the inverted senses' sections use.
const WordCounts& words() {
    static const WordCounts counts = [] {
        const DictParse fin_eng = parse(ORVELLO_FIN_ENG_INDEX, ORVELLO_FIN_ENG_DICT);
        const DictParse eng_fin = parse(ORVELLO_ENG_FIN_INDEX, ORVELLO_ENG_FIN_DICT);
        const GlossBuild glosses = build_glosses(
            fin_eng, eng_fin, [](const std::vector<std::string>& w) { return std::vector<WordClasses>(w.size()); });
        WordCounts c = source_word_counts(glosses, eng_fin);
        for (const char* name : kCommonnessCatalogues) {
            auto mo = read_whole_file(fs::path("/usr/share/locale/fi/LC_MESSAGES") / (std::string(name) + ".mo"));
            if (mo) count_catalogue_words(*mo, c);
        }
        return c;
    }();
    return counts;
}

void BM_CommonnessModel(benchmark::State& state) {
    const WordCounts& counts = words();
    auto bytes = read_whole_file(ORVELLO_MORPHOLOGY);
    if (!bytes || counts.empty()) {
        state.SkipWithError("the sources or the morphology are not installed");
        return;
    }
    auto analyser = load_analyser(as_bytes(*bytes));
    if (!analyser) {
        state.SkipWithError("the morphology does not load");
        return;
    }
    const double before = peak_mib();
    std::size_t image = 0;
    for (auto _ : state) {
        auto built = build_commonness(*analyser, counts, static_cast<unsigned>(state.range(0)));
        if (!built)
            state.SkipWithError(built.error().message.c_str());
        else
            image = built->image.size();
    }
    state.counters["peak_growth_MiB"] = peak_mib() - before;
    state.counters["image_bytes"] = static_cast<double>(image);
    state.counters["distinct_words"] = static_cast<double>(counts.size());
}
BENCHMARK(BM_CommonnessModel)->Arg(1)->Arg(2)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
