#pragma once
// Parts of speech that the morphology gives Finnish words, for the senses
// that only the inversion of eng-fin gives: their English tag describes the
// English word, not the Finnish one.

#include <functional>
#include <string>
#include <vector>

#include "format/voikkofile.hpp"

namespace orvello {

struct WordClasses {
    // Part-of-speech names (as in gloss_pos_names) of the analyses that are
    // the word itself (base form equal to the word), most likely first; for
    // a word known only as a form of another, those of that form.
    std::vector<std::string> own;
    bool verb_form = false;  // some analysis, of any form, is a verb
};

// Classifies a batch of words, one result per word, in order.
using ClassifyWords = std::function<std::vector<WordClasses>(const std::vector<std::string>&)>;

WordClasses classify_word(const Vfst& v, const std::string& word);

// The batch over the transducer, shared among `threads`.
std::vector<WordClasses> classify_words(const Vfst& v, const std::vector<std::string>& words, unsigned threads);

}  // namespace orvello
