#pragma once
// The English words a user may type for a key of the English index: its
// inflected forms ("files", "went", "better") by WordNet's morphology — its
// exception lists, and its detachment rules checked against its lemma lists
// — applied to every word of the English word lists, and its other spelling
// ("color" for "colour"), a word of the British list and its variant in the
// American one by the usual spelling rules.

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "format/write/englishwriter.hpp"

namespace orvello {

// The contents of the source files.
struct EnglishFormSources {
    std::string noun_exc, verb_exc, adj_exc, adv_exc;          // "form base..." a line
    std::string noun_index, verb_index, adj_index, adv_index;  // WordNet's lemmas, one a line first
    std::string american, british;                             // one word a line
    std::string sense_counts;  // WordNet's cntlist.rev: "word%sense_key sense_number count" a line
};

// WordNet's morphology of one part of speech.
struct EnglishPartOfSpeech {
    std::unordered_map<std::string, std::vector<std::string>> exceptions;  // irregular form -> base words
    std::unordered_set<std::string> lemmas;
};

struct EnglishMorphology {
    EnglishPartOfSpeech noun, verb, adj, adv;
};

EnglishMorphology read_english_morphology(const EnglishFormSources& sources);

struct EnglishBase {
    std::string word;
    std::uint64_t parts_of_speech = 0;  // format/englishkey's link flags: of which the word is its form
    bool operator==(const EnglishBase&) const = default;
};

struct EnglishBases {
    std::vector<EnglishBase> bases;  // without the word itself, in the order found
    bool own_word = false;           // the word is a lemma itself ("glasses", "saw")
};

// The base words of a lower-case word: from the exception lists, and by the
// detachment rules where the result is a lemma of that part of speech.
EnglishBases english_bases(const EnglishMorphology& morphology, std::string_view word);

// British spelling -> American, for the words of one list whose variant is
// in the other and differs between the two (grey is in both lists, gray
// only in the American one; prey and pray are in both, and not variants).
std::vector<std::pair<std::string, std::string>> spelling_pairs(std::string_view american, std::string_view british);

// Every word of the word lists and the exception lists linked to its base
// words and spellings, and each base's other spelling ("colours" to both
// colour and color); the index keeps those whose key it holds.
std::vector<EnglishFormLink> english_form_links(const EnglishFormSources& sources);

// How often each word occurs as each part of speech in the text whose
// senses WordNet counted (noun, verb, adjective with its satellites, adverb).
std::unordered_map<std::string, EnglishPartOfSpeechCounts> english_part_of_speech_counts(std::string_view sense_counts);

// The links and the counts together, as the index takes them.
EnglishWordData english_word_data(const EnglishFormSources& sources);

}  // namespace orvello
