/*
 * Translates morphology tags into a field and a value, and values back into English words and
 * abbreviations. One constant table serves both directions: tag_meaning searches it by tag text,
 * the reading functions by field and value. In either search the first matching row wins, and a
 * failed search yields one shared default entry, so a reference comes back in every case and stays
 * valid for the whole run. The two functions that take a person and a number build on the
 * single-value ones and join their results into a new string.
 */
#include "format/voikkotags.hpp"

#include <algorithm>
#include <array>

namespace orvello {

namespace {

using F = TagField;

// Turns an enumerator into the byte the table stores. The type is lost in the cast, so the field
// in the same row is what tells which enum the byte belongs to; the two must be kept in step when
// a row is added.
template <class E>
constexpr std::uint8_t v(E e) {
    return static_cast<std::uint8_t>(e);
}

// Every tag of the morphology, and the values that no tag sets but a reading
// still names (the positive degree, the active voice, the untagged clitics).
constexpr TagMeaning kTable[] = {
    {"[Ln]", F::WordClass, v(WordClass::Noun), "noun", "n."},
    {"[Ll]", F::WordClass, v(WordClass::Adjective), "adjective", "adj."},
    {"[Lnl]", F::WordClass, v(WordClass::NounAdjective), "noun or adjective", "n./adj."},
    {"[Lt]", F::WordClass, v(WordClass::Verb), "verb", "v."},
    {"[Ls]", F::WordClass, v(WordClass::Adverb), "adverb", "adv."},
    {"[Lh]", F::WordClass, v(WordClass::Interjection), "interjection", "interj."},
    {"[Lee]", F::WordClass, v(WordClass::FirstName), "first name", "first name"},
    {"[Les]", F::WordClass, v(WordClass::Surname), "surname", "surname"},
    {"[Lep]", F::WordClass, v(WordClass::PlaceName), "place name", "place"},
    {"[Lem]", F::WordClass, v(WordClass::ProperName), "proper name", "name"},
    {"[La]", F::WordClass, v(WordClass::Abbreviation), "abbreviation", "abbr."},
    {"[Lu]", F::WordClass, v(WordClass::Numeral), "numeral", "num."},
    {"[Lur]", F::WordClass, v(WordClass::Numeral), "numeral", "num."},
    {"[Lr]", F::WordClass, v(WordClass::Pronoun), "pronoun", "pron."},
    {"[Lc]", F::WordClass, v(WordClass::Conjunction), "conjunction", "conj."},
    {"[Ld]", F::WordClass, v(WordClass::Adposition), "adposition", "adp."},
    {"[Lk]", F::WordClass, v(WordClass::NegationVerb), "negative verb", "neg. v."},
    {"[Lp]", F::WordClass, v(WordClass::Prefix), "prefix", "pref."},

    {"[Sn]", F::Case, v(Case::Nominative), "nominative", "nom."},
    {"[Sg]", F::Case, v(Case::Genitive), "genitive", "gen."},
    {"[Sp]", F::Case, v(Case::Partitive), "partitive", "part."},
    {"[Ses]", F::Case, v(Case::Essive), "essive", "ess."},
    {"[Str]", F::Case, v(Case::Translative), "translative", "transl."},
    {"[Sine]", F::Case, v(Case::Inessive), "inessive", "iness."},
    {"[Sela]", F::Case, v(Case::Elative), "elative", "elat."},
    {"[Sill]", F::Case, v(Case::Illative), "illative", "ill."},
    {"[Sade]", F::Case, v(Case::Adessive), "adessive", "adess."},
    {"[Sabl]", F::Case, v(Case::Ablative), "ablative", "abl."},
    {"[Sall]", F::Case, v(Case::Allative), "allative", "all."},
    {"[Sab]", F::Case, v(Case::Abessive), "abessive", "abess."},
    {"[Sko]", F::Case, v(Case::Comitative), "comitative", "com."},
    {"[Sin]", F::Case, v(Case::Instructive), "instructive", "instr."},
    {"[Ssti]", F::Case, v(Case::StiAdverb), "-sti adverb", "-sti adv."},
    {"[Sak]", F::Case, v(Case::Accusative), "accusative", "acc."},

    {"[Ny]", F::Number, v(Number::Singular), "singular", "sg."},
    {"[Nm]", F::Number, v(Number::Plural), "plural", "pl."},

    {"[P1]", F::Person, v(Person::First), "first-person", "1"},
    {"[P2]", F::Person, v(Person::Second), "second-person", "2"},
    {"[P3]", F::Person, v(Person::Third), "third-person", "3"},
    {"[P4]", F::Voice, v(Voice::Passive), "passive", "pass."},
    {"", F::Voice, v(Voice::Active), "active", "act."},

    {"[Ap]", F::Tense, v(Tense::Present), "present", "pres."},
    {"[Ai]", F::Tense, v(Tense::Past), "past", "past"},

    {"[Tt]", F::Mood, v(Mood::Indicative), "indicative", "ind."},
    {"[Te]", F::Mood, v(Mood::Conditional), "conditional", "cond."},
    {"[Tk]", F::Mood, v(Mood::Imperative), "imperative", "imp."},
    {"[Tm]", F::Mood, v(Mood::Potential), "potential", "pot."},
    {"[Tn1]", F::Mood, v(Mood::AInfinitive), "first infinitive", "1st inf."},
    {"[Tn2]", F::Mood, v(Mood::EInfinitive), "second infinitive", "2nd inf."},
    {"[Tn3]", F::Mood, v(Mood::MaInfinitive), "third infinitive", "3rd inf."},
    {"[Tn4]", F::Mood, v(Mood::MinenInfinitive), "fourth infinitive", "4th inf."},
    {"[Tn5]", F::Mood, v(Mood::MainenInfinitive), "fifth infinitive", "5th inf."},

    {"[Rv]", F::Participle, v(Participle::PresentActive), "present active participle", "pres. act. ptcp."},
    {"[Ra]", F::Participle, v(Participle::PresentPassive), "present passive participle", "pres. pass. ptcp."},
    {"[Ru]", F::Participle, v(Participle::PastActive), "past active participle", "past act. ptcp."},
    {"[Rt]", F::Participle, v(Participle::PastPassive), "past passive participle", "past pass. ptcp."},
    {"[Rm]", F::Participle, v(Participle::Agent), "agent participle", "agent ptcp."},
    {"[Re]", F::Participle, v(Participle::Negative), "negative participle", "neg. ptcp."},

    {"", F::Comparison, v(Comparison::Positive), "positive", "pos."},
    {"[Cc]", F::Comparison, v(Comparison::Comparative), "comparative", "comp."},
    {"[Cs]", F::Comparison, v(Comparison::Superlative), "superlative", "superl."},

    {"[O1y]", F::Possessive, v(Possessive::FirstSingular), "with the possessive suffix of the first person singular",
     "1sg. poss."},
    {"[O2y]", F::Possessive, v(Possessive::SecondSingular), "with the possessive suffix of the second person singular",
     "2sg. poss."},
    {"[O1m]", F::Possessive, v(Possessive::FirstPlural), "with the possessive suffix of the first person plural",
     "1pl. poss."},
    {"[O2m]", F::Possessive, v(Possessive::SecondPlural), "with the possessive suffix of the second person plural",
     "2pl. poss."},
    {"[O3]", F::Possessive, v(Possessive::Third), "with the possessive suffix of the third person", "3 poss."},

    {"[Et]", F::Negative, v(Negative::Connegative), "connegative", "conneg."},
    {"[Ef]", F::Negative, v(Negative::NotConnegative), "", ""},
    {"[Eb]", F::Negative, v(Negative::Both), "connegative", "conneg."},

    {"[Fkin]", F::Clitic, CliticKin, "focus particle", "-kin"},
    {"[Fkaan]", F::Clitic, CliticKaan, "focus particle", "-kaan"},
    {"[Fko]", F::Clitic, CliticKo, "question particle", "-ko"},
    {"", F::Clitic, CliticHan, "emphatic particle", "-han"},
    {"", F::Clitic, CliticPa, "emphatic particle", "-pa"},
    {"", F::Clitic, CliticPas, "emphatic particle", "-pas"},

    {"[Bc]", F::CompoundBoundary, 0, "", ""},
    {"[Bh]", F::HyphenBoundary, 0, "", ""},
    {"[Bm]", F::MorphemeBoundary, 0, "", ""},
    {"[Xp]", F::LemmaGroup, 0, "", ""},
    {"[Xj]", F::SuffixGroup, 0, "", ""},
    {"[Xr]", F::StructureGroup, 0, "", ""},
    {"[Xs]", F::SourceGroup, 0, "", ""},
    {"[X]", F::GroupEnd, 0, "", ""},
    {"[Dg]", F::Derivation, 0, "", ""},
    {"[De]", F::Derivation, 0, "", ""},
    {"[Ica]", F::Information, 0, "", ""},
    {"[Icu]", F::Information, 0, "", ""},
    {"[Ion]", F::Information, 0, "", ""},
    {"[Ips]", F::Information, 0, "", ""},
    {"[Ipu]", F::Information, 0, "", ""},
    {"[Ira]", F::Information, 0, "", ""},
    {"[Irm]", F::Information, 0, "", ""},
    {"[Isf]", F::Information, 0, "", ""},
    {"[Ivj]", F::Information, 0, "", ""},
};

// The answer of both searches when no row matches. It has static storage like the table, so
// returning a reference to it is as good as returning one to a row.
constexpr TagMeaning kUnknown{};

// Both parts must match, because fields reuse the same bytes: [Bc] and [Bh] both store 0 and
// differ only in their field. Where rows share field and value, as [Lu] and [Lur] do for numerals,
// the earlier one answers, so their wording should stay the same.
const TagMeaning& meaning_of(TagField field, std::uint8_t value) {
    for (const TagMeaning& m : kTable)
        if (m.field == field && m.value == value) return m;
    return kUnknown;
}

}  // namespace

const TagMeaning& tag_meaning(std::string_view tag) {
    // Rows for values that no tag sets have an empty tag. Without this test an empty string would
    // match the first of them and come back as the active voice.
    if (tag.empty()) return kUnknown;
    // Compares the whole tag with its brackets, so "[Ln]" does not match the row of "[Lnl]", and a
    // tag without brackets finds nothing.
    for (const TagMeaning& m : kTable)
        if (m.tag == tag) return m;
    return kUnknown;
}

// Defines reading_word and reading_abbreviation for one enum, so the argument's type picks the
// field to search. An empty result can be a real answer: the row of Negative::NotConnegative has
// neither word nor abbreviation.
#define ORVELLO_READING(Type, Field)                                                                               \
    std::string_view reading_word(Type value) { return meaning_of(Field, static_cast<std::uint8_t>(value)).word; } \
    std::string_view reading_abbreviation(Type value) {                                                            \
        return meaning_of(Field, static_cast<std::uint8_t>(value)).abbreviation;                                   \
    }
// Type and field must belong together in each of these lines. The value is cast to a plain byte,
// so a wrong pair would still compile and give the words of another field. The passive is read
// through Voice, though its tag [P4] stands among the person tags.
ORVELLO_READING(WordClass, F::WordClass)
ORVELLO_READING(Case, F::Case)
ORVELLO_READING(Number, F::Number)
ORVELLO_READING(Person, F::Person)
ORVELLO_READING(Voice, F::Voice)
ORVELLO_READING(Tense, F::Tense)
ORVELLO_READING(Mood, F::Mood)
ORVELLO_READING(Participle, F::Participle)
ORVELLO_READING(Comparison, F::Comparison)
ORVELLO_READING(Possessive, F::Possessive)
ORVELLO_READING(Negative, F::Negative)
ORVELLO_READING(Clitic, F::Clitic)
#undef ORVELLO_READING

std::string reading_word(Person person, Number number) {
    // Calls the one-argument overload made by the macro above and copies its view into a string,
    // since the number is appended to it.
    std::string text(reading_word(person));
    // The number is added only after a person, so it never stands alone, and Number::None adds no
    // trailing space. Person::First with Number::Singular gives "first-person singular".
    if (!text.empty() && number != Number::None) (text += ' ') += reading_word(number);
    return text;
}

std::string reading_abbreviation(Person person, Number number) {
    std::string text(reading_abbreviation(person));
    // Joined without a space, so Person::First and Number::Plural give "1pl.". With no separator
    // to leave dangling, Number::None needs no test of its own: no row matches it, and the default
    // entry's abbreviation is what gets added.
    if (!text.empty()) text += reading_abbreviation(number);
    return text;
}

}  // namespace orvello
