#pragma once
// The run-time morphological analyser: a surface word in, every reading of it
// out, computed with Voikko's morphology transducer compiled into the program.
// The attributes are those libvoikko reports, so tests can compare the two.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "format/bytes.hpp"
#include "format/error.hpp"

namespace orvello {

enum class WordClass : std::uint8_t {
    None, Noun, Adjective, NounAdjective, Verb, Adverb, Interjection, FirstName, Surname, PlaceName,
    ProperName, Abbreviation, Numeral, Pronoun, Conjunction, Adposition, NegationVerb, Prefix,
};
enum class Case : std::uint8_t {
    None, Nominative, Genitive, Partitive, Essive, Translative, Inessive, Elative, Illative, Adessive,
    Ablative, Allative, Abessive, Comitative, Instructive, StiAdverb, Accusative,
};
enum class Number : std::uint8_t { None, Singular, Plural };
enum class Person : std::uint8_t { None, First, Second, Third };
enum class Voice : std::uint8_t { None, Active, Passive };
enum class Tense : std::uint8_t { None, Present, Past };
// Infinitives are moods, as libvoikko reports them.
enum class Mood : std::uint8_t {
    None, Indicative, Conditional, Imperative, Potential,
    AInfinitive, EInfinitive, MaInfinitive, MinenInfinitive, MainenInfinitive,
};
enum class Participle : std::uint8_t { None, PresentActive, PresentPassive, PastActive, PastPassive, Agent, Negative };
enum class Comparison : std::uint8_t { None, Positive, Comparative, Superlative };
enum class Possessive : std::uint8_t { None, FirstSingular, SecondSingular, FirstPlural, SecondPlural, Third };
// The form after the negation verb ("en sano"), a form that cannot follow it, or both.
enum class Negative : std::uint8_t { None, Connegative, NotConnegative, Both };

// Clitic particles, as a bit set.
enum Clitic : std::uint8_t {
    CliticKin = 1, CliticKaan = 2, CliticKo = 4, CliticHan = 8, CliticPa = 16, CliticPas = 32,
};

struct WordAnalysis {
    std::string base;                // BASEFORM as libvoikko gives it ("talo", "sanakirja", "Helsinki")
    std::vector<std::string> parts;  // a productive compound's parts, each in its base form; empty otherwise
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
    std::uint8_t clitics = 0;        // Clitic bits
    bool operator==(const WordAnalysis&) const = default;
};

struct Analyser;  // the decoded transducer; defined by the implementation

// Validates the image's header and symbol table; the transitions are read in
// place, not copied.
Result<Analyser> load_analyser(Bytes mor_vfst);

// Every distinct analysis of `word`, in the transducer's path order, appended
// to `out` (cleared first). A word that is not UTF-8, is empty, or is longer
// than the analyser accepts has none.
void analyse_word(const Analyser& analyser, std::string_view word, std::vector<WordAnalysis>& out);

}  // namespace orvello
