/*
 * Turns the enum values of an analysis into fixed English words by using each value as an index
 * into a table. Each word_of overload hands its own table to one shared lookup, and pos_name_of
 * does the same with plain names. The tables follow the numeric order of the enums, so a value
 * added or moved there needs the same change here. What is returned are views of string literals,
 * so callers may keep them for as long as they like.
 */
#include "core/readingwords.hpp"

#include <array>
#include <cstddef>

namespace orvello {

namespace {

// The cast makes the enum value an index, and a value past the table's end gives an empty word
// instead of a read out of bounds. A negative value would become a huge index and end the same
// way.
template <class E, std::size_t N>
ReadingWord pick(const std::array<ReadingWord, N>& table, E value) {
    const auto i = static_cast<std::size_t>(value);
    return i < N ? table[i] : ReadingWord{};
}

// Value 6 gives "inessive" and "iness.", as the empty first entry takes index 0. A list with too
// few entries still compiles and leaves the tail empty, so the size alone does not prove that the
// table is complete.
constexpr std::array<ReadingWord, 17> case_words{{
    {},
    {"nominative", "nom."},
    {"genitive", "gen."},
    {"partitive", "part."},
    {"essive", "ess."},
    {"translative", "transl."},
    {"inessive", "iness."},
    {"elative", "elat."},
    {"illative", "ill."},
    {"adessive", "adess."},
    {"ablative", "abl."},
    {"allative", "all."},
    {"abessive", "abess."},
    {"comitative", "com."},
    {"instructive", "instr."},
    {"-sti adverb", "-sti adv."},
    {"accusative", "acc."},
}};

constexpr std::array<ReadingWord, 3> number_words{{{}, {"singular", "sg."}, {"plural", "pl."}}};

constexpr std::array<ReadingWord, 10> mood_words{{
    {},
    {"indicative", "ind."},
    {"conditional", "cond."},
    {"imperative", "impv."},
    {"potential", "pot."},
    {"A-infinitive", "A-inf."},
    {"E-infinitive", "E-inf."},
    {"MA-infinitive", "MA-inf."},
    {"MINEN-infinitive", "MINEN-inf."},
    {"MAINEN-infinitive", "MAINEN-inf."},
}};

constexpr std::array<ReadingWord, 3> tense_words{{{}, {"present", "pres."}, {"past", "past"}}};

constexpr std::array<ReadingWord, 7> participle_words{{
    {},
    {"present active participle", "pres. act. part."},
    {"present passive participle", "pres. pass. part."},
    {"past active participle", "past act. part."},
    {"past passive participle", "past pass. part."},
    {"agent participle", "agent part."},
    {"negative participle", "neg. part."},
}};

constexpr std::array<ReadingWord, 4> comparison_words{
    {{}, {"positive", "pos."}, {"comparative", "comp."}, {"superlative", "superl."}}};

// The full text is a phrase to set after other words, and the third person has one entry for both
// numbers.
constexpr std::array<ReadingWord, 6> possessive_words{{
    {},
    {"of the first person singular", "1sg."},
    {"of the second person singular", "2sg."},
    {"of the first person plural", "1pl."},
    {"of the second person plural", "2pl."},
    {"of the third person", "3p."},
}};

// The dictionary's own part-of-speech names, so that a form section looks
// like the sections beside it.
constexpr std::array<std::string_view, 18> pos_names{
    "",     "noun", "adj",     "noun/adj", "verb", "adv",  "intj", "name", "name",
    "name", "name", "abbrev",  "num",      "pron", "conj", "postp", "verb", "prefix",
};

}  // namespace

ReadingWord word_of(Case c) { return pick(case_words, c); }
ReadingWord word_of(Number n) { return pick(number_words, n); }
ReadingWord word_of(Mood m) { return pick(mood_words, m); }
ReadingWord word_of(Tense t) { return pick(tense_words, t); }
ReadingWord word_of(Participle p) { return pick(participle_words, p); }
ReadingWord word_of(Comparison c) { return pick(comparison_words, c); }
ReadingWord word_of(Possessive p) { return pick(possessive_words, p); }

// Several classes share a name (7 to 10 are all "name", 4 and 16 both "verb"), so the class cannot
// be recovered from the result.
std::string_view pos_name_of(WordClass c) {
    const auto i = static_cast<std::size_t>(c);
    return i < pos_names.size() ? pos_names[i] : std::string_view{};
}

}  // namespace orvello
