#pragma once
// Cleaning of the FreeDict texts. Every rule that changes or drops something
// counts itself, so the build report can say how much each one touched.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orvello {

struct CleanStats {
    std::map<std::string, std::uint64_t> touched;  // rule -> texts it changed or dropped
    void count(std::string_view rule) { ++touched[std::string(rule)]; }
};

// Splits a translation line at ", " outside parentheses and [[ ]] links, so
// "muuttua (yhtäkkiä, odottamatta)" stays one item.
std::vector<std::string> split_items(std::string_view line);

// The passes every text goes through: control and invisible characters,
// HTML entities, wiki links and template residue, URLs, whitespace. Nothing
// when the residue shows that part of the text was lost.
std::optional<std::string> clean_common(std::string_view text, CleanStats& stats);

// English translation items of a fin-eng sense, or the English headword of an
// eng-fin entry: wiki anchors and interwiki prefixes cut, empty items dropped.
std::vector<std::string> clean_english_items(std::string_view line, CleanStats& stats);
std::optional<std::string> clean_english_item(std::string_view item, CleanStats& stats);

// A Finnish definition (fin-eng) or an English gloss (eng-fin): empty
// parentheses, stray edge punctuation, lost genus names, markup, notes.
std::optional<std::string> clean_definition(std::string_view text, CleanStats& stats);

// A Finnish item of an eng-fin translation line, which becomes a headword;
// nothing when it is not a usable Finnish word or expression.
std::optional<std::string> clean_finnish_item(std::string_view item, CleanStats& stats);

// Typographic apostrophes in Finnish words become the ASCII one people type.
std::string normalize_apostrophes(std::string_view word, CleanStats& stats);

}  // namespace orvello
