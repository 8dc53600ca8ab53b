#pragma once
// Keys of the English index: how an English translation becomes the text a
// user types to find it. The data build makes the keys with these functions
// and the program ranks and marks meanings with the same ones, so the two
// can never disagree about what a meaning carries.

#include <string>
#include <string_view>
#include <vector>

namespace orvello {

// Lower case for the scripts English translations use (ASCII, Latin-1,
// Latin Extended-A, Greek, Cyrillic); other characters are kept as they are.
std::string fold_case(std::string_view text);

// The part-of-speech name of verb sections.
inline constexpr std::string_view verb_section = "verb";

// The keys one translation item is found under, the first being the item
// itself: lower-cased, surrounding space and punctuation off. Further keys:
// "to run" also as "run"; in a verb section "run" also as "to run", since a
// user may ask for either; and an item with a qualifier in parentheses at
// its start or end ("run (fast)", "(intransitive) run") also without it.
// No empty keys, no repeats.
std::vector<std::string> english_keys(std::string_view item, bool verb = false);

// The query as the index is searched with it: folded like the keys. Leading
// spaces are dropped; everything else stays, since the user may be halfway
// through a word with punctuation in it.
std::string english_query(std::string_view typed);

}  // namespace orvello
