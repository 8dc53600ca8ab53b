#pragma once
// The program's own terminal events, what app/decode makes of the terminal's
// input bytes, so that input handling can be tested without a terminal.

#include <cstdint>
#include <string>
#include <variant>

namespace orvello {

enum class KeyCode : std::uint8_t {
    Char,  // `ch` holds the character
    Backspace,
    Enter,
    Tab,
    BackTab,  // Shift+Tab, reported as its own code
    Esc,
    Up,
    Down,
    Left,
    Right,
    Home,
    End,
    PageUp,
    PageDown,
    Delete,
    Insert,
    Function,  // `ch` holds its number, 1 for F1
    Other,     // any key the terminal reports that has no name here
};

enum class KeyKind : std::uint8_t { Press, Repeat, Release };

struct Modifiers {
    bool ctrl = false;
    bool shift = false;
    bool alt = false;
    bool operator==(const Modifiers&) const = default;
};

struct KeyEvent {
    KeyCode code = KeyCode::Other;
    char32_t ch = 0;
    Modifiers modifiers{};
    KeyKind kind = KeyKind::Press;
    bool operator==(const KeyEvent&) const = default;
};

enum class MouseKind : std::uint8_t { Press, Release, Drag, Move, WheelUp, WheelDown, WheelLeft, WheelRight };
enum class MouseButton : std::uint8_t { None, Left, Middle, Right };

struct MouseEvent {
    MouseKind kind = MouseKind::Move;
    MouseButton button = MouseButton::None;  // for Press, Release and Drag
    std::uint16_t column = 0;
    std::uint16_t row = 0;
    Modifiers modifiers{};
    bool operator==(const MouseEvent&) const = default;
};

struct ResizeEvent {
    std::uint16_t width = 0;
    std::uint16_t height = 0;
    bool operator==(const ResizeEvent&) const = default;
};

struct FocusEvent {
    bool gained = false;
    bool operator==(const FocusEvent&) const = default;
};

// Text the terminal marked as pasted, never taken for typed keys: the line
// of it that a search can use (app/paste), empty when it held none.
struct PasteEvent {
    std::string text;
    bool operator==(const PasteEvent&) const = default;
};

using Event = std::variant<KeyEvent, MouseEvent, ResizeEvent, FocusEvent, PasteEvent>;

// What the main loop does after an event.
enum class EventOutcome : std::uint8_t { Redraw, Idle, Quit };

}  // namespace orvello
