/*
 * Prints the rows that begin with a typed text, one per line, as JSON or tab-separated plain text.
 * print_matches and print_forms are the entry points; both look at the direction first, and from
 * English print_forms hands over to print_translations. Rows go to console.out, and a run without
 * rows ends in nothing_found, whose 1 becomes the exit status.
 */
#include "app/cli/lists.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <limits>

#include "app/cli/json.hpp"
#include "app/cli/shown.hpp"
#include "core/english.hpp"
#include "core/formsearch.hpp"
#include "core/lookup.hpp"
#include "core/search.hpp"

namespace orvello::cli {

namespace {

// Turns 0 into the largest size, so callers can cap with it without a special case: 37
// translations with limit 0 give min(37, max) = 37 rows.
std::size_t rows_wanted(std::size_t limit) { return limit == 0 ? std::numeric_limits<std::size_t>::max() : limit; }

// Returns 1 so that callers can return the call itself as their exit status. The text comes from
// the user, hence shown().
int nothing_found(const Console& console, std::string_view what, std::string_view text) {
    put(console.err, fmt::format("orvello: no {} begin with \"{}\"\n", what, shown(text)));
    return 1;
}

bool from_english(Direction direction) { return direction == Direction::EnglishToFinnish; }

// The lower list of a lookup of `text`, without the entry it would show.
int print_translations(const DataSets& data, std::string_view text, std::size_t limit, bool json,
                       const Console& console) {
    LookupResult found;
    // Must run before translations_of_match, which reads the lists from `found`; the 0 there picks
    // the first match.
    find_lists(data, text, Direction::EnglishToFinnish, found);
    const std::vector<Translation> translations = translations_of_match(data, found, Direction::EnglishToFinnish, 0);
    const std::size_t rows = std::min(translations.size(), rows_wanted(limit));
    for (std::size_t i = 0; i < rows; ++i) {
        const Translation& t = translations[i];
        put(console.out, json ? translation_json(t) : fmt::format("{}\t{}\n", t.headword, t.english));
    }
    return rows == 0 ? nothing_found(console, "English words with translations", text) : 0;
}

}  // namespace

int print_matches(const DataSets& data, Direction direction, std::string_view text, std::size_t limit, bool json,
                  const Console& console) {
    const bool english = from_english(direction);
    const std::vector<std::string> matches = english ? english_rows(data.english, text, rows_wanted(limit)).keys
                                                     : search_matches(data.dictionary, text, rows_wanted(limit));
    // The JSON text is written as it comes, so it has to bring its own line feed; only the plain
    // row gets one here.
    for (const std::string& m : matches)
        put(console.out, json ? (english ? english_word_json(m) : headword_json(m)) : m + '\n');
    return matches.empty() ? nothing_found(console, english ? "English words" : "headwords", text) : 0;
}

int print_forms(const DataSets& data, Direction direction, std::string_view text, std::size_t limit, bool json,
                const Console& console) {
    if (from_english(direction)) return print_translations(data, text, limit, json, console);
    bool any = false;
    // Lives outside the callback so that its buffer is reused from row to row.
    std::string line;
    for_each_inflection(data.form_index, text, rows_wanted(limit), [&](const InflectionItem& item) {
        // The callback is the only place that learns of a row, so this flag alone decides the exit
        // status.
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
