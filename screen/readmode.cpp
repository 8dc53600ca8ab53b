/*
 * Carries out the reading mode's actions on the open text's reader and on the dictionary lookup
 * beside it. apply_reading picks a branch by the action's type; the branches that settle on a word
 * of the text end in back_to_text, which focuses the text, stops following a link and calls
 * show_selected_word. That writes the word into the shared query and runs refresh, so a word of
 * the text gets the same lookup as a typed one. Following a link puts its target in the query
 * instead, and `following` records that the entry is no longer the selected word's.
 */
#include "screen/readmode.hpp"

#include <algorithm>
#include <type_traits>

namespace orvello {

namespace {

bool move(Reader& r, TextMove m) {
    switch (m) {
        case TextMove::Next: return select_next(r);
        case TextMove::Previous: return select_previous(r);
        case TextMove::Up: return select_vertical(r, -1);
        case TextMove::Down: return select_vertical(r, +1);
        case TextMove::PageUp: return select_page(r, -1);
        case TextMove::PageDown: return select_page(r, +1);
        case TextMove::First: return select_first(r);
        case TextMove::Last: return select_last(r);
    }
    return false;
}

void search(Reader& r, std::string_view pattern, int direction) {
    if (pattern.empty()) return;
    // A failed search only leaves a notice; the callers return to the selected word either way.
    if (!search_text(r, pattern, direction)) r.notice = "not found: " + std::string(pattern);
}

// Back to the selected word with the focus on the text.
void back_to_text(AppState& state) {
    // Needs an open reader; apply_reading has checked for one.
    Reader& r = *state.reader;
    r.focus = ReadFocus::Text;
    r.following = false;
    show_selected_word(state);
}

}  // namespace

void start_reading(AppState& state, ReadText text) {
    state.reader.emplace(make_reader(std::move(text)));
    // The direction is set before the lookup, because refresh searches by it.
    state.direction = Direction::FinnishToEnglish;
    show_selected_word(state);
}

void show_selected_word(AppState& state) {
    const Reader& r = *state.reader;
    if (!r.selected) return;
    const std::string_view word = word_text(r, *r.selected);
    // refresh puts the selection back on the first row, so the word already in the query is not
    // looked up again.
    if (state.query == word && !r.following) return;
    state.query = std::string(word);
    state.fullscreen = false;
    refresh(state);
}

void apply_reading(AppState& state, const ReadAction& action) {
    if (!state.reader) return;
    // Raised before any refresh below, which stamps the lists with this number; caches kept per
    // list, such as the row readings, compare it.
    ++state.generation;
    Reader& r = *state.reader;
    r.layout.forget_some();
    std::visit(
        [&](const auto& a) {
            using A = std::decay_t<decltype(a)>;
            if constexpr (std::is_same_v<A, MoveInText>) {
                r.focus = ReadFocus::Text;
                // A move that changes nothing, say Next on the last word, still returns from a
                // followed link.
                if (move(r, a.move) || r.following) back_to_text(state);
            } else if constexpr (std::is_same_v<A, SelectTextAt>) {
                select_at(r, a.column, a.row);
                back_to_text(state);
            } else if constexpr (std::is_same_v<A, ScrollText>) {
                scroll_text(r, a.lines);
                // While a link is followed, scrolling the text leaves the link's entry on screen.
                if (!r.following) show_selected_word(state);
            } else if constexpr (std::is_same_v<A, StartTextSearch>) {
                r.search_input = std::string{};
            } else if constexpr (std::is_same_v<A, EditTextSearch>) {
                if (r.search_input) r.search_input = a.text;
            } else if constexpr (std::is_same_v<A, FinishTextSearch>) {
                if (!r.search_input) return;
                std::string pattern = std::move(*r.search_input);
                // The input closes whether the search runs or is dropped; an empty pattern leaves
                // the last search in place for repeating.
                r.search_input.reset();
                if (!a.run || pattern.empty()) return;
                r.search = std::move(pattern);
                search(r, r.search, +1);
                back_to_text(state);
            } else if constexpr (std::is_same_v<A, RepeatTextSearch>) {
                if (r.search.empty()) {
                    r.notice = "no search yet: / starts one";
                    return;
                }
                search(r, r.search, a.direction);
                back_to_text(state);
            } else if constexpr (std::is_same_v<A, CollectWord>) {
                collect_selected(r);
            } else if constexpr (std::is_same_v<A, UncollectWord>) {
                uncollect_selected(r);
            } else if constexpr (std::is_same_v<A, FocusText>) {
                r.focus = ReadFocus::Text;
            } else if constexpr (std::is_same_v<A, FocusEntry>) {
                r.focus = ReadFocus::Entry;
                r.entry_link = 0;
            } else if constexpr (std::is_same_v<A, PickEntryLink>) {
                r.entry_link = a.index;
                const std::size_t rows = std::max<std::uint16_t>(a.rows, 1);
                if (a.line < state.entry_scroll)
                    state.entry_scroll = static_cast<std::uint16_t>(a.line);
                else if (a.line >= state.entry_scroll + rows)
                    state.entry_scroll = static_cast<std::uint16_t>(a.line - rows + 1);
            } else if constexpr (std::is_same_v<A, FollowLink>) {
                r.following = true;
                r.focus = ReadFocus::Entry;
                r.entry_link = 0;
                state.query = a.target;
                state.fullscreen = false;
                refresh(state);
            } else if constexpr (std::is_same_v<A, BackToText>) {
                back_to_text(state);
            }
        },
        action);
}

}  // namespace orvello
