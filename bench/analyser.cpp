// Analysis of one word: ours against libvoikko's own (its C API, linked into
// this benchmark only) on the same words in the same run, over the words of
// keystroke-words.txt and 10,000 tokens of running text. Prints the median
// and slowest word of each and the ratio of their throughputs, then runs the
// Google Benchmark cases.
//
// The morphology: the file the program compiles in (ORVELLO_MORPHOLOGY).

#include "core/analyser.hpp"

#include <benchmark/benchmark.h>
#include <fmt/format.h>
#include <libvoikko/voikko.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/measure.hpp"
#include "tests/support/files.hpp"

namespace orvello {
namespace {

using bench::Clock;
using bench::micros;

[[noreturn]] void fail(const std::string& what) {
    fmt::print(stderr, "{}\n", what);
    std::exit(1);
}

struct Loaded {
    std::vector<std::uint8_t> image;
    Analyser analyser;
    VoikkoHandle* voikko = nullptr;
};

Loaded& loaded() {
    static Loaded l = [] {
        Loaded out;
        auto image = read_whole_file<std::vector<std::uint8_t>>(ORVELLO_MORPHOLOGY);
        if (!image) fail("cannot read " ORVELLO_MORPHOLOGY);
        out.image = std::move(*image);
        auto analyser = load_analyser(out.image);
        if (!analyser) fail("load_analyser: " + analyser.error().message);
        out.analyser = std::move(*analyser);
        const char* error = nullptr;
        out.voikko = voikkoInit(&error, "fi", nullptr);
        if (!out.voikko) fail(std::string("libvoikko: ") + (error ? error : "cannot start"));
        return out;
    }();
    return l;
}

std::size_t ours(const std::string& word) {
    static std::vector<WordAnalysis> out;
    analyse_word(loaded().analyser, word, out);
    return out.size();
}

std::size_t theirs(const std::string& word) {
    voikko_mor_analysis** list = voikkoAnalyzeWordCstr(loaded().voikko, word.c_str());
    std::size_t n = 0;
    for (voikko_mor_analysis** a = list; a && *a; ++a) ++n;
    voikko_free_mor_analysis(list);
    return n;
}

struct Figures {
    double median = 0, slowest = 0, total = 0;
    std::string slowest_word;
};

Figures figures(const std::vector<std::string>& words, const std::vector<double>& best) {
    Figures f;
    f.median = bench::median(best);
    const auto worst = std::max_element(best.begin(), best.end());
    f.slowest = *worst;
    f.slowest_word = words[static_cast<std::size_t>(worst - best.begin())];
    for (double t : best) f.total += t;
    return f;
}

// Each word timed `rounds` times by both analysers, one right after the
// other, so that a busy machine slows both alike; a word's figure is its
// fastest round, which keeps a scheduler hiccup from posing as a slow word.
void report(const char* title, const std::vector<std::string>& words, int rounds) {
    std::vector<double> mine(words.size(), 1e300), voikko(words.size(), 1e300);
    for (int round = 0; round < rounds; ++round) {
        for (std::size_t i = 0; i < words.size(); ++i) {
            const auto t0 = Clock::now();
            benchmark::DoNotOptimize(ours(words[i]));
            const auto t1 = Clock::now();
            benchmark::DoNotOptimize(theirs(words[i]));
            const auto t2 = Clock::now();
            mine[i] = std::min(mine[i], micros(t1 - t0));
            voikko[i] = std::min(voikko[i], micros(t2 - t1));
        }
    }
    const Figures o = figures(words, mine), v = figures(words, voikko);
    fmt::print("{} ({} words)\n", title, words.size());
    fmt::print("  orvello:   median {:6.2f} us, slowest {:7.1f} us ({}), {:8.0f} words/s\n", o.median, o.slowest,
               o.slowest_word, words.size() / o.total * 1e6);
    fmt::print("  libvoikko: median {:6.2f} us, slowest {:7.1f} us ({}), {:8.0f} words/s\n", v.median, v.slowest,
               v.slowest_word, words.size() / v.total * 1e6);
    fmt::print("  throughput ratio orvello / libvoikko: {:.2f}\n", v.total / o.total);
}

void BM_Orvello(benchmark::State& bm, const std::vector<std::string>* words) {
    std::size_t i = 0;
    for (auto _ : bm) benchmark::DoNotOptimize(ours((*words)[i++ % words->size()]));
}

void BM_Libvoikko(benchmark::State& bm, const std::vector<std::string>* words) {
    std::size_t i = 0;
    for (auto _ : bm) benchmark::DoNotOptimize(theirs((*words)[i++ % words->size()]));
}

}  // namespace
}  // namespace orvello

int main(int argc, char** argv) {
    using namespace orvello;
    const auto t0 = Clock::now();
    loaded();
    fmt::print("loading: {:.1f} ms (ours and libvoikko's together)\n", micros(Clock::now() - t0) / 1000);
    static const std::vector<std::string> keystroke = bench::read_word_list("keystroke-words.txt");
    static const std::vector<std::string> text = bench::read_word_list("running-text-tokens.txt");
    report("keystroke-words.txt", keystroke, 5);
    report("running-text-tokens.txt", text, 5);
    std::fflush(stdout);
    benchmark::RegisterBenchmark("orvello/keystroke-words", BM_Orvello, &keystroke)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("libvoikko/keystroke-words", BM_Libvoikko, &keystroke)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("orvello/running-text", BM_Orvello, &text)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("libvoikko/running-text", BM_Libvoikko, &text)->Unit(benchmark::kMicrosecond);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    voikkoTerminate(loaded().voikko);
    return 0;
}
