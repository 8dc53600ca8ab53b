/*
 * Settles a style's attributes first, then its foreground, which a terminal may show as a colour,
 * as dim or not at all.
 */
#include "app/cellstyle.hpp"

namespace orvello {

CellLook cell_look(const ui::Style& style, const TerminalStyles& terminal) {
    CellLook look{.colour = std::nullopt,
                  .bold = style.bold,
                  .dim = style.dim && terminal.dim,
                  .underlined = style.underlined,
                  .reverse = style.reverse};
    if (!style.fg) return look;
    if (*style.fg == ui::Color::DarkGrey && terminal.colours < 16) {
        // Overrides style.dim: on 8 colours with dim, plain grey becomes dim with colour left
        // empty.
        look.dim = terminal.dim;
        return look;
    }
    if (terminal.colours > 0) look.colour = style.fg;
    return look;
}

}  // namespace orvello
