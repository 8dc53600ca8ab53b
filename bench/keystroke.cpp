// Cost of one keystroke on the real images: apply(InsertChar) with its refresh,
// both searches and the entry build, for every prefix (1 to 10 characters) of
// the words in keystroke-words.txt; and build_entry_content for the largest
// entries. Prints the distribution and the slowest cases, then runs the
// Google Benchmark cases.
//
// Images: $ORVELLO_IMAGE_DIR, else <build>/data beside this program's folder.

#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "bench/realimages.hpp"
#include "core/expand.hpp"
#include "screen/rowreading.hpp"
#include "screen/state.hpp"
#include "screen/view.hpp"
#include "format/utf8.hpp"

namespace orvello {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

struct Loaded {
    bench::Images images;  // the indexes borrow these; never moved after loading
    std::unique_ptr<AppState> state;
};

Loaded& loaded() {
    static Loaded l = [] {
        Loaded out{bench::read_images(), nullptr};
        out.state = bench::load_state(out.images);
        return out;
    }();
    return l;
}

std::vector<std::string> bench_words() {
    const fs::path path = fs::path(__FILE__).parent_path() / "keystroke-words.txt";
    std::ifstream in(path);
    if (!in) {
        fmt::print(stderr, "cannot read {}\n", path.string());
        std::exit(1);
    }
    std::vector<std::string> words;
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line.front() == '#') continue;
        words.push_back(line);
    }
    return words;
}

// The characters typed for a word: at most its first 10.
std::vector<char32_t> keystrokes(std::string_view word) {
    std::vector<char32_t> out;
    for (Utf8Char c : Utf8Chars(word)) {
        if (out.size() == 10) break;
        out.push_back(c.value);
    }
    return out;
}

double micros(Clock::duration d) { return std::chrono::duration<double, std::micro>(d).count(); }

double median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

struct Sample {
    std::string query;
    double us = 0;
};

void print_distribution(const char* title, std::vector<Sample> samples, std::size_t show) {
    std::vector<double> times;
    for (const Sample& s : samples) times.push_back(s.us);
    std::sort(samples.begin(), samples.end(), [](const Sample& a, const Sample& b) { return a.us > b.us; });
    std::sort(times.begin(), times.end());
    const auto pct = [&](double p) { return times[std::min(times.size() - 1, std::size_t(p * times.size()))]; };
    fmt::print("{}: {} cases, median {:.1f} us, p90 {:.1f} us, p99 {:.1f} us, slowest {:.1f} us\n", title,
               times.size(), median(times), pct(0.90), pct(0.99), times.back());
    fmt::print("  slowest:\n");
    for (std::size_t i = 0; i < std::min(show, samples.size()); ++i)
        fmt::print("    {:9.1f} us  {}\n", samples[i].us, samples[i].query);
}

// Every keystroke timed `rounds` times; a case's figure is its median over the
// rounds, which keeps one scheduler hiccup from posing as a slow query. The
// readings of the inflection rows are worked out when the next frame draws
// them, so they are timed apart: those of the 13 rows of 44 columns that a
// 120 x 40 terminal shows with the default layout.
void report_keystrokes(int rounds) {
    AppState& state = *loaded().state;
    const std::vector<std::string> words = bench_words();
    std::vector<std::vector<double>> per_case, per_case_readings;
    std::vector<std::string> names;
    for (int round = 0; round < rounds; ++round) {
        std::size_t k = 0;
        for (const std::string& word : words) {
            apply(state, SetQuery{""});
            std::string typed;
            for (char32_t c : keystrokes(word)) {
                append_utf8(typed, c);
                const auto t0 = Clock::now();
                apply(state, InsertChar{c});
                const auto t1 = Clock::now();
                benchmark::DoNotOptimize(state.current_links.size());
                std::vector<ui::Line> rows = inflection_rows(state);
                RowReadings readings;
                const auto t2 = Clock::now();
                add_row_readings(rows, readings, state, 0, 13, 44);
                const auto t3 = Clock::now();
                benchmark::DoNotOptimize(rows.data());
                if (round == 0) {
                    per_case.emplace_back();
                    per_case_readings.emplace_back();
                    names.push_back(typed);
                }
                per_case_readings[k].push_back(micros(t3 - t2));
                per_case[k++].push_back(micros(t1 - t0));
            }
        }
    }
    std::vector<Sample> samples, reading_samples;
    for (std::size_t i = 0; i < per_case.size(); ++i) {
        samples.push_back({names[i], median(per_case[i])});
        reading_samples.push_back({names[i], median(per_case_readings[i])});
    }
    fmt::print("words: {}\n", words.size());
    print_distribution("keystroke (apply InsertChar: refresh + entry)", std::move(samples), 15);
    print_distribution("readings of the inflection rows on a 120 x 40 screen", std::move(reading_samples), 5);
}

void report_entries(int rounds) {
    const AppState& state = *loaded().state;
    const std::vector<std::string> heads = bench::largest_entries(state.dictionary, 1000);
    std::vector<Sample> samples;
    for (const std::string& head : heads) {
        const auto entry = lookup_entry(state.dictionary, head);
        if (!entry) continue;
        std::vector<double> times;
        for (int round = 0; round < rounds; ++round) {
            const auto t0 = Clock::now();
            EntryContent content = build_entry_content(state.dictionary, state.morphology, head, *entry);
            const auto t1 = Clock::now();
            benchmark::DoNotOptimize(content.links.size());
            times.push_back(micros(t1 - t0));
        }
        samples.push_back({head, median(times)});
    }
    print_distribution("build_entry_content, 1000 largest entries", std::move(samples), 10);
}

void BM_Keystroke(benchmark::State& bm) {
    AppState& state = *loaded().state;
    std::vector<std::vector<char32_t>> typed;
    for (const std::string& w : bench_words()) typed.push_back(keystrokes(w));
    std::size_t word = 0, pos = 0;
    for (auto _ : bm) {
        if (pos == typed[word].size()) {
            bm.PauseTiming();
            word = (word + 1) % typed.size();
            pos = 0;
            apply(state, SetQuery{""});
            bm.ResumeTiming();
        }
        apply(state, InsertChar{typed[word][pos++]});
        benchmark::DoNotOptimize(state.matches.data());
    }
}
BENCHMARK(BM_Keystroke)->Unit(benchmark::kMicrosecond);

void BM_BuildLargestEntries(benchmark::State& bm) {
    const AppState& state = *loaded().state;
    std::vector<std::pair<std::string, Entry>> entries;
    for (const std::string& head : bench::largest_entries(state.dictionary, 1000))
        if (auto e = lookup_entry(state.dictionary, head)) entries.emplace_back(head, std::move(*e));
    std::size_t i = 0;
    for (auto _ : bm) {
        const auto& [head, entry] = entries[i++ % entries.size()];
        EntryContent content = build_entry_content(state.dictionary, state.morphology, head, entry);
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
