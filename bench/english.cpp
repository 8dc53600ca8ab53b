// Cost of one keystroke in the English direction on the real images:
// apply(InsertChar) with its refresh (the English keys, the ranked Finnish
// words of the first, the entry with its marked meanings), for every prefix
// of the words in english-words.txt. Prints the distribution and the
// slowest cases, then runs the Google Benchmark case.
//
// Images: $ORVELLO_IMAGE_DIR, else <build>/data beside this program's folder.

#include "core/english.hpp"

#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "bench/measure.hpp"
#include "bench/realimages.hpp"
#include "bench/typing.hpp"
#include "screen/state.hpp"

namespace orvello {
namespace {

struct Loaded {
    std::unique_ptr<AppState> state;
};

Loaded& loaded() {
    static Loaded l = [] {
        // The ranking consults the commonness model, as the program's does.
        if (!std::filesystem::exists(bench::image_dir() / "commonness.bin"))
            bench::fail("no commonness.bin beside the images; build the orvello_images target");
        return Loaded{
            std::make_unique<AppState>(bench::real_data(), LayoutConfig{.direction = Direction::EnglishToFinnish})};
    }();
    return l;
}

std::vector<std::string> bench_words() { return bench::read_word_list("english-words.txt"); }

// Every keystroke timed `rounds` times; a case's figure is its median over the rounds.
void report_keystrokes(int rounds) {
    AppState& state = *loaded().state;
    const std::vector<std::string> words = bench_words();
    std::vector<std::size_t> rows;
    const std::vector<bench::TypedKey> keys =
        bench::time_typing(state, words, bench::whole_words, rounds, [&](std::size_t, int round) {
            benchmark::DoNotOptimize(state.current_marked.size());
            if (round == 0) rows.push_back(state.translations.size());
        });
    std::vector<bench::Sample> samples;
    for (std::size_t i = 0; i < keys.size(); ++i)
        samples.push_back({keys[i].typed, bench::median(keys[i].us), fmt::format("{:>3}  ", rows[i])});
    fmt::print("words: {}\n", words.size());
    bench::print_distribution("English keystroke (apply InsertChar: keys + ranked Finnish words + entry)",
                              std::move(samples), 10, "slowest (Finnish rows of the first key)");
}

void BM_EnglishKeystroke(benchmark::State& bm) {
    AppState& state = *loaded().state;
    bench::type_words(bm, state, bench_words(), bench::whole_words,
                      [](const AppState& s) { benchmark::DoNotOptimize(s.translations.data()); });
}
BENCHMARK(BM_EnglishKeystroke)->Unit(benchmark::kMicrosecond);

// The two ways of finding an English word's base words, per word of the
// list: the links the data build put into the index (one prefix search),
// against folding at run time, WordNet's detachment rules applied to the
// word and each candidate looked up (the exception lists, one more lookup,
// and the lemma lists that keep a rule from a false base, left out).
void BM_EnglishFormsFromTheIndex(benchmark::State& bm) {
    const EnglishIndex& index = loaded().state->data->english;
    const std::vector<std::string> words = bench_words();
    std::size_t i = 0, found = 0;
    for (auto _ : bm) {
        found += english_links(index, words[i]).size();
        i = (i + 1) % words.size();
    }
    benchmark::DoNotOptimize(found);
}
BENCHMARK(BM_EnglishFormsFromTheIndex);

void BM_EnglishFormsFoldedAtRunTime(benchmark::State& bm) {
    static constexpr std::pair<std::string_view, std::string_view> rules[] = {
        {"s", ""},      {"ses", "s"}, {"xes", "x"}, {"zes", "z"}, {"ches", "ch"}, {"shes", "sh"},
        {"men", "man"}, {"ies", "y"}, {"es", "e"},  {"es", ""},   {"ed", "e"},    {"ed", ""},
        {"ing", "e"},   {"ing", ""},  {"er", ""},   {"est", ""},  {"er", "e"},    {"est", "e"},
    };
    const EnglishIndex& index = loaded().state->data->english;
    const std::vector<std::string> words = bench_words();
    std::size_t i = 0, found = 0;
    std::string candidate;
    for (auto _ : bm) {
        const std::string& w = words[i];
        for (const auto& [suffix, ending] : rules) {
            if (w.size() <= suffix.size() || !w.ends_with(suffix)) continue;
            candidate.assign(w, 0, w.size() - suffix.size());
            candidate += ending;
            if (index.keys.get(candidate)) ++found;
        }
        i = (i + 1) % words.size();
    }
    benchmark::DoNotOptimize(found);
}
BENCHMARK(BM_EnglishFormsFoldedAtRunTime);

}  // namespace
}  // namespace orvello

int main(int argc, char** argv) {
    orvello::loaded();
    orvello::report_keystrokes(5);
    std::fflush(stdout);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
