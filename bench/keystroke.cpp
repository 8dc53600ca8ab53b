// Cost of one keystroke on the real images: apply(InsertChar) with its refresh,
// both searches and the entry build, for every prefix (1 to 10 characters) of
// the words in keystroke-words.txt; and build_entry_content for the largest
// entries. Prints the distribution and the slowest cases, then runs the
// Google Benchmark cases, among them the same prefixes looked up with no
// screen state (core/lookup), as the command line does.
//
// Images: $ORVELLO_IMAGE_DIR, else <build>/data beside this program's folder.

#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "bench/measure.hpp"
#include "bench/realimages.hpp"
#include "bench/typing.hpp"
#include "core/expand.hpp"
#include "core/lookup.hpp"
#include "screen/rowreading.hpp"
#include "screen/state.hpp"
#include "screen/view.hpp"

namespace orvello {
namespace {

using bench::Clock;
using bench::median;
using bench::micros;

struct Loaded {
    std::unique_ptr<AppState> state;
};

Loaded& loaded() {
    static Loaded l{bench::fresh_state()};
    return l;
}

// The characters typed of a word: its first 10 at most.
constexpr std::size_t typed_chars = 10;

// Every keystroke timed `rounds` times; a case's figure is its median over the
// rounds, which keeps one scheduler hiccup from posing as a slow query. The
// readings of the inflection rows are worked out when the next frame draws
// them, so they are timed apart: those of the 13 rows of 44 columns that a
// 120 x 40 terminal shows with the default layout.
void report_keystrokes(int rounds) {
    AppState& state = *loaded().state;
    const std::vector<std::string> words = bench::read_word_list("keystroke-words.txt");
    std::vector<std::vector<double>> per_case_readings;
    const std::vector<bench::TypedKey> keys =
        bench::time_typing(state, words, typed_chars, rounds, [&](std::size_t k, int round) {
            benchmark::DoNotOptimize(state.current_links.size());
            std::vector<ui::Line> rows = inflection_rows(state);
            RowReadings readings;
            const auto t2 = Clock::now();
            add_row_readings(rows, readings, state, 0, 13, 44);
            const auto t3 = Clock::now();
            benchmark::DoNotOptimize(rows.data());
            if (round == 0) per_case_readings.emplace_back();
            per_case_readings[k].push_back(micros(t3 - t2));
        });
    std::vector<bench::Sample> samples, reading_samples;
    for (std::size_t i = 0; i < keys.size(); ++i) {
        samples.push_back({keys[i].typed, median(keys[i].us), {}});
        reading_samples.push_back({keys[i].typed, median(per_case_readings[i]), {}});
    }
    fmt::print("words: {}\n", words.size());
    bench::print_distribution("keystroke (apply InsertChar: refresh + entry)", std::move(samples), 15);
    bench::print_distribution("readings of the inflection rows on a 120 x 40 screen", std::move(reading_samples), 5);
}

void report_entries(int rounds) {
    const DataSets& data = *loaded().state->data;
    const std::vector<std::string> heads = bench::largest_entries(data.dictionary, 1000);
    std::vector<bench::Sample> samples;
    for (const std::string& head : heads) {
        const auto entry = lookup_entry(data.dictionary, head);
        if (!entry) continue;
        std::vector<double> times;
        for (int round = 0; round < rounds; ++round) {
            const auto t0 = Clock::now();
            EntryContent content = build_entry_content(data.dictionary, data.form_index, head, *entry);
            const auto t1 = Clock::now();
            benchmark::DoNotOptimize(content.links.size());
            times.push_back(micros(t1 - t0));
        }
        samples.push_back({head, median(times), {}});
    }
    bench::print_distribution("build_entry_content, 1000 largest entries", std::move(samples), 10);
}

void BM_Keystroke(benchmark::State& bm) {
    AppState& state = *loaded().state;
    bench::type_words(bm, state, bench::read_word_list("keystroke-words.txt"), typed_chars,
                      [](const AppState& s) { benchmark::DoNotOptimize(s.matches.data()); });
}
BENCHMARK(BM_Keystroke)->Unit(benchmark::kMicrosecond);

// The same prefixes looked up as the command line does, with no screen state:
// every lookup builds its lists and entry from nothing.
void BM_Lookup(benchmark::State& bm) {
    const DataSets& data = *loaded().state->data;
    std::vector<std::string> prefixes;
    for (const std::string& w : bench::read_word_list("keystroke-words.txt")) {
        std::string typed;
        for (char32_t c : bench::keystrokes(w, typed_chars)) {
            append_utf8(typed, c);
            prefixes.push_back(typed);
        }
    }
    std::size_t i = 0;
    for (auto _ : bm) {
        const LookupResult found = lookup(data, LookupRequest{prefixes[i]});
        benchmark::DoNotOptimize(found.matches.data());
        i = (i + 1) % prefixes.size();
    }
}
BENCHMARK(BM_Lookup)->Unit(benchmark::kMicrosecond);

void BM_BuildLargestEntries(benchmark::State& bm) {
    const DataSets& data = *loaded().state->data;
    std::vector<std::pair<std::string, Entry>> entries;
    for (const std::string& head : bench::largest_entries(data.dictionary, 1000))
        if (auto e = lookup_entry(data.dictionary, head)) entries.emplace_back(head, std::move(*e));
    std::size_t i = 0;
    for (auto _ : bm) {
        const auto& [head, entry] = entries[i++ % entries.size()];
        EntryContent content = build_entry_content(data.dictionary, data.form_index, head, entry);
        benchmark::DoNotOptimize(content.links.data());
    }
}
BENCHMARK(BM_BuildLargestEntries)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace orvello

int main(int argc, char** argv) {
    const auto t0 = orvello::Clock::now();
    orvello::loaded();
    fmt::print("loading the images: {:.1f} ms\n", orvello::micros(orvello::Clock::now() - t0) / 1000);
    orvello::report_keystrokes(5);
    orvello::report_entries(5);
    std::fflush(stdout);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
