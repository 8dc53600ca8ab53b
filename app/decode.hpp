#pragma once
// The input decoding the program does itself, on top of ncurses: characters
// assembled from raw bytes, and SGR mouse reports that the terminfo entry does
// not describe. Pure functions of the bytes, so they can be tested and fuzzed
// without a terminal.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "app/event.hpp"

namespace orvello {

// Turns a byte stream into characters. A character whose bytes arrive in
// separate reads waits here for the rest; malformed bytes are dropped.
class Utf8Assembler {
public:
    // The character completed by `byte`, if any.
    std::optional<char32_t> push(std::uint8_t byte);
    // Whether the bytes of an unfinished character are waiting.
    bool pending() const { return !bytes_.empty(); }
    void reset() { bytes_.clear(); }

private:
    std::string bytes_;
};

// An SGR mouse report's body after "ESC [": "<b;x;yM" (press, motion) or
// "<b;x;ym" (release). `held` is the button held down so far; motion reports
// that name no button take it, and presses and releases update it.
std::optional<MouseEvent> decode_sgr_mouse(std::string_view body, MouseButton& held);

}  // namespace orvello
