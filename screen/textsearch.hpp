#pragma once
// Where a pattern stands in a read text, in any case (Finnish and the other
// scripts fold_case knows), searched paragraph by paragraph from a word on
// and round the text's ends.

#include <cstddef>
#include <optional>
#include <string_view>

#include "screen/readtext.hpp"
#include "screen/textlayout.hpp"

namespace orvello {

struct TextHit {
    std::size_t paragraph = 0;
    std::size_t byte = 0;  // where the match starts in the text
    bool operator==(const TextHit&) const = default;
};

// The next (`direction` +1) or previous (-1) match after or before the word
// `from` of paragraph `paragraph`; a match inside that word counts only once
// the search has gone round. Nothing when the pattern is nowhere.
std::optional<TextHit> find_in_text(ReadText& text, std::string_view pattern, std::size_t paragraph, TextWord from,
                                    int direction);

}  // namespace orvello
