#pragma once
// What a frame's style becomes on a given terminal. The frames speak of four
// palette colours and a few attributes; terminals have 256 colours, 8, or
// none (or NO_COLOR asks for none), and some have no dim attribute. Every
// style must stay readable, and the styles that tell things apart (the kept
// entry, the expansions, the readings) must stay apart where the terminal can.

#include <optional>

#include "ui/frame.hpp"

namespace orvello {

struct TerminalStyles {
    int colours = 0;   // colours to use: 0 when the terminal has none or NO_COLOR is set
    bool dim = false;  // the terminal has a dim (half-bright) attribute
    bool operator==(const TerminalStyles&) const = default;
};

struct CellLook {
    std::optional<ui::Color> colour;  // the foreground's palette colour; absent: the default
    bool bold = false;
    bool dim = false;
    bool underlined = false;
    bool reverse = false;
    bool operator==(const CellLook&) const = default;
};

// Grey, the colour of what stands in the background, is bright black where
// the terminal has 16 colours or more. With 8 it would be black, or bold
// black on terminals that brighten bold (black on a dark background where
// they do not); there, and without colour, it is the terminal's dim, or the
// default colour on a terminal without dim.
CellLook cell_look(const ui::Style& style, const TerminalStyles& terminal);

}  // namespace orvello
