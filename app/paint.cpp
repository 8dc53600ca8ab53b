#include "app/paint.hpp"

#include <curses.h>

#include <cwchar>

namespace orvello {

namespace {

constexpr wchar_t replacement = L'\uFFFD';

// Pair numbers, one per palette colour the frames use.
short pair_of(ui::Color c) {
    switch (c) {
        case ui::Color::Red: return 1;
        case ui::Color::Yellow: return 2;
        case ui::Color::Cyan: return 3;
        case ui::Color::DarkGrey: return 4;
    }
    return 0;
}

attr_t attributes(const ui::Style& s, bool colour) {
    attr_t a = A_NORMAL;
    if (s.bold) a |= A_BOLD;
    if (s.dim) a |= A_DIM;
    if (s.underlined) a |= A_UNDERLINE;
    if (s.reverse) a |= A_REVERSE;
    // Dark grey is "bright black", which an 8-colour terminal shows as bold black.
    if (colour && s.fg == ui::Color::DarkGrey && COLORS <= 8) a |= A_BOLD;
    return a;
}

}  // namespace

void init_colour_pairs() {
    init_pair(pair_of(ui::Color::Red), COLOR_RED, -1);
    init_pair(pair_of(ui::Color::Yellow), COLOR_YELLOW, -1);
    init_pair(pair_of(ui::Color::Cyan), COLOR_CYAN, -1);
    init_pair(pair_of(ui::Color::DarkGrey), COLORS > 8 ? 8 : COLOR_BLACK, -1);
}

void paint_frame(const ui::Frame& frame, bool colour) {
    const int rows = std::min<int>(frame.height(), LINES);
    const int columns = std::min<int>(frame.width(), COLS);
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column) {
            const ui::Cell& cell = frame.at(static_cast<std::uint16_t>(column), static_cast<std::uint16_t>(row));
            wchar_t text[3] = {static_cast<wchar_t>(cell.ch), 0, 0};
            bool skip_next = false;
            // Every frame cell must stay one screen column, or the panes after
            // it would shift against what hit testing assumes.
            switch (::wcwidth(text[0])) {
                case 1: break;
                case 0:  // a combining mark, shown over a blank of its own
                    text[0] = L' ';
                    text[1] = static_cast<wchar_t>(cell.ch);
                    break;
                case 2: {
                    // Drawn over the blank after it when there is one, else replaced.
                    const ui::Cell* next = column + 1 < columns ? &frame.at(static_cast<std::uint16_t>(column + 1),
                                                                            static_cast<std::uint16_t>(row))
                                                                : nullptr;
                    const bool room = next && next->ch == U' ' && next->style.reverse == cell.style.reverse;
                    if (room) skip_next = true;
                    else text[0] = replacement;
                    break;
                }
                default: text[0] = replacement; break;
            }
            const short pair = colour && cell.style.fg ? pair_of(*cell.style.fg) : 0;
            cchar_t cc{};
            setcchar(&cc, text, attributes(cell.style, colour), pair, nullptr);
            // The bottom-right cell reports an error (the cursor cannot move on) but is drawn.
            mvwadd_wch(stdscr, row, column, &cc);
            if (skip_next) ++column;
        }
    }
}

}  // namespace orvello
