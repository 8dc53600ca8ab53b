#pragma once
// The English words for the attributes of an analysis, in full and
// abbreviated, one entry per enum value. Empty text for None.

#include <string_view>

#include "core/analyser.hpp"

namespace orvello {

struct ReadingWord {
    std::string_view full;
    std::string_view abbreviation;
};

ReadingWord word_of(Case c);
ReadingWord word_of(Number n);
ReadingWord word_of(Mood m);
ReadingWord word_of(Tense t);
ReadingWord word_of(Participle p);
ReadingWord word_of(Comparison c);
// "of the first person plural" / "1pl."
ReadingWord word_of(Possessive p);
// The part-of-speech name a form section carries, in the dictionary's own names.
std::string_view pos_name_of(WordClass c);

}  // namespace orvello
