#pragma once
// Words typed into the screen state key by key, from an empty query, as a
// user types them: the keystroke benchmarks of both directions.

#include <benchmark/benchmark.h>

#include <cstddef>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "bench/measure.hpp"
#include "format/utf8.hpp"
#include "screen/state.hpp"

namespace orvello::bench {

// For `max_chars`: every character of a word is typed.
inline constexpr std::size_t whole_words = std::numeric_limits<std::size_t>::max();

// The characters typed for a word: at most its first `max_chars`.
inline std::vector<char32_t> keystrokes(std::string_view word, std::size_t max_chars) {
    std::vector<char32_t> out;
    for (Utf8Char c : Utf8Chars(word)) {
        if (out.size() == max_chars) break;
        out.push_back(c.value);
    }
    return out;
}

// One keystroke of the word list: the query typed so far, this key included,
// and the microseconds of its apply(InsertChar) in each round.
struct TypedKey {
    std::string typed;
    std::vector<double> us;
};

// Every word typed `rounds` times over, each keystroke's apply(InsertChar)
// with its refresh timed. `after_key(index, round)` runs untimed after each,
// for what a benchmark measures beside it; `index` counts the keystrokes of a
// round, as the result does.
template <class AfterKey>
std::vector<TypedKey> time_typing(AppState& state, const std::vector<std::string>& words, std::size_t max_chars,
                                  int rounds, AfterKey&& after_key) {
    std::vector<TypedKey> keys;
    for (int round = 0; round < rounds; ++round) {
        std::size_t k = 0;
        for (const std::string& word : words) {
            apply(state, SetQuery{""});
            std::string typed;
            for (char32_t c : keystrokes(word, max_chars)) {
                append_utf8(typed, c);
                const auto t0 = Clock::now();
                apply(state, InsertChar{c});
                const auto t1 = Clock::now();
                if (round == 0) keys.push_back({typed, {}});
                keys[k].us.push_back(micros(t1 - t0));
                after_key(k++, round);
            }
        }
    }
    return keys;
}

// Google Benchmark's loop over the same keystrokes, word after word, the
// query emptied between words outside the timing; `observe(state)` after each
// keystroke keeps its result from being optimised away.
template <class Observe>
void type_words(benchmark::State& bm, AppState& state, const std::vector<std::string>& words, std::size_t max_chars,
                Observe&& observe) {
    std::vector<std::vector<char32_t>> typed;
    for (const std::string& w : words) typed.push_back(keystrokes(w, max_chars));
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
        observe(state);
    }
}

}  // namespace orvello::bench
