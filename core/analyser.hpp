#pragma once
// The run-time morphological analyser: a surface word in, every reading of it
// out, computed with Voikko's morphology transducer compiled into the program.
// The attributes are those libvoikko reports, so tests can compare the two.
// The attribute enums and their English reading words and abbreviations
// (reading_word, reading_abbreviation) are in format/voikkotags.hpp, included here.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "format/bytes.hpp"
#include "format/error.hpp"
#include "format/voikkofile.hpp"
#include "format/voikkotags.hpp"

namespace orvello {

struct WordAnalysis {
    std::string base;                // BASEFORM as libvoikko gives it ("talo", "sanakirja", "Helsinki")
    std::vector<std::string> parts;  // a productive compound's parts, each in its base form; empty otherwise
    std::string root;                // the word a derivation starts from ("tulostaa" for tulostus); empty if none
    WordClass word_class = WordClass::None;
    Case grammatical_case = Case::None;
    Number number = Number::None;
    Person person = Person::None;
    Voice voice = Voice::None;
    Tense tense = Tense::None;
    Mood mood = Mood::None;
    Participle participle = Participle::None;
    Comparison comparison = Comparison::None;
    Possessive possessive = Possessive::None;
    Negative negative = Negative::None;
    std::uint8_t clitics = 0;  // Clitic bits
    bool operator==(const WordAnalysis&) const = default;
};

// The transducer: its symbol table decoded, its transitions read in place
// from the image, which must outlive the analyser.
struct Analyser {
    Bytes cells;  // the transition table, 8 bytes a cell
    std::uint32_t cell_count = 0;
    std::uint16_t symbol_count = 0;
    std::uint16_t first_normal = 0;                                // symbols below are epsilon and flags
    std::uint16_t first_multichar = 0;                             // symbols from here on are tags
    std::vector<FlagDiacritic> flags;                              // by symbol number, for the flag symbols
    std::vector<std::u32string> text;                              // each symbol's text as code points
    std::vector<TagField> field;                                   // each tag's field (None for characters)
    std::vector<std::uint8_t> value;                               // and its value
    std::vector<std::uint8_t> marks;                               // which output-string rules a tag brings into play
    std::vector<std::uint16_t> latin_symbol;                       // by code point below 0x250; 0 = none
    std::vector<std::pair<char32_t, std::uint16_t>> other_symbol;  // the rest, sorted
    // Symbols the attribute rules single out (0 when the morphology lacks one).
    std::uint16_t hyphen = 0, noun = 0, numeral = 0, organisation = 0;
};

// Validates the image's header and symbol table; the transitions are read in
// place, not copied.
Result<Analyser> load_analyser(Bytes mor_vfst);

// Every distinct analysis of `word`, in the transducer's path order, appended
// to `out` (cleared first). A word that is not UTF-8, is empty, or is longer
// than the analyser accepts has none.
void analyse_word(const Analyser& analyser, std::string_view word, std::vector<WordAnalysis>& out);

}  // namespace orvello
