// Cost of one keystroke in the English direction on the real images:
// apply(InsertChar) with its refresh (the English keys, the ranked Finnish
// words of the first, the entry with its marked meanings), for every prefix
// of the words in english-words.txt. Prints the distribution and the
// slowest cases, then runs the Google Benchmark case.
//
// Images: $ORVELLO_IMAGE_DIR, else <build>/data beside this program's folder.

#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/realimages.hpp"
#include "core/english.hpp"
#include "screen/state.hpp"
#include "format/utf8.hpp"

namespace orvello {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

struct Loaded {
    bench::Images images;  // the indexes borrow these; never moved after loading
    std::vector<std::uint8_t> english_fst, english_multi, commonness;
    std::unique_ptr<AppState> state;
};

Loaded& loaded() {
    static Loaded l = [] {
        Loaded out{bench::read_images(), {}, {}, {}, nullptr};
        auto fst = bench::try_read_file(bench::image_dir() / "english.fst");
        auto multi = bench::try_read_file(bench::image_dir() / "english-multi.bin");
        auto commonness = bench::try_read_file(bench::image_dir() / "commonness.bin");
        if (!fst || !multi || !commonness)
            bench::fail("cannot read english.fst, english-multi.bin and commonness.bin; build the orvello_images target");
        out.english_fst = std::move(*fst);
        out.english_multi = std::move(*multi);
        out.commonness = std::move(*commonness);
        out.state = bench::load_state(out.images);
        auto english = load_english_index(out.english_fst, out.english_multi);
        if (!english) bench::fail("load_english_index: " + english.error().message);
        out.state->english = std::move(*english);
        // The ranking consults the commonness model, as the program's does.
        auto model = load_commonness(out.commonness);
        if (!model) bench::fail("load_commonness: " + model.error().message);
        out.state->commonness = *model;
        out.state->direction = Direction::EnglishToFinnish;
        return out;
    }();
    return l;
}

std::vector<std::string> bench_words() {
    const fs::path path = fs::path(__FILE__).parent_path() / "english-words.txt";
    std::ifstream in(path);
    if (!in) bench::fail("cannot read " + path.string());
    std::vector<std::string> words;
    for (std::string line; std::getline(in, line);)
        if (!line.empty() && line.front() != '#') words.push_back(line);
    return words;
}

std::vector<char32_t> keystrokes(std::string_view word) {
    std::vector<char32_t> out;
    for (Utf8Char c : Utf8Chars(word)) out.push_back(c.value);
    return out;
}

double micros(Clock::duration d) { return std::chrono::duration<double, std::micro>(d).count(); }

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

// Every keystroke timed `rounds` times; a case's figure is its median over the rounds.
void report_keystrokes(int rounds) {
    AppState& state = *loaded().state;
    const std::vector<std::string> words = bench_words();
    std::vector<std::vector<double>> per_case;
    std::vector<std::string> names;
    std::vector<std::size_t> rows;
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
                benchmark::DoNotOptimize(state.current_marked.size());
                if (round == 0) {
                    per_case.emplace_back();
                    names.push_back(typed);
                    rows.push_back(state.translations.size());
                }
                per_case[k++].push_back(micros(t1 - t0));
            }
        }
    }
    struct Sample {
        std::string query;
        double us;
        std::size_t rows;
    };
    std::vector<Sample> samples;
    std::vector<double> times;
    for (std::size_t i = 0; i < per_case.size(); ++i) {
        samples.push_back({names[i], median(per_case[i]), rows[i]});
        times.push_back(samples.back().us);
    }
    std::sort(times.begin(), times.end());
    std::sort(samples.begin(), samples.end(), [](const Sample& a, const Sample& b) { return a.us > b.us; });
    const auto pct = [&](double p) { return times[std::min(times.size() - 1, std::size_t(p * times.size()))]; };
    fmt::print("words: {}\n", words.size());
    fmt::print("English keystroke (apply InsertChar: keys + ranked Finnish words + entry): {} cases, median {:.1f} us, "
               "p90 {:.1f} us, p99 {:.1f} us, slowest {:.1f} us\n",
               times.size(), median(times), pct(0.90), pct(0.99), times.back());
    fmt::print("  slowest (Finnish rows of the first key):\n");
    for (std::size_t i = 0; i < std::min<std::size_t>(10, samples.size()); ++i)
        fmt::print("    {:9.1f} us  {:>3}  {}\n", samples[i].us, samples[i].rows, samples[i].query);
}

void BM_EnglishKeystroke(benchmark::State& bm) {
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
        benchmark::DoNotOptimize(state.translations.data());
    }
}
BENCHMARK(BM_EnglishKeystroke)->Unit(benchmark::kMicrosecond);

// The two ways of finding an English word's base words, per word of the
// list: the links the data build put into the index (one prefix search),
// against folding at run time, WordNet's detachment rules applied to the
// word and each candidate looked up (the exception lists, one more lookup,
// and the lemma lists that keep a rule from a false base, left out).
void BM_EnglishFormsFromTheIndex(benchmark::State& bm) {
    const EnglishIndex& index = loaded().state->english;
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
        {"s", ""},   {"ses", "s"}, {"xes", "x"}, {"zes", "z"}, {"ches", "ch"}, {"shes", "sh"}, {"men", "man"},
        {"ies", "y"}, {"es", "e"}, {"es", ""},   {"ed", "e"},  {"ed", ""},     {"ing", "e"},   {"ing", ""},
        {"er", ""},  {"est", ""},  {"er", "e"},  {"est", "e"},
    };
    const EnglishIndex& index = loaded().state->english;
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
