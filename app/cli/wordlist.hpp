#pragma once
// The words a reader collected, as a glossary in the format of --gloss:
// `word<TAB>base<TAB>first meaning` per base word, then `# not found: N`
// and the words without an entry. A list read back gives its words, so a
// reader who comes back to a text adds to the list instead of losing it.

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "screen/state.hpp"
#include "format/error.hpp"

namespace orvello::cli {

// From English when the state's direction says so, as --gloss --en.
std::string word_list_text(const AppState& state, std::span<const std::string> words);

// The words of a list written by word_list_text, each once, in order; an
// error when the text is not such a list (so that no other file is overwritten).
Result<std::vector<std::string>> read_word_list(std::string_view text);

}  // namespace orvello::cli
