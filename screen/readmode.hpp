#pragma once
// The reading mode over the whole state: the selected word of the text is
// looked up exactly as if it had been typed, links of its entry can be
// followed, and Esc comes back to the word.

#include <cstdint>
#include <string>
#include <variant>

#include "screen/state.hpp"

namespace orvello {

enum class TextMove : std::uint8_t { Next, Previous, Up, Down, PageUp, PageDown, First, Last };

struct MoveInText {
    TextMove move;
};
struct SelectTextAt {
    std::uint16_t column;
    std::uint16_t row;
};  // in the text pane's inner area
struct ScrollText {
    std::int64_t lines;
};
struct StartTextSearch {};
struct EditTextSearch {
    std::string text;
};
struct FinishTextSearch {
    bool run;
};  // Enter runs it, Esc drops it
struct RepeatTextSearch {
    int direction;
};
struct CollectWord {};
struct UncollectWord {};
struct FocusText {};
struct FocusEntry {};
// The entry's link `index` (on entry line `line`) picked, the entry scrolled to show it in `rows` rows.
struct PickEntryLink {
    std::size_t index;
    std::size_t line;
    std::uint16_t rows;
};
struct FollowLink {
    std::string target;
};
// Esc: from a followed link back to the word, from the entry to the text.
struct BackToText {};

using ReadAction = std::variant<MoveInText, SelectTextAt, ScrollText, StartTextSearch, EditTextSearch, FinishTextSearch,
                                RepeatTextSearch, CollectWord, UncollectWord, FocusText, FocusEntry, PickEntryLink,
                                FollowLink, BackToText>;

// Opens the text: the first word selected and looked up from Finnish.
void start_reading(AppState& state, ReadText text);

void apply_reading(AppState& state, const ReadAction& action);

// The entry of the selected word, as if it had been typed (when it is not shown already).
void show_selected_word(AppState& state);

}  // namespace orvello
