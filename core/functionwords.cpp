/*
 * Answers whether a word is on a fixed list of Finnish function words by comparing it with the
 * lemmas one after another. Only the lemma decides; the reason texts explain each choice to a
 * reader of the table.
 */
#include "core/functionwords.hpp"

#include <algorithm>

namespace orvello {

namespace {

// The order has no effect on the answer, so a new row can go anywhere. Rows hold base words, not
// inflected forms: "jonka" is not found, and its caller has to ask with "joka". The plurals "ne",
// "nuo" and "nämä" have rows of their own because a row for "se", "tuo" or "tämä" does not match
// them.
constexpr FunctionWord kFunctionWords[] = {
    {"eli", "conjunction 'or, that is', introduces a synonym in definitions"},
    {"ellei", "conjunction 'unless' (että + negation verb)"},
    {"ettei", "conjunction 'that not, lest' (että + negation verb)"},
    {"että", "conjunction 'that', the commonest subordinator"},
    {"ei", "the negation verb; its forms en, et, emme, eivät are in every negative clause"},
    {"eikä", "conjunction 'and not, nor'"},
    {"eräs", "'a, a certain', opens the bird and plant templates (\"eräs lintulaji tai sen yksilö\")"},
    {"he", "personal pronoun 'they' (of people)"},
    {"hän", "personal pronoun 'he, she'"},
    {"ja", "conjunction 'and', the commonest word of definitions"},
    {"joka", "relative pronoun 'who, which' (jonka, jota, jossa, jotka ...)"},
    {"jollei", "conjunction 'unless' (jos + negation verb)"},
    {"jos", "conjunction 'if'"},
    {"joten", "conjunction 'so, therefore'"},
    {"jotta", "conjunction 'so that'"},
    {"jottei", "conjunction 'so that not' (jotta + negation verb)"},
    {"koska", "conjunction 'because, when'"},
    {"kuin", "conjunction 'than, as, like', in every comparison"},
    {"kun", "conjunction 'when, as'"},
    {"kunnes", "conjunction 'until'"},
    {"me", "personal pronoun 'we'"},
    {"mikä", "relative and interrogative pronoun 'which, what' (minkä, mitä, missä ...)"},
    {"minä", "personal pronoun 'I'"},
    {"mutta", "conjunction 'but'"},
    {"ne", "demonstrative pronoun 'they, those' (plural of se)"},
    {"nuo", "demonstrative pronoun 'those' (plural of tuo)"},
    {"nämä", "demonstrative pronoun 'these' (plural of tämä)"},
    {"olla", "the verb 'to be', auxiliary of every perfect tense and the copula"},
    {"se", "demonstrative and personal pronoun 'it, that' (sen, sitä, siinä ... \"tai sen yksilö\")"},
    {"sekä", "conjunction 'and, as well as'"},
    {"sinä", "personal pronoun 'you' (singular)"},
    {"tai", "conjunction 'or', in nearly every list of alternatives"},
    {"te", "personal pronoun 'you' (plural)"},
    {"tuo", "demonstrative pronoun 'that'"},
    {"tämä", "demonstrative pronoun 'this'"},
    {"vaan", "conjunction 'but (rather)', after a negation"},
    {"vai", "conjunction 'or', in questions"},
    {"vaikka", "conjunction 'although, even if'"},
};

}  // namespace

// The comparison is exact, byte for byte: "Ja" or "ja " is not found although "ja" is, and an
// empty lemma gives false. Letters such as "ä" must be encoded as they are in the table.
bool is_function_word(std::string_view lemma) {
    return std::any_of(std::begin(kFunctionWords), std::end(kFunctionWords),
                       [&](const FunctionWord& w) { return w.lemma == lemma; });
}

}  // namespace orvello
