#include "app/input.hpp"

#include "core/layout.hpp"
#include "core/layoutfile.hpp"

namespace orvello {

namespace {

EventOutcome act(AppState& state, const Action& action) {
    orvello::apply(state, action);
    return EventOutcome::Redraw;
}

EventOutcome quit_or_close(AppState& state) {
    if (state.legal_doc) return act(state, CloseLegal{});
    return EventOutcome::Quit;
}

LayoutConfig layout_of(const AppState& state) { return {state.left_pct, state.matches_pct, state.direction}; }

EventOutcome handle_key(const KeyEvent& key, AppState& state) {
    if (key.kind != KeyKind::Press) return EventOutcome::Idle;
    const bool ctrl = key.modifiers.ctrl;
    switch (key.code) {
        case KeyCode::Char:
            if (!ctrl) return act(state, InsertChar{key.ch});
            switch (key.ch) {
                case U'c': return quit_or_close(state);
                case U'f': return act(state, ToggleFullscreen{});
                case U'l': return act(state, ToggleLegal{});
                case U't': return act(state, SwitchDirection{});
                default: return EventOutcome::Idle;
            }
        case KeyCode::Esc: return quit_or_close(state);
        case KeyCode::Backspace: return act(state, Backspace{});
        case KeyCode::Enter: return act(state, Accept{});
        case KeyCode::Tab: return act(state, SwitchFocus{});
        case KeyCode::Up: return ctrl ? act(state, Scroll{-1}) : act(state, MoveSelection{-1});
        case KeyCode::Down: return ctrl ? act(state, Scroll{+1}) : act(state, MoveSelection{+1});
        default: return EventOutcome::Idle;
    }
}

EventOutcome handle_mouse(const MouseEvent& mouse, AppState& state, ViewState& view, const LayoutSaver& save) {
    switch (mouse.kind) {
        case MouseKind::WheelDown: return act(state, Scroll{+1});
        case MouseKind::WheelUp: return act(state, Scroll{-1});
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
    if (const auto* key = std::get_if<KeyEvent>(&event)) return handle_key(*key, state);
    if (const auto* mouse = std::get_if<MouseEvent>(&event)) return handle_mouse(*mouse, state, view, save);
    if (std::holds_alternative<ResizeEvent>(event)) return EventOutcome::Redraw;
    return EventOutcome::Idle;  // focus changes and pasted text
}

}  // namespace

EventOutcome handle_event(const Event& event, AppState& state, ViewState& view, const LayoutSaver& save) {
    const Direction before = state.direction;
    const EventOutcome outcome = dispatch(event, state, view, save);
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
