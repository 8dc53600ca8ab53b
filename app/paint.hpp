#pragma once
// Copying a frame into the ncurses screen; ncurses then sends the difference.

#include "ui/frame.hpp"

namespace orvello {

// The colour pairs the frame's palette colours are drawn with; needs colour started.
void init_colour_pairs();

// Every cell of the frame into the standard screen. Without `colour` only the
// attributes are set, so no colour sequence is ever sent.
void paint_frame(const ui::Frame& frame, bool colour);

}  // namespace orvello
