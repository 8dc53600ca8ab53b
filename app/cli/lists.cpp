#include "app/cli/lists.hpp"

#include <limits>

#include <fmt/format.h>

#include "app/cli/json.hpp"
#include "app/cli/shown.hpp"
#include <algorithm>

#include "core/analysis.hpp"
#include "core/english.hpp"
#include "core/search.hpp"

namespace orvello::cli {

namespace {

std::size_t rows_wanted(std::size_t limit) { return limit == 0 ? std::numeric_limits<std::size_t>::max() : limit; }

int nothing_found(const Console& console, std::string_view what, std::string_view text) {
    put(console.err, fmt::format("orvello: no {} begin with \"{}\"\n", what, shown(text)));
    return 1;
}

bool from_english(const AppState& state) { return state.direction == Direction::EnglishToFinnish; }

int print_translations(AppState& state, std::string_view text, std::size_t limit, bool json, const Console& console) {
    apply(state, SetQuery{std::string(text)});
    const std::size_t rows = std::min(state.translations.size(), rows_wanted(limit));
    for (std::size_t i = 0; i < rows; ++i) {
        const Translation& t = state.translations[i];
        put(console.out, json ? translation_json(t) : fmt::format("{}\t{}\n", t.headword, t.english));
    }
    return rows == 0 ? nothing_found(console, "English words with translations", text) : 0;
}

}  // namespace

int print_matches(const AppState& state, std::string_view text, std::size_t limit, bool json, const Console& console) {
    const bool english = from_english(state);
    const std::vector<std::string> matches = english ? english_rows(state.english, text, rows_wanted(limit)).keys
                                                     : search_matches(state.dictionary, text, rows_wanted(limit));
    for (const std::string& m : matches)
        put(console.out, json ? (english ? english_word_json(m) : headword_json(m)) : m + '\n');
    return matches.empty() ? nothing_found(console, english ? "English words" : "headwords", text) : 0;
}

int print_forms(AppState& state, std::string_view text, std::size_t limit, bool json, const Console& console) {
    if (from_english(state)) return print_translations(state, text, limit, json, console);
    bool any = false;
    std::string line;
    for_each_inflection(state.morphology, text, rows_wanted(limit), [&](const InflectionItem& item) {
        any = true;
        if (json) {
            put(console.out, inflection_json(item));
            return;
        }
        line.assign(item.form);
        line += '\t';
        line += item.base;
        line += '\n';
        put(console.out, line);
    });
    return any ? 0 : nothing_found(console, "word forms", text);
}

}  // namespace orvello::cli
