#pragma once
// The tags of Voikko's morphology output and what each one means: the
// grammatical attribute and value it sets, and the English word and
// abbreviation a reader is shown for that value. One table serves the data
// build (which only needs to know what kind of tag a symbol is), the run-time
// analyser and every text that names a reading.

#include <cstdint>
#include <string>
#include <string_view>

namespace orvello {

enum class WordClass : std::uint8_t {
    None,
    Noun,
    Adjective,
    NounAdjective,
    Verb,
    Adverb,
    Interjection,
    FirstName,
    Surname,
    PlaceName,
    ProperName,
    Abbreviation,
    Numeral,
    Pronoun,
    Conjunction,
    Adposition,
    NegationVerb,
    Prefix,
};
enum class Case : std::uint8_t {
    None,
    Nominative,
    Genitive,
    Partitive,
    Essive,
    Translative,
    Inessive,
    Elative,
    Illative,
    Adessive,
    Ablative,
    Allative,
    Abessive,
    Comitative,
    Instructive,
    StiAdverb,
    Accusative,
};
enum class Number : std::uint8_t { None, Singular, Plural };
enum class Person : std::uint8_t { None, First, Second, Third };
enum class Voice : std::uint8_t { None, Active, Passive };
enum class Tense : std::uint8_t { None, Present, Past };
// Infinitives are moods, as libvoikko reports them.
enum class Mood : std::uint8_t {
    None,
    Indicative,
    Conditional,
    Imperative,
    Potential,
    AInfinitive,
    EInfinitive,
    MaInfinitive,
    MinenInfinitive,
    MainenInfinitive,
};
enum class Participle : std::uint8_t { None, PresentActive, PresentPassive, PastActive, PastPassive, Agent, Negative };
enum class Comparison : std::uint8_t { None, Positive, Comparative, Superlative };
enum class Possessive : std::uint8_t { None, FirstSingular, SecondSingular, FirstPlural, SecondPlural, Third };
// The form after the negation verb ("en sano"), a form that cannot follow it, or both.
enum class Negative : std::uint8_t { None, Connegative, NotConnegative, Both };

// Clitic particles, as a bit set.
enum Clitic : std::uint8_t {
    CliticKin = 1,
    CliticKaan = 2,
    CliticKo = 4,
    CliticHan = 8,
    CliticPa = 16,
    CliticPas = 32,
};

// What a tag is about. The attributes carry a value of the enum of the same
// name; the rest are the structural tags the output-string readers act on.
enum class TagField : std::uint8_t {
    None,  // not a tag of this table (an unknown tag)
    WordClass,
    Case,
    Number,
    Person,
    Voice,
    Tense,
    Mood,
    Participle,
    Comparison,
    Possessive,
    Negative,
    Clitic,
    CompoundBoundary,  // [Bc]: between the parts of a productive compound
    HyphenBoundary,    // [Bh]: a boundary where the hyphen rule is checked
    MorphemeBoundary,  // [Bm]
    LemmaGroup,        // [Xp] ... [X]
    SuffixGroup,       // [Xj] ... [X]: a derivational suffix's base form
    StructureGroup,    // [Xr] ... [X]
    SourceGroup,       // [Xs] ... [X]
    GroupEnd,          // [X]
    Derivation,        // [Dg] [De]
    Information,       // [I..]
};

struct TagMeaning {
    std::string_view tag;  // "[Sine]"; empty for a value no tag sets (e.g. the positive degree)
    TagField field = TagField::None;
    std::uint8_t value = 0;         // the enum value of `field`; a Clitic bit for clitics
    std::string_view word;          // "inessive"
    std::string_view abbreviation;  // "iness."
};

// The meaning of a tag's text, e.g. "[Sine]"; field None for text that is no known tag.
const TagMeaning& tag_meaning(std::string_view tag);

// The English words of a reading, e.g. reading_word(Case::Inessive) == "inessive",
// reading_abbreviation(Case::Inessive) == "iness."; empty for None.
std::string_view reading_word(WordClass value);
std::string_view reading_word(Case value);
std::string_view reading_word(Number value);
std::string_view reading_word(Person value);
std::string_view reading_word(Voice value);
std::string_view reading_word(Tense value);
std::string_view reading_word(Mood value);
std::string_view reading_word(Participle value);
std::string_view reading_word(Comparison value);
std::string_view reading_word(Possessive value);  // "with the possessive suffix of the first person plural"
std::string_view reading_word(Negative value);
std::string_view reading_word(Clitic value);  // "question particle"
std::string_view reading_abbreviation(WordClass value);
std::string_view reading_abbreviation(Case value);
std::string_view reading_abbreviation(Number value);
std::string_view reading_abbreviation(Person value);
std::string_view reading_abbreviation(Voice value);
std::string_view reading_abbreviation(Tense value);
std::string_view reading_abbreviation(Mood value);
std::string_view reading_abbreviation(Participle value);
std::string_view reading_abbreviation(Comparison value);
std::string_view reading_abbreviation(Possessive value);
std::string_view reading_abbreviation(Negative value);
std::string_view reading_abbreviation(Clitic value);  // the particle itself: "-ko"

// A finite verb's person with its number: "first-person singular" / "1sg.";
// the person alone when the number is None.
std::string reading_word(Person person, Number number);
std::string reading_abbreviation(Person person, Number number);

}  // namespace orvello
