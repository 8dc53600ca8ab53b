#pragma once
// The JSON texts of the command line, one object per line.

#include <span>
#include <string>
#include <string_view>

#include "core/english.hpp"
#include "core/formsearch.hpp"
#include "core/lookup.hpp"

namespace orvello::cli {

// What the entry pane shows for the request's query: the query, the
// headword shown (null when none), and the sections with their meanings,
// each meaning with its links and expansions (and from English whether it
// carries the English word).
std::string entry_json(const LookupResult& found, const LookupRequest& request);

std::string headword_json(std::string_view headword);
std::string english_word_json(std::string_view english);
std::string translation_json(const Translation& translation);
std::string inflection_json(const InflectionItem& item);

struct GlossBase {
    std::string base;
    std::string meaning;  // the first meaning of the base word's entry
};
std::string gloss_json(std::string_view word, std::span<const GlossBase> bases);

}  // namespace orvello::cli
