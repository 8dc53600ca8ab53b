/*
 * Applies the user's actions to the shared AppState: edits of the query, moves of selection and
 * focus, scrolling and the overlay's documents. apply first settles a postponed lookup unless the
 * action edits the query, raises the generation, then hands over to apply_legal while an overlay
 * is open and to apply_normal otherwise. A new query or direction goes through refresh, which
 * fills the lists, resets the selections and then calls update_translations and update_entry in
 * that order, since the entry is chosen from the lists. accept_match is the exception: it empties
 * the query and the lists itself, to keep the last entry as the previous one.
 */
#include "screen/state.hpp"

#include <algorithm>
#include <type_traits>
#include <utility>

#include "format/utf8.hpp"
#include "screen/layoutconfig.hpp"

namespace orvello {

namespace {

// x moved by d without wrapping, held within 0 and 65535.
std::uint16_t moved(std::uint16_t x, std::int64_t d) {
    if (d >= 0) {
        const auto up = static_cast<std::uint64_t>(d);
        // Compared with the room left before adding, so the sum cannot overflow: from 65530 a step
        // of 10 meets a room of 5 and gives 65535.
        return up >= std::uint64_t{65535u} - x ? std::uint16_t{65535} : static_cast<std::uint16_t>(x + up);
    }
    // -(d + 1) + 1 stays representable for the most negative d.
    const std::uint64_t down = static_cast<std::uint64_t>(-(d + 1)) + 1;
    // From 3 a step of -5 gives 0.
    return down >= x ? std::uint16_t{0} : static_cast<std::uint16_t>(x - down);
}

// A selection stepped by d, held within the list's rows (len > 0).
std::size_t stepped(std::size_t selection, std::int64_t d, std::size_t len) {
    const std::size_t last = len - 1;
    if (d >= 0) {
        const auto up = static_cast<std::uint64_t>(d);
        // A selection beyond the list counts as its last row. In 5 rows, row 3 moved by 4 has one
        // row left and stops at row 4.
        return up >= last - std::min(selection, last) ? last : selection + up;
    }
    const std::uint64_t down = static_cast<std::uint64_t>(-(d + 1)) + 1;
    // The outer min brings a selection from beyond the list back into it: row 9 of 5 rows moved by
    // -1 lands on row 4.
    return down >= selection ? 0 : std::min(selection - down, last);
}

// Surrogates, 0xD800 to 0xDFFF, are not scalar values and have no valid UTF-8 form.
bool is_scalar_value(char32_t c) { return c <= 0x10FFFF && !(c >= 0xD800 && c <= 0xDFFF); }

void leave_fullscreen(AppState& state) {
    // The scroll goes back to the top only when the full screen is really left; otherwise the
    // reader's place in the entry stays.
    if (state.fullscreen) {
        state.fullscreen = false;
        state.entry_scroll = 0;
    }
}

// The input point where it may stand: within the query, at a character's start, else at its end.
void hold_cursor_in_query(AppState& state) {
    const std::string& q = state.query;
    // A byte of the form 10xxxxxx continues a character. In "äiti" the offset 1 is inside the
    // two-byte ä, so the input point moves to the end, 5.
    if (state.cursor > q.size() ||
        (state.cursor < q.size() && (static_cast<unsigned char>(q[state.cursor]) & 0xC0) == 0x80))
        state.cursor = q.size();
}

// The query replaced, then searched, with the input point at `cursor` (a
// character's start) or at its end.
void edit_query(AppState& state, std::string text, std::optional<std::size_t> cursor = std::nullopt) {
    leave_fullscreen(state);
    state.query = std::move(text);
    // Set before refresh, so the input point is right even when the lookup is postponed.
    state.cursor = cursor.value_or(state.query.size());
    hold_cursor_in_query(state);
    refresh(state);
}

// The input point `step` characters on, held within the query.
std::size_t cursor_moved(std::string_view query, std::size_t cursor, std::int64_t step) {
    // `step` counts characters while `cursor` counts bytes, so each round moves by a whole
    // character. Only one of the two loops runs, by the sign of the step. The query must be valid
    // UTF-8, as the decoded character is used without a check.
    for (; step > 0 && cursor < query.size(); --step) cursor += decode_at(query, cursor)->length;
    for (; step < 0 && cursor > 0; ++step) cursor = last_char_offset(query.substr(0, cursor));
    return cursor;
}

bool from_english(const AppState& state) { return state.direction == Direction::EnglishToFinnish; }

// Full screen is left as it is, unlike in edit_query.
void look_up_finnish(AppState& state, std::string word) {
    state.direction = Direction::FinnishToEnglish;
    state.query = std::move(word);
    state.cursor = state.query.size();
    refresh(state);
}

// The entry on screen becomes the previous one and the query starts afresh. refresh is not used
// here because it would drop the previous entry just kept; the next lookup does that.
void accept_match(AppState& state) {
    // With no entry on screen, an earlier previous one stays. The moves come before the lookup
    // result is replaced below, since the entry goes with it.
    if (state.current_entry) {
        state.previous_headword = std::move(state.current_headword);
        state.previous_entry = std::move(state.current_entry);
        state.previous_expansions = std::move(state.current_expansions);
        state.previous_readings_only = state.current_readings_only;
    }
    state.query.clear();
    state.cursor = 0;
    // The lists and the entry go with the query; this is from Finnish, so no translations are lost.
    static_cast<LookupResult&>(state) = LookupResult{};
    // The lists changed without refresh, so their generation is stamped here; otherwise readings
    // cached for the old rows would pass as current.
    state.lists_generation = state.generation;
    state.selected_match = 0;
    state.entry_scroll = 0;
    state.selected_lower_row = 0;
    state.focus = Focus::Matches;
}

// Needs `overlay_doc` to be set. An action without a branch here does nothing, so typing under an
// overlay leaves the query alone.
void apply_legal(AppState& state, const Action& action) {
    std::visit(
        [&](const auto& a) {
            using A = std::decay_t<decltype(a)>;
            if constexpr (std::is_same_v<A, MoveSelection> || std::is_same_v<A, Scroll>) {
                // Held only to the range of the type; the document's length plays no part here.
                state.overlay_scroll = moved(state.overlay_scroll, a.step);
            } else if constexpr (std::is_same_v<A, SwitchFocus>) {
                const OverlayDoc next =
                    a.back ? previous_document(*state.overlay_doc) : next_document(*state.overlay_doc);
                // Compared before the assignment below: a step that stays on the same document
                // keeps its scroll position.
                if (next != *state.overlay_doc) state.overlay_scroll = 0;
                state.overlay_doc = next;
            } else if constexpr (std::is_same_v<A, ToggleOverlay>) {
                // From the help, whose title names the key, it opens the legal documents.
                if (state.overlay_doc == OverlayDoc::Help) {
                    state.overlay_doc = OverlayDoc::License;
                    state.overlay_scroll = 0;
                } else {
                    state.overlay_doc.reset();
                }
            } else if constexpr (std::is_same_v<A, CloseOverlay>) {
                state.overlay_doc.reset();
            } else if constexpr (std::is_same_v<A, ToggleHelp>) {
                if (state.overlay_doc == OverlayDoc::Help) {
                    state.overlay_doc.reset();
                } else {
                    state.overlay_doc = OverlayDoc::Help;
                    state.overlay_scroll = 0;
                }
            }
        },
        action);
}

// Runs with no overlay open. apply has settled the lists, except for the four actions that edit
// the query, so the other branches may use row numbers. A return inside the lambda ends the whole
// action.
void apply_normal(AppState& state, const Action& action) {
    std::visit(
        [&](const auto& a) {
            using A = std::decay_t<decltype(a)>;
            if constexpr (std::is_same_v<A, InsertChar>) {
                // A non-character would make the query invalid UTF-8; it is not text the user can type.
                if (!is_scalar_value(a.ch)) return;
                std::string typed;
                append_utf8(typed, a.ch);
                std::string text = state.query;
                text.insert(state.cursor, typed);
                // The input point moves on by the bytes typed: an ä put in at 1 leaves it at 3.
                edit_query(state, std::move(text), state.cursor + typed.size());
            } else if constexpr (std::is_same_v<A, Backspace>) {
                // One character back, not one byte: at the end of "yö" the cursor is 3 and `from`
                // is 1, so both bytes of ö go.
                const std::size_t from = cursor_moved(state.query, state.cursor, -1);
                edit_query(state, std::string(state.query).erase(from, state.cursor - from), from);
            } else if constexpr (std::is_same_v<A, DeleteChar>) {
                const std::size_t to = cursor_moved(state.query, state.cursor, +1);
                // Nothing follows the input point, so the lookup, the selection and the full
                // screen stay as they are.
                if (to == state.cursor) return;
                edit_query(state, std::string(state.query).erase(state.cursor, to - state.cursor), state.cursor);
            } else if constexpr (std::is_same_v<A, MoveCursor>) {
                state.cursor = cursor_moved(state.query, state.cursor, a.step);
            } else if constexpr (std::is_same_v<A, MoveSelection>) {
                // In full screen the lists are hidden, so the same keys scroll the entry.
                if (state.fullscreen) {
                    state.entry_scroll = moved(state.entry_scroll, a.step);
                    return;
                }
                const bool on_matches = state.focus == Focus::Matches;
                const std::size_t len = on_matches ? state.matches.size() : lower_list_size(state);
                // stepped needs at least one row.
                if (len == 0) return;
                // A reference, so that the step is written back to the list that has the focus.
                std::size_t& selection = on_matches ? state.selected_match : state.selected_lower_row;
                selection = stepped(selection, a.step, len);
                // From English the lower list belongs to the selected match, so it is renewed
                // before the entry is chosen.
                if (on_matches) update_translations(state);
                update_entry(state);
            } else if constexpr (std::is_same_v<A, Scroll>) {
                state.entry_scroll = moved(state.entry_scroll, a.step);
            } else if constexpr (std::is_same_v<A, Accept>) {
                // In full screen the first Accept only brings the lists back; nothing is looked up
                // or accepted.
                if (state.fullscreen) {
                    leave_fullscreen(state);
                } else if (from_english(state)) {
                    // The Finnish word on screen, looked up from Finnish.
                    if (std::optional<std::string> word = chosen_word(*state.data, state, request_of(state)))
                        look_up_finnish(state, std::move(*word));
                } else if (state.focus == Focus::Inflections) {
                    // The lower list can have the focus while empty, as set_focus allows when
                    // nothing is searched.
                    if (state.selected_lower_row < state.inflections.size()) {
                        state.query = state.inflections[state.selected_lower_row].base;
                        state.cursor = state.query.size();
                        refresh(state);
                    }
                } else {
                    accept_match(state);
                }
            } else if constexpr (std::is_same_v<A, SwitchFocus>) {
                // In full-screen the lists are hidden: Tab brings them back.
                if (state.fullscreen)
                    leave_fullscreen(state);
                else
                    set_focus(state, state.focus == Focus::Inflections ? Focus::Matches : Focus::Inflections);
            } else if constexpr (std::is_same_v<A, FocusList>) {
                set_focus(state, a.focus);
            } else if constexpr (std::is_same_v<A, ToggleFullscreen>) {
                state.fullscreen = !state.fullscreen;
                // Entering and leaving both start at the top of the entry.
                state.entry_scroll = 0;
            } else if constexpr (std::is_same_v<A, SelectMatch>) {
                // A row that does not exist selects nothing; taking it would leave
                // the selection outside the list.
                if (a.index >= state.matches.size()) return;
                state.selected_match = a.index;
                // Selection and focus are set before the updates, which read both through
                // request_of.
                state.focus = Focus::Matches;
                update_translations(state);
                update_entry(state);
            } else if constexpr (std::is_same_v<A, SelectInflection>) {
                // The bound is that of the lower list for the direction in force, not of the
                // inflections alone.
                if (a.index >= lower_list_size(state)) return;
                state.selected_lower_row = a.index;
                state.focus = Focus::Inflections;
                update_entry(state);
            } else if constexpr (std::is_same_v<A, SetQuery>) {
                state.query = a.text;
                state.cursor = state.query.size();
                refresh(state);
            } else if constexpr (std::is_same_v<A, EditQuery>) {
                // Invalid UTF-8 is refused whole, because moving the input point relies on
                // decoding the query. A cursor inside a character is accepted and goes to the end.
                if (!is_valid_utf8(a.text)) return;
                edit_query(state, a.text, a.cursor);
            } else if constexpr (std::is_same_v<A, ToggleOverlay>) {
                state.overlay_doc = OverlayDoc::License;
                state.overlay_scroll = 0;
            } else if constexpr (std::is_same_v<A, ToggleHelp>) {
                state.overlay_doc = OverlayDoc::Help;
                state.overlay_scroll = 0;
            } else if constexpr (std::is_same_v<A, CloseOverlay>) {
                // Esc outside the overlay quits; that is decided before an action is made.
            } else if constexpr (std::is_same_v<A, LookUpFinnish>) {
                look_up_finnish(state, a.word);
            } else if constexpr (std::is_same_v<A, SwitchDirection>) {
                leave_fullscreen(state);
                // The query is kept and searched again the other way.
                state.direction = flipped(state.direction);
                refresh(state);
            }
        },
        action);
}

}  // namespace

// No lookup is run here: the lists stay empty until the first refresh. The data must not be null,
// since refresh dereferences it.
AppState::AppState(std::shared_ptr<const DataSets> data_, const LayoutConfig& layout)
    : data(std::move(data_)),
      left_pct(hold_pct(layout.left_pct)),
      matches_pct(hold_pct(layout.matches_pct)),
      direction(layout.direction) {}

void apply(AppState& state, const Action& action) {
    // These four replace the query, so finishing a postponed lookup for the old one would be
    // wasted. With refreshes held, three typed letters ask for three lookups, and settle then runs
    // one.
    const bool edits_query = std::holds_alternative<InsertChar>(action) || std::holds_alternative<Backspace>(action) ||
                             std::holds_alternative<EditQuery>(action) || std::holds_alternative<SetQuery>(action);
    // Every other action reads the lists, which must be those of the query.
    if (!edits_query) settle(state);
    // Raised after settling and before the action, so lists that the action fills carry a newer
    // number than the settled ones.
    ++state.generation;
    state.first_screen = false;
    // The query may have been set without its input point (the reading mode sets words).
    hold_cursor_in_query(state);
    // Decided by the state before the action: the key that opens an overlay is handled by
    // apply_normal, the one that closes it by apply_legal.
    if (state.overlay_doc)
        apply_legal(state, action);
    else
        apply_normal(state, action);
}

void settle(AppState& state) {
    if (!state.refresh_waiting) return;
    // The hold is lifted for this one call, as refresh would otherwise only mark itself waiting
    // again, and is then put back as it was.
    const bool hold = state.hold_refresh;
    state.hold_refresh = false;
    refresh(state);
    state.hold_refresh = hold;
}

void refresh(AppState& state) {
    // A held refresh leaves the old lists beside the new query until settle runs, so whoever reads
    // the lists must settle first.
    if (state.hold_refresh) {
        state.refresh_waiting = true;
        return;
    }
    state.refresh_waiting = false;
    // The state is passed as the place for the result too, so the lists are filled into it
    // directly.
    find_lists(*state.data, state.query, state.direction, state);
    state.lists_generation = state.generation;
    // Row numbers of the old lists mean nothing in the new ones.
    state.selected_match = 0;
    state.selected_lower_row = 0;
    state.focus = Focus::Matches;
    // The previous entry lasts only until the next lookup.
    state.previous_headword.reset();
    state.previous_entry.reset();
    state.previous_expansions.clear();
    // Comes before the two steps below: `no_results` counts the lower list, and the entry may be
    // chosen from it.
    update_translations(state);
    // An empty query finds nothing either, but does not count as a failed search.
    state.no_results = !state.query.empty() && state.matches.empty() && lower_list_size(state) == 0;
    update_entry(state);
}

// The shown entry's content is built again only when the word or the way it
// is shown changed: moving the selection back and forth, or a keystroke that
// leaves the selected word as it was, reuses it.
void update_entry(AppState& state) {
    const DataSets& data = *state.data;
    const LookupRequest request = request_of(state);
    std::optional<std::string> word = chosen_word(data, state, request);
    if (!word) {
        clear_shown(state);
        return;
    }
    // Worked out before show_word, which takes the word by move and may replace the headword
    // compared here.
    const bool changed = !state.current_headword || *state.current_headword != *word;
    std::optional<Entry> entry = lookup_entry(data.dictionary, *word);
    // A word shown as a form is rebuilt when it is another word, when nothing is shown, or when it
    // was last shown as a headword. A headword is rebuilt in the mirrored cases and also when the
    // dictionary has no entry for it. So the same word going from form to headword is built again,
    // though `changed` is false.
    const bool stale = shows_as_form(state, *word) ? changed || !state.current_entry || !state.current_is_form
                                                   : !entry || changed || !state.current_entry || state.current_is_form;
    if (stale) show_word(data, state, std::move(*word), std::move(entry));
    // The same word keeps its scroll position, even when its content was rebuilt.
    if (changed) state.entry_scroll = 0;
    // Renewed even when the entry is reused, since the marks depend on the request and not on the
    // word alone.
    state.current_marked = marked_meanings(data, state, request);
}

void set_focus(AppState& state, Focus focus) {
    if (focus == state.focus) return;
    // An empty list takes the focus only while nothing is searched, when no entry is lost by it.
    if (focus == Focus::Inflections && lower_list_size(state) == 0 && !state.query.empty()) return;
    // Set before update_entry, because the focus decides which list the entry is chosen from.
    state.focus = focus;
    update_entry(state);
}

std::size_t lower_list_size(const AppState& state) { return lower_list_size(state, state.direction); }

void update_translations(AppState& state) {
    if (!from_english(state)) return;
    // The translations are about to be replaced, so the row chosen among the old ones is given up.
    state.selected_lower_row = 0;
    state.translations = translations_of_match(*state.data, state, state.direction, state.selected_match);
}

// Built from the current fields, so it must be made after a change of selection or focus, not
// before.
LookupRequest request_of(const AppState& state) {
    return LookupRequest{state.query, state.direction, state.selected_match, state.selected_lower_row,
                         state.focus == Focus::Inflections};
}

std::optional<std::string> nearest_headword(const AppState& state) {
    return nearest_headword(state, request_of(state));
}

}  // namespace orvello
