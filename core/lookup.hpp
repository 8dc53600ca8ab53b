#pragma once
// A lookup: the data sets and a query (its text, its direction and what is
// selected in its lists) give the two lists and the entry shown with its
// content. `lookup` does it all at once, for the command line and the
// benchmarks; the screen runs the steps apart, keeping what did not change.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/datasets.hpp"
#include "core/direction.hpp"
#include "core/english.hpp"
#include "core/expand.hpp"
#include "core/formentry.hpp"
#include "core/formsearch.hpp"
#include "format/glosses.hpp"

namespace orvello {

struct LookupRequest {
    std::string_view query;
    Direction direction = Direction::FinnishToEnglish;
    std::size_t selected_match = 0;
    // The lower list's row: an inflection, or from English a translation.
    std::size_t selected_lower_row = 0;
    // From Finnish the entry is that of the lower list's row, not the match's.
    // From English it always is.
    bool lower_list_chosen = false;
};

struct LookupResult {
    // What the lists were found for: the query cleaned, or (`other_case`)
    // with its first letter in the other case when it found nothing as typed.
    std::string searched;
    bool other_case = false;
    std::vector<std::string> matches;  // headwords, or from English the English keys
    bool form_row = false;             // matches[0] is `searched` as a form, not a headword
    std::vector<InflectionItem> inflections;
    FormEntry searched_form;  // what `searched` is as a form
    // From English: the ranked Finnish headwords of the selected key.
    std::vector<Translation> translations;
    // The key that leads `matches` because the query is a form or spelling
    // of it ("file" for "files"); empty when the query leads as itself.
    std::string english_found_as;
    std::uint64_t english_found_by = 0;  // its link's flags (format/englishkey)
    bool no_results = false;             // a query for which both lists are empty

    // The entry shown for the selection.
    std::optional<std::string> current_headword;  // also when it has no entry
    std::optional<Entry> current_entry;
    std::vector<std::vector<Expansion>> current_expansions;
    std::vector<std::vector<Link>> current_links;
    bool current_readings_only = false;  // the entry is only a form's readings: expansions under each
    bool current_is_form = false;        // the entry starts with `searched_form`
    // From English: the meanings (numbered across sections) that carry the selected key.
    std::vector<std::size_t> current_marked;
};

LookupResult lookup(const DataSets& data, const LookupRequest& request);

// The steps of a lookup.

// The lists of `query`, replacing those of `result` (the translations
// emptied); the shown entry is left as it was.
void find_lists(const DataSets& data, std::string_view query, Direction direction, LookupResult& result);
// From English the ranked translations of the key `selected_match`; from Finnish none.
std::vector<Translation> translations_of_match(const DataSets& data, const LookupResult& result, Direction direction,
                                               std::size_t selected_match);
// Rows of the lower list: inflections, or from English the translations.
std::size_t lower_list_size(const LookupResult& result, Direction direction);
// The word whose entry the selection asks for.
std::optional<std::string> chosen_word(const DataSets& data, const LookupResult& result, const LookupRequest& request);
// Whether `word` is shown as the form the query is (its readings lead its entry).
bool shows_as_form(const LookupResult& result, std::string_view word);
// The entry of `word` with its content, as the shown entry; `entry` is the
// word's own (lookup_entry's). A word that is neither a form shown as one nor
// a headword is shown with no entry. The marked meanings are marked_meanings'.
void show_word(const DataSets& data, LookupResult& result, std::string word, std::optional<Entry> entry);
// No entry shown.
void clear_shown(LookupResult& result);
// From English the shown entry's meanings that carry the selected key; from Finnish none.
std::vector<std::size_t> marked_meanings(const DataSets& data, const LookupResult& result,
                                         const LookupRequest& request);
// When nothing matches the whole word and the entry shown is only the first
// headword that begins with it (or the base word of the first form that
// does), that headword: the entry is no entry of the word.
std::optional<std::string> nearest_headword(const LookupResult& result, const LookupRequest& request);

}  // namespace orvello
