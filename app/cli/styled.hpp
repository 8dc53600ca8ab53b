#pragma once
// Styled lines on a character stream: with the terminal's SGR escapes, or as
// plain text.

#include <cstdio>
#include <span>
#include <string>

#include "ui/draw.hpp"

namespace orvello::cli {

enum class Styling { Plain, Attributes, Colour };  // Attributes: bold, dim, underline, reverse; no colour

// Each line followed by a line feed; every styled span is closed again, so the
// output never leaves the terminal in a style.
std::string styled_text(std::span<const ui::Line> lines, Styling styling);

}  // namespace orvello::cli
