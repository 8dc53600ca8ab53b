#include "app/input.hpp"

#include <algorithm>
#include <chrono>
#include <limits>

#include "app/layoutfile.hpp"
#include "app/readkeys.hpp"
#include "screen/layout.hpp"
#include "screen/searchline.hpp"

namespace orvello {

namespace {

EventOutcome act(AppState& state, const Action& action) {
    orvello::apply(state, action);
    return EventOutcome::Redraw;
}

// Esc steps back one level: out of the overlay, out of full-screen, the
// query cleared; only from the empty main screen does it quit.
EventOutcome step_back(AppState& state) {
    if (state.overlay_doc) return act(state, CloseOverlay{});
    if (state.fullscreen) return act(state, ToggleFullscreen{});
    if (!state.query.empty()) return act(state, EditQuery{});
    return EventOutcome::Quit;
}

LayoutConfig layout_of(const AppState& state) { return {state.left_pct, state.matches_pct, state.direction}; }

constexpr std::int64_t wheel_rows = 3;

// Rows a page key moves: the height of what it moves in, from the last frame
// (the overlay's document, the full-screen entry, or the focused list; with
// Shift or Ctrl the entry).
std::int64_t page_rows(const AppState& state, const ViewState& view, bool entry = false) {
    ui::Rect pane = view.screen_rect;
    if (!state.overlay_doc) {
        if (state.fullscreen || entry)
            pane = view.entry_rect;
        else if (state.focus == Focus::Inflections && view.inflections_rect)
            pane = *view.inflections_rect;
        else
            pane = view.matches_rect;
    }
    return std::max<std::int64_t>(pane.inner().height, 1);
}

EventOutcome handle_key(const KeyEvent& key, AppState& state, const ViewState& view) {
    if (key.kind != KeyKind::Press) return EventOutcome::Idle;
    const bool ctrl = key.modifiers.ctrl;
    switch (key.code) {
        case KeyCode::Char:
            if (!ctrl) return act(state, InsertChar{key.ch});
            switch (key.ch) {
                case U'c': return EventOutcome::Quit;
                case U'a': return act(state, MoveCursor{std::numeric_limits<std::int64_t>::min()});
                case U'e': return act(state, MoveCursor{std::numeric_limits<std::int64_t>::max()});
                case U'f': return act(state, ToggleFullscreen{});
                case U'l': return act(state, ToggleOverlay{});
                case U't': return act(state, SwitchDirection{});
                case U'u': return act(state, EditQuery{});
                case U'w': {
                    // The word before the input point goes; what follows it stays.
                    const std::size_t cursor = std::min(state.cursor, state.query.size());
                    std::string before = without_last_word(std::string_view(state.query).substr(0, cursor));
                    const std::size_t at = before.size();
                    return act(state, EditQuery{before + state.query.substr(cursor), at});
                }
                default: return EventOutcome::Idle;
            }
        case KeyCode::Esc: return step_back(state);
        case KeyCode::Backspace: return act(state, Backspace{});
        // At the line's end or start these keys have nothing to do: no redraw.
        case KeyCode::Delete: return state.cursor < state.query.size() ? act(state, DeleteChar{}) : EventOutcome::Idle;
        case KeyCode::Left: return state.cursor > 0 ? act(state, MoveCursor{-1}) : EventOutcome::Idle;
        case KeyCode::Right: return state.cursor < state.query.size() ? act(state, MoveCursor{+1}) : EventOutcome::Idle;
        case KeyCode::Enter: return act(state, Accept{});
        case KeyCode::Tab: return act(state, SwitchFocus{});
        case KeyCode::BackTab: return act(state, SwitchFocus{.back = true});
        case KeyCode::Up: return ctrl ? act(state, Scroll{-1}) : act(state, MoveSelection{-1});
        case KeyCode::Down: return ctrl ? act(state, Scroll{+1}) : act(state, MoveSelection{+1});
        // Shift or Ctrl with a page key pages the entry from the normal view.
        case KeyCode::PageUp:
            if (ctrl || key.modifiers.shift) return act(state, Scroll{-page_rows(state, view, true)});
            return act(state, MoveSelection{-page_rows(state, view)});
        case KeyCode::PageDown:
            if (ctrl || key.modifiers.shift) return act(state, Scroll{page_rows(state, view, true)});
            return act(state, MoveSelection{page_rows(state, view)});
        // As far as a step goes: the list's first or last row, the top or the bottom.
        case KeyCode::Home: return act(state, MoveSelection{std::numeric_limits<std::int64_t>::min()});
        case KeyCode::End: return act(state, MoveSelection{std::numeric_limits<std::int64_t>::max()});
        // F1 held with Ctrl or Alt is often the desktop's own key; it is left alone.
        case KeyCode::Function:
            return key.ch == 1 && !ctrl && !key.modifiers.alt ? act(state, ToggleHelp{}) : EventOutcome::Idle;
        default: return EventOutcome::Idle;
    }
}

// The wheel over a list moves that list's selection (and the focus there);
// anywhere else, and over an empty list, it scrolls the entry or the
// overlay's document, three lines a notch as a list moves three rows.
EventOutcome wheel(const MouseEvent& mouse, AppState& state, const ViewState& view, std::int64_t direction) {
    const auto moved = [&](std::size_t selected, std::size_t count) {
        const std::int64_t to = static_cast<std::int64_t>(selected) + direction * wheel_rows;
        return static_cast<std::size_t>(std::clamp<std::int64_t>(to, 0, static_cast<std::int64_t>(count) - 1));
    };
    if (view.matches_rect.contains(mouse.column, mouse.row)) {
        if (!state.matches.empty()) return act(state, SelectMatch{moved(state.selected_match, state.matches.size())});
    } else if (view.inflections_rect && view.inflections_rect->contains(mouse.column, mouse.row)) {
        if (lower_list_size(state) != 0)
            return act(state, SelectInflection{moved(state.selected_lower_row, lower_list_size(state))});
    }
    return act(state, Scroll{direction * wheel_rows});
}

EventOutcome handle_mouse(const MouseEvent& mouse, AppState& state, ViewState& view, const LayoutSaver& save) {
    switch (mouse.kind) {
        case MouseKind::WheelDown: return wheel(mouse, state, view, +1);
        case MouseKind::WheelUp: return wheel(mouse, state, view, -1);
        case MouseKind::Press:
            if (mouse.button != MouseButton::Left) return EventOutcome::Idle;
            // A grabbed border is not a click. Nothing is grabbed in full-screen
            // mode or behind the legal overlay, where the borders are not shown.
            if (begin_drag(view, state, mouse.column, mouse.row)) return EventOutcome::Idle;
            if (auto action = click_action(view, state, mouse.column, mouse.row)) orvello::apply(state, *action);
            return EventOutcome::Redraw;
        case MouseKind::Drag:
            if (mouse.button != MouseButton::Left) return EventOutcome::Idle;
            // False, and the grab dropped, when the borders are not on screen.
            return continue_drag(view, state, mouse.column, mouse.row) ? EventOutcome::Redraw : EventOutcome::Idle;
        case MouseKind::Release:
            if (mouse.button != MouseButton::Left) return EventOutcome::Idle;
            if (view.drag) {
                view.drag.reset();
                save(layout_of(state));
            }
            return EventOutcome::Idle;
        default: return EventOutcome::Idle;
    }
}

EventOutcome dispatch(const Event& event, AppState& state, ViewState& view, const LayoutSaver& save) {
    if (auto reading = handle_reading_event(event, state, view)) return *reading;
    if (const auto* key = std::get_if<KeyEvent>(&event)) return handle_key(*key, state, view);
    if (const auto* mouse = std::get_if<MouseEvent>(&event)) return handle_mouse(*mouse, state, view, save);
    if (std::holds_alternative<ResizeEvent>(event)) return EventOutcome::Redraw;
    // A paste sets the query, as typing it would; one with no text means nothing.
    if (const auto* paste = std::get_if<PasteEvent>(&event)) {
        if (paste->text.empty()) return EventOutcome::Idle;
        return act(state, EditQuery{paste->text, std::nullopt});
    }
    return EventOutcome::Idle;  // focus changes
}

}  // namespace

EventOutcome handle_event(const Event& event, AppState& state, ViewState& view, const LayoutSaver& save) {
    const Direction before = state.direction;
    const EventOutcome outcome = dispatch(event, state, view, save);
    if (state.reader) observe_dwell(*state.reader, std::chrono::steady_clock::now());
    // The switch key, a click on the label and Enter from English all change it.
    if (state.direction != before) save(layout_of(state));
    return outcome;
}

EventOutcome handle_event(const Event& event, AppState& state, ViewState& view) {
    return handle_event(event, state, view, [](const LayoutConfig& layout) {
        save_layout(layout.left_pct, layout.matches_pct, layout.direction);
    });
}

}  // namespace orvello
