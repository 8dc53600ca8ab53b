#pragma once
// Copying a frame into the ncurses screen; ncurses then sends the difference.

#include "app/cellstyle.hpp"
#include "ui/frame.hpp"

namespace orvello {

// The colour pairs the frame's palette colours are drawn with; needs colour started.
void init_colour_pairs();

// Every cell of the frame into the standard screen, as cell_look has it for
// the terminal: without colours no colour sequence is ever sent.
void paint_frame(const ui::Frame& frame, const TerminalStyles& terminal);

}  // namespace orvello
