#pragma once
// The shape of one meaning text: which of its words are English and which are
// Finnish. The data build writes it, the engine reads it back to decide which
// words it looks up, and anything that needs the English translations of a
// meaning takes them from here. A meaning reads
//
//     TRANSLATIONS [NOTE • NOTE] — DEFINITION • DEFINITION
//
//   TRANSLATIONS  English translations, separated by ", ". An item that holds
//                 ", " itself (a saying) is quoted: “easy come, easy go”.
//   [NOTES]       optional, English: which sense of the English word is meant
//                 (the glosses of a sense found by inverting the
//                 English–Finnish dictionary), separated by " • ".
//   — DEFINITIONS optional, Finnish: the definitions of the Finnish–English
//                 dictionary, separated by " • ".
//
// e.g. "house, home — yleensä ihmisten asumista varten tehty asuinrakennus"
// and "account for [to constitute in amount or portion]". Either part may
// stand alone: "[inessive singular of talo]", "— (kieliopissa) sijamuoto".
//
// compose_meaning makes sure no part holds another part's separator, so
// split_meaning never guesses: the first " — " (or a leading "— ") starts
// the Finnish part, and a " [" before it opens the notes.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace orvello {

inline constexpr std::string_view kItemSeparator = ", ";
inline constexpr std::string_view kNotesOpen = "[";
inline constexpr std::string_view kNotesClose = "]";
inline constexpr std::string_view kFinnishSeparator = " — ";
inline constexpr std::string_view kPartSeparator = " • ";

// One item, note or definition; `start` is its byte offset in the whole
// meaning text, so ranges found inside it map back onto the meaning.
struct MeaningPart {
    std::string_view text;
    std::size_t start = 0;
    bool operator==(const MeaningPart&) const = default;
};

struct MeaningParts {
    std::vector<MeaningPart> translations;  // English, quotes of a quoted item excluded
    std::vector<MeaningPart> notes;         // English
    std::vector<MeaningPart> definitions;   // Finnish
};

MeaningParts split_meaning(std::string_view meaning);

// The Finnish definitions only: the text in which the engine looks for words
// that have entries of their own.
std::vector<MeaningPart> finnish_parts(std::string_view meaning);

struct MeaningText {
    std::vector<std::string> translations;
    std::vector<std::string> notes;
    std::vector<std::string> definitions;
};

// Empty items are left out. Separators that would be misread inside a part
// are replaced: brackets become parentheses, " — " an en dash, " • " "; ".
std::string compose_meaning(const MeaningText& parts);

}  // namespace orvello
