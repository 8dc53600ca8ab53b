/*
 * Carries a request from query to shown entry, gathering everything in one LookupResult. The steps
 * build on each other: the lists come first, then the translations of the selected match, then the
 * word chosen from those lists, its entry, and last the meanings to mark in that entry. From
 * English the lower list holds translations, from Finnish it holds inflections.
 */
#include "core/lookup.hpp"

#include <utility>

#include "core/cleanword.hpp"
#include "core/likelyreading.hpp"
#include "core/query.hpp"
#include "core/search.hpp"

namespace orvello {

namespace {

bool from_english(Direction direction) { return direction == Direction::EnglishToFinnish; }

}  // namespace

LookupResult lookup(const DataSets& data, const LookupRequest& request) {
    LookupResult result;
    find_lists(data, request.query, request.direction, result);
    result.translations = translations_of_match(data, result, request.direction, request.selected_match);
    // Needs the translations filled in already, as they are the lower list from English. An empty
    // query does not count as one without results.
    result.no_results =
        !request.query.empty() && result.matches.empty() && lower_list_size(result, request.direction) == 0;
    if (std::optional<std::string> word = chosen_word(data, result, request)) {
        std::optional<Entry> entry = lookup_entry(data.dictionary, *word);
        show_word(data, result, std::move(*word), std::move(entry));
    }
    result.current_marked = marked_meanings(data, result, request);
    return result;
}

// The fields that only a search from English sets are cleared first, so a result used again keeps
// nothing from an earlier search.
void find_lists(const DataSets& data, std::string_view query, Direction direction, LookupResult& result) {
    result.translations.clear();
    result.english_found_as.clear();
    result.english_found_by = 0;
    QueryResults found;
    if (from_english(direction)) {
        // As from Finnish: the punctuation around the word goes when it finds nothing with it.
        found.searched = normalised_text(query);
        EnglishMatches rows = english_rows(data.english, found.searched, list_limit);
        // The second search runs only if the first found no keys and stripping changed the text to
        // something not empty. "house," is thus tried as typed, then as "house", and `searched`
        // keeps the stripped word even if that finds nothing either.
        if (std::string word = without_outer_punctuation(found.searched);
            rows.keys.empty() && !word.empty() && word != found.searched) {
            found.searched = std::move(word);
            rows = english_rows(data.english, found.searched, list_limit);
        }
        found.matches = std::move(rows.keys);
        result.english_found_as = std::move(rows.found_as);
        result.english_found_by = rows.found_by;
    } else {
        found = find_query(data.dictionary, data.form_index, data.commonness, analyse_with(data), query);
    }
    result.matches = std::move(found.matches);
    result.inflections = std::move(found.inflections);
    result.searched = std::move(found.searched);
    result.other_case = found.other_case;
    result.form_row = found.form_row;
    result.searched_form = std::move(found.form);
}

std::vector<Translation> translations_of_match(const DataSets& data, const LookupResult& result, Direction direction,
                                               std::size_t selected_match) {
    if (!from_english(direction) || selected_match >= result.matches.size()) return {};
    const std::string& key = result.matches[selected_match];
    // english_found_by belongs to the key in english_found_as alone; any other selected match is
    // looked up with 0.
    const std::uint64_t parts_of_speech = key == result.english_found_as ? result.english_found_by : 0;
    return translations_of(data.english, data.dictionary, data.form_index, key, weight_with(data), parts_of_speech);
}

std::size_t lower_list_size(const LookupResult& result, Direction direction) {
    return from_english(direction) ? result.translations.size() : result.inflections.size();
}

// Decides whose entry to show. A row chosen in a list wins, and a row past the end of the list in
// use gives nothing; only a search from Finnish with no matches goes on to guess from the query.
std::optional<std::string> chosen_word(const DataSets& data, const LookupResult& result, const LookupRequest& request) {
    const std::size_t row = request.selected_lower_row;
    // From English the entry is always that of the selected Finnish row.
    if (from_english(request.direction)) {
        if (row < result.translations.size()) return result.translations[row].headword;
        return std::nullopt;
    }
    if (request.lower_list_chosen) {
        if (row < result.inflections.size()) return result.inflections[row].base;
        return std::nullopt;
    }
    if (request.selected_match < result.matches.size()) return result.matches[request.selected_match];
    // There are matches but the selection lies outside them, so no other word is put in its place.
    if (!result.matches.empty()) return std::nullopt;
    // No headword begins with the query: fall back to what the query is a form of,
    // preferring a base word that has an entry to show.
    std::vector<std::string> bases = indexed_bases(data.form_index, result.searched);
    for (std::string& base : bases)
        if (lookup_entry(data.dictionary, base)) return std::move(base);
    // None of the bases has an entry; the first is still returned, so that show_word can at least
    // give its headword.
    if (!bases.empty()) return std::move(bases.front());
    // While a form is being typed ("koiril"), the forms that begin with it say
    // which word is meant.
    if (!result.inflections.empty()) return result.inflections.front().base;
    return std::nullopt;
}

// True only for the searched word itself, and only if its form entry has sections; another row's
// word shows its plain entry.
bool shows_as_form(const LookupResult& result, std::string_view word) {
    return word == result.searched && !result.searched_form.entry.sections.empty();
}

// Ends in one of three ways: form readings with the word's own entry, if any, worked in; a
// headword without an entry; or the plain entry. Marks are not worked out here, so marked_meanings
// has to run afterwards.
void show_word(const DataSets& data, LookupResult& result, std::string word, std::optional<Entry> entry) {
    if (shows_as_form(result, word)) {
        ShownEntry shown = show_form(data.dictionary, data.form_index, word, result.searched_form,
                                     entry ? &*entry : nullptr, likeliest_reading(data.analyser, data.commonness));
        result.current_expansions = std::move(shown.content.expansions);
        result.current_links = std::move(shown.content.links);
        result.current_headword = std::move(word);
        result.current_entry = std::move(shown.entry);
        result.current_is_form = true;
        // No entry of its own: all that is shown comes from the readings.
        result.current_readings_only = !entry;
    } else if (!entry) {
        // Clearing also resets current_headword, so the word must be stored after it.
        clear_shown(result);
        result.current_headword = std::move(word);
    } else {
        result.current_is_form = false;
        result.current_readings_only = false;
        // Built before the moves below, because it reads both the word and the entry.
        EntryContent content = build_entry_content(data.dictionary, data.form_index, word, *entry,
                                                   likeliest_reading(data.analyser, data.commonness));
        result.current_expansions = std::move(content.expansions);
        result.current_links = std::move(content.links);
        result.current_headword = std::move(word);
        result.current_entry = std::move(*entry);
    }
}

void clear_shown(LookupResult& result) {
    result.current_is_form = false;
    result.current_readings_only = false;
    result.current_marked.clear();
    result.current_headword.reset();
    result.current_entry.reset();
    result.current_expansions.clear();
    result.current_links.clear();
}

// Finds the meanings of the shown entry that contain a spelling of the selected English match. It
// reads current_entry, so it has to follow show_word.
std::vector<std::size_t> marked_meanings(const DataSets& data, const LookupResult& result,
                                         const LookupRequest& request) {
    if (!from_english(request.direction) || !result.current_entry || request.selected_match >= result.matches.size())
        return {};
    return meanings_with(*result.current_entry,
                         english_spellings(data.english, result.matches[request.selected_match]));
}

// Names the shown headword when it was picked for the reader and differs from the searched text.
// With "koir" searched and "koira" shown from row 0 it gives "koira"; with "koira" searched it
// gives nothing. An entry shown as a form gives nothing either.
std::optional<std::string> nearest_headword(const LookupResult& result, const LookupRequest& request) {
    if (from_english(request.direction) || !result.current_entry || !result.current_headword || result.current_is_form)
        return std::nullopt;
    // A row the reader chose is the entry they asked for.
    if (request.lower_list_chosen || request.selected_match != 0) return std::nullopt;
    if (*result.current_headword == result.searched) return std::nullopt;
    return result.current_headword;
}

}  // namespace orvello
