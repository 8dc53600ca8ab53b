#pragma once
// The commonest Finnish function words, which an entry does not expand
// inline: they stand in nearly every definition ("eräs lintulaji tai sen
// yksilö"), so expanding them would spend an entry's few expansions on
// grammar every reader knows. They are still links.

#include <string_view>

namespace orvello {

struct FunctionWord {
    std::string_view lemma;   // the headword; its inflected forms count through their base word
    std::string_view reason;  // why it is on the list
};

bool is_function_word(std::string_view lemma);

}  // namespace orvello
