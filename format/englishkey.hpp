#pragma once
// Keys of the English index: how an English translation becomes the text a
// user types to find it. The data build makes the keys with these functions
// and the program ranks and marks meanings with the same ones, so the two
// can never disagree about what a meaning carries.

#include <cstdint>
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

// The index also names, for an English word form or spelling, the keys it
// stands for: "files" for "file", "went" for "go", "color" for "colour".
// Each link is a key of its own, the form and the key joined behind a
// control character that no typed query holds, so links sort before every
// key and a prefix search for the form's record finds all of its links.
inline constexpr char english_link_mark = '\x01';
inline constexpr char english_link_separator = '\x02';
// A link's value: bit flags.
inline constexpr std::uint64_t english_link_form = 1;      // an inflected form of the key (WordNet)
inline constexpr std::uint64_t english_link_spelling = 2;  // the other spelling, British or American
inline constexpr std::uint64_t english_link_own_word = 4;  // the form is also a word of its own ("glasses")
// The parts of speech the form is one of the key's forms in ("opened": verb).
inline constexpr std::uint64_t english_link_noun = 8;
inline constexpr std::uint64_t english_link_verb = 16;
inline constexpr std::uint64_t english_link_adjective = 32;
inline constexpr std::uint64_t english_link_adverb = 64;
inline constexpr std::uint64_t english_link_parts_of_speech =
    english_link_noun | english_link_verb | english_link_adjective | english_link_adverb;

// A key's value holds, in bits 32 to 63, how often the word is a noun, a
// verb, an adjective and an adverb: a share of 255 in each byte, from the
// lowest; all 0 when unknown.
inline constexpr unsigned english_share_shift = 32;

// The record of a form's links: every link key of `form` begins with it.
std::string english_link_prefix(std::string_view form);
std::string english_link_key(std::string_view form, std::string_view key);

// The query as the index is searched with it: folded like the keys. Leading
// spaces are dropped; everything else stays, since the user may be halfway
// through a word with punctuation in it.
std::string english_query(std::string_view typed);

}  // namespace orvello
