// The styles a frame asks for, as terminals of 256, 8 and no colours show them.
#include <gtest/gtest.h>

#include "app/cellstyle.hpp"

namespace orvello {
namespace {

using ui::Color;

// Every flag starts false, so a case names just the attributes it expects, as in {.bold = true},
// and an omitted argument means a plain look.
struct Attrs {
    bool bold = false, dim = false, underlined = false, reverse = false;
};
// Builds an expected look. An empty colour means the cell must carry none at all, which differs
// from asking for black.
CellLook look(std::optional<Color> colour, Attrs a = {}) {
    CellLook l;
    l.colour = colour;
    l.bold = a.bold;
    l.dim = a.dim;
    l.underlined = a.underlined;
    l.reverse = a.reverse;
    return l;
}
constexpr Attrs dim{.dim = true};

TEST(CellStyle, EveryStyleStaysReadableOnEveryTerminal) {
    // The number is how many colours the terminal has, the flag whether it can show dim. The last
    // two differ in the flag alone: the same grey comes out dim on none and plain on vt100.
    const TerminalStyles rich{256, true}, eight{8, true}, none{0, true}, vt100{0, false};
    const ui::Style grey = ui::fg(Color::DarkGrey);
    struct Case {
        const char* name;
        ui::Style style;
        TerminalStyles terminal;
        CellLook expected;
    };
    // Colour and attributes are varied apart: cyan bold loses its colour on none but stays bold,
    // and underline with reverse survives even on vt100.
    const Case cases[] = {
        {"grey with 256 colours", grey, rich, look(Color::DarkGrey)},
        // never bold black, which is black on black where bold does not brighten
        {"grey with 8 colours", grey, eight, look(std::nullopt, dim)},
        {"grey without colours", grey, none, look(std::nullopt, dim)},
        {"grey without colours or dim", grey, vt100, look(std::nullopt)},
        {"dim grey with 256 colours", grey.with_dim(), rich, look(Color::DarkGrey, dim)},
        {"dim grey with 8 colours", grey.with_dim(), eight, look(std::nullopt, dim)},
        {"cyan bold with 8 colours", ui::fg(Color::Cyan).with_bold(), eight, look(Color::Cyan, {.bold = true})},
        {"cyan bold without colours", ui::fg(Color::Cyan).with_bold(), none, look(std::nullopt, {.bold = true})},
        {"red without colours", ui::fg(Color::Red), none, look(std::nullopt)},
        {"underline and reverse stay", ui::Style{}.with_underlined().with_reverse(), vt100,
         look(std::nullopt, {.underlined = true, .reverse = true})},
        {"dim where there is none", ui::Style{}.with_dim(), vt100, look(std::nullopt)},
    };
    // EXPECT rather than ASSERT, so one failing style does not hide the cases after it.
    for (const Case& c : cases) EXPECT_EQ(cell_look(c.style, c.terminal), c.expected) << c.name;
}

}  // namespace
}  // namespace orvello
