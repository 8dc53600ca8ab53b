/*
 * Turns one event into at most one change while a text is being read, and tells the caller what
 * became of it. An empty result hands the event on, Idle swallows it, and Redraw or Quit means it
 * was dealt with here. The state picks the handler in a fixed order: no reader or an open overlay
 * first, then full-screen, then an open search line, then whichever of text and entry has the
 * focus. The view is only read, to learn where the panes and links lie; changes go through
 * apply_reading, or through apply for actions shared with ordinary handling.
 */
#include "app/readkeys.hpp"

#include <algorithm>

#include "format/utf8.hpp"
#include "screen/layout.hpp"
#include "screen/readerview.hpp"
#include "screen/readmode.hpp"

namespace orvello {

namespace {

constexpr std::int64_t wheel_lines = 3;

// Answers Redraw without asking whether the action changed anything.
EventOutcome act(AppState& state, const ReadAction& action) {
    apply_reading(state, action);
    return EventOutcome::Redraw;
}

EventOutcome move(AppState& state, TextMove m) { return act(state, MoveInText{m}); }

// Needs an open search line, which reading_key checks. Each edit is made on a copy and sent whole.
// No key gets an empty result, so Tab or an arrow does nothing here instead of reaching other
// handling.
EventOutcome search_key(const KeyEvent& key, AppState& state) {
    std::string input = *state.reader->search_input;
    switch (key.code) {
        case KeyCode::Char:
            if (key.modifiers.ctrl) {
                if (key.ch == U'u') return act(state, EditTextSearch{});
                if (key.ch == U'c') return act(state, FinishTextSearch{false});
                return EventOutcome::Idle;
            }
            append_utf8(input, key.ch);
            return act(state, EditTextSearch{std::move(input)});
        case KeyCode::Backspace:
            // Cuts at the start of the last character, not the last byte: "yö" is three bytes and
            // shrinks to one.
            if (!input.empty()) input.resize(last_char_offset(input));
            return act(state, EditTextSearch{std::move(input)});
        case KeyCode::Enter: return act(state, FinishTextSearch{true});
        case KeyCode::Esc: return act(state, FinishTextSearch{false});
        default: return EventOutcome::Idle;
    }
}

// Picks the entry link `step` away from the current one (or the first or
// last) and scrolls the entry to show it.
EventOutcome pick_link(AppState& state, const ViewState& view, std::int64_t step) {
    const std::vector<EntryLink> links = entry_links(view);
    if (links.empty()) return EventOutcome::Idle;
    // The empty list has to be gone by now: `last` would be -1 and the clamp below would get a
    // range with its ends reversed.
    const auto last = static_cast<std::int64_t>(links.size()) - 1;
    // The stored index may lie past the links of the entry now shown. With 3 links and a stored 7,
    // `now` is 2, so a step of -1 picks link 1.
    const std::int64_t now = std::min<std::int64_t>(static_cast<std::int64_t>(state.reader->entry_link), last);
    // INT64_MIN and INT64_MAX stand for first and last and are tested before the addition, which
    // could overflow with them. Other steps stop at the ends and do not wrap round.
    const std::size_t to = static_cast<std::size_t>(std::clamp<std::int64_t>(step == INT64_MIN   ? 0
                                                                             : step == INT64_MAX ? last
                                                                                                 : now + step,
                                                                             0, last));
    return act(state, PickEntryLink{to, links[to].line, view.entry_rect.inner().height});
}

EventOutcome follow_link(AppState& state, const ViewState& view) {
    const std::vector<EntryLink> links = entry_links(view);
    if (links.empty()) return EventOutcome::Idle;
    return act(state, FollowLink{links[std::min(state.reader->entry_link, links.size() - 1)].span.target});
}

// One line less than the pane shows, so that a line stays in sight across pages: 20 rows scroll by
// 19. Heights 0 and 1 count as 2, which keeps the step at least 1.
std::int64_t entry_page(const ViewState& view) {
    return std::max<std::uint16_t>(view.entry_rect.inner().height, 2) - 1;
}

std::optional<EventOutcome> entry_key(const KeyEvent& key, AppState& state, const ViewState& view) {
    // Zero for Ctrl combinations and for keys that are not characters, so the letter tests below
    // match plain letters only.
    const char32_t ch = key.code == KeyCode::Char && !key.modifiers.ctrl ? key.ch : 0;
    if (key.code == KeyCode::Down || key.code == KeyCode::Right || ch == U'j' || ch == U'l')
        return key.modifiers.ctrl ? std::nullopt : std::optional(pick_link(state, view, +1));
    if (key.code == KeyCode::Up || key.code == KeyCode::Left || ch == U'k' || ch == U'h')
        return key.modifiers.ctrl ? std::nullopt : std::optional(pick_link(state, view, -1));
    switch (key.code) {
        case KeyCode::Home: return pick_link(state, view, INT64_MIN);
        case KeyCode::End: return pick_link(state, view, INT64_MAX);
        case KeyCode::PageUp: apply(state, Scroll{-entry_page(view)}); return EventOutcome::Redraw;
        case KeyCode::PageDown: apply(state, Scroll{entry_page(view)}); return EventOutcome::Redraw;
        case KeyCode::Enter: return follow_link(state, view);
        default: break;
    }
    // Plain characters without a meaning here stop, `q` included: it quits from the text but not
    // from the entry.
    if (key.code == KeyCode::Char && !key.modifiers.ctrl) return EventOutcome::Idle;
    return std::nullopt;
}

std::optional<EventOutcome> text_key(const KeyEvent& key, AppState& state) {
    if (key.code == KeyCode::Char && !key.modifiers.ctrl) {
        switch (key.ch) {
            case U'h': return move(state, TextMove::Previous);
            case U'l': return move(state, TextMove::Next);
            case U'k': return move(state, TextMove::Up);
            case U'j': return move(state, TextMove::Down);
            case U' ': return move(state, TextMove::PageDown);
            case U'g': return move(state, TextMove::First);
            case U'G': return move(state, TextMove::Last);
            case U'/': return act(state, StartTextSearch{});
            case U'n': return act(state, RepeatTextSearch{+1});
            case U'N': return act(state, RepeatTextSearch{-1});
            case U'q': return EventOutcome::Quit;
            default: return EventOutcome::Idle;  // typing does not search the dictionary here
        }
    }
    // Has to come before the switch, which would take these as plain Up and Down. Ctrl with Left
    // or Right still moves in the text, while entry_key passes all four on.
    if (key.modifiers.ctrl && (key.code == KeyCode::Up || key.code == KeyCode::Down)) return std::nullopt;
    switch (key.code) {
        case KeyCode::Left: return move(state, TextMove::Previous);
        case KeyCode::Right: return move(state, TextMove::Next);
        case KeyCode::Up: return move(state, TextMove::Up);
        case KeyCode::Down: return move(state, TextMove::Down);
        case KeyCode::PageUp: return move(state, TextMove::PageUp);
        case KeyCode::PageDown: return move(state, TextMove::PageDown);
        case KeyCode::Home: return move(state, TextMove::First);
        case KeyCode::End: return move(state, TextMove::Last);
        case KeyCode::Enter: return act(state, CollectWord{});
        case KeyCode::Delete: return act(state, UncollectWord{});
        default: return std::nullopt;
    }
}

std::optional<EventOutcome> reading_key(const KeyEvent& key, AppState& state, const ViewState& view) {
    if (key.kind != KeyKind::Press) return EventOutcome::Idle;
    Reader& r = *state.reader;
    // Comes before the tests below so that Esc closes the search instead of quitting, and
    // Backspace edits it.
    if (r.search_input) return search_key(key, state);
    if (key.code == KeyCode::Esc) {
        // Esc goes back one stage at a time; it quits only from the text with no link being
        // followed.
        if (r.following || r.focus == ReadFocus::Entry) return act(state, BackToText{});
        return EventOutcome::Quit;
    }
    if (key.code == KeyCode::Tab || key.code == KeyCode::BackTab) {
        if (r.focus == ReadFocus::Entry) return act(state, FocusText{});
        return act(state, FocusEntry{});
    }
    // Line editing of the search line would look up something else than the text's word.
    if (key.code == KeyCode::Char && key.modifiers.ctrl && (key.ch == U'w' || key.ch == U'u'))
        return EventOutcome::Idle;
    if (key.code == KeyCode::Backspace) return EventOutcome::Idle;
    return r.focus == ReadFocus::Entry ? entry_key(key, state, view) : text_key(key, state);
}

std::optional<EventOutcome> reading_mouse(const MouseEvent& mouse, AppState& state, const ViewState& view) {
    // False when there is no text pane, so the branches under it may dereference `text_rect`.
    const bool in_text = view.text_rect && view.text_rect->contains(mouse.column, mouse.row);
    if (mouse.kind == MouseKind::WheelDown || mouse.kind == MouseKind::WheelUp) {
        if (!in_text) return std::nullopt;
        return act(state, ScrollText{mouse.kind == MouseKind::WheelDown ? wheel_lines : -wheel_lines});
    }
    if (mouse.kind != MouseKind::Press || mouse.button != MouseButton::Left) return std::nullopt;
    if (in_text) {
        if (const auto cell = inner_cell(*view.text_rect, mouse.column, mouse.row))
            return act(state, SelectTextAt{cell->column, cell->row});
        // Its right border is the one between the columns, which drags.
        if (mouse.column + 1u == view.text_rect->right()) return std::nullopt;
        // What is left is the rest of the frame, which has no character to select.
        return act(state, FocusText{});
    }
    // A link of the entry is followed, so that Esc comes back to the word.
    if (const auto cell = inner_cell(view.entry_rect, mouse.column, mouse.row)) {
        const std::size_t line = std::size_t{cell->row} + state.entry_scroll;
        if (line < view.line_links.size())
            for (const LinkSpan& span : view.line_links[line])
                if (span.start <= cell->column && cell->column < span.end) return act(state, FollowLink{span.target});
    }
    return std::nullopt;
}

// Full-screen shows the entry alone: Esc comes back to the text, and typing
// does not search the dictionary; the rest is the ordinary full-screen's.
std::optional<EventOutcome> fullscreen_key(const KeyEvent& key, AppState& state) {
    if (key.kind != KeyKind::Press) return EventOutcome::Idle;
    if (key.code == KeyCode::Esc) {
        apply(state, ToggleFullscreen{});
        return EventOutcome::Redraw;
    }
    // Ctrl combinations and keys such as the arrows go on, so the entry can still be handled as in
    // ordinary full-screen.
    if ((key.code == KeyCode::Char && !key.modifiers.ctrl) || key.code == KeyCode::Backspace) return EventOutcome::Idle;
    return std::nullopt;
}

}  // namespace

std::optional<EventOutcome> handle_reading_event(const Event& event, AppState& state, const ViewState& view) {
    // The handlers below dereference `state.reader` unchecked and rely on this test.
    if (!state.reader || state.overlay_doc) return std::nullopt;
    // Tested before the search line, so a search left open gets neither keys nor pastes in
    // full-screen.
    if (state.fullscreen) {
        if (const auto* key = std::get_if<KeyEvent>(&event)) return fullscreen_key(*key, state);
        if (std::holds_alternative<PasteEvent>(event)) return EventOutcome::Idle;
        return std::nullopt;
    }
    if (const auto* key = std::get_if<KeyEvent>(&event)) return reading_key(*key, state, view);
    if (const auto* mouse = std::get_if<MouseEvent>(&event)) return reading_mouse(*mouse, state, view);
    if (const auto* paste = std::get_if<PasteEvent>(&event)) {
        // A paste has a place only in an open search line, where it is added at the end; otherwise
        // it is swallowed, as typed letters are.
        if (!state.reader->search_input) return EventOutcome::Idle;
        return act(state, EditTextSearch{*state.reader->search_input + paste->text});
    }
    return std::nullopt;
}

}  // namespace orvello
