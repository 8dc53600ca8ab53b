#pragma once
// A glossary of a Finnish text: each distinct word once, in order of first
// appearance, with the base words found for it and the first meaning of each;
// the words not found listed at the end.

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "app/cli/console.hpp"
#include "app/cli/json.hpp"
#include "core/datasets.hpp"
#include "core/direction.hpp"

namespace orvello::cli {

// The headwords a word of a text stands for, each with its first meaning: the
// word itself when it is a headword, then the base words of its analyses;
// when there are none, the same for the word with its first letter in the
// other case (a capital at the start of a sentence, a name written small).
std::vector<GlossBase> gloss_bases(const DataSets& data, std::string_view word);

// From English: the Finnish headwords that translate the word, best first, at
// most `english_gloss_limit`, each with its first meaning.
inline constexpr std::size_t english_gloss_limit = 5;
std::vector<GlossBase> gloss_translations(const DataSets& data, std::string_view word);

// What the glossary may hold of a text's distinct words (and of those not
// found): far more than any natural text has, within the bounded memory the
// glossary promises.
inline constexpr std::size_t glossary_budget_bytes = std::size_t{128} << 20;

// Reads `input` to its end, in `direction`. The exit status: 0, or 1 when
// it cannot be read, holds more distinct words than the budget, or the
// output failed (the caller reports that).
int print_glossary(const DataSets& data, Direction direction, std::FILE* input, std::string_view input_name, bool json,
                   const Console& console);

}  // namespace orvello::cli
