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

attr_t attributes(const CellLook& look) {
    attr_t a = A_NORMAL;
    if (look.bold) a |= A_BOLD;
    if (look.dim) a |= A_DIM;
    if (look.underlined) a |= A_UNDERLINE;
    if (look.reverse) a |= A_REVERSE;
    return a;
}

}  // namespace

void init_colour_pairs() {
    init_pair(pair_of(ui::Color::Red), COLOR_RED, -1);
    init_pair(pair_of(ui::Color::Yellow), COLOR_YELLOW, -1);
    init_pair(pair_of(ui::Color::Cyan), COLOR_CYAN, -1);
    // Bright black; cell_look uses it only where the terminal has it.
    if (COLORS > 8) init_pair(pair_of(ui::Color::DarkGrey), 8, -1);
}

void paint_frame(const ui::Frame& frame, const TerminalStyles& terminal) {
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
                    if (room)
                        skip_next = true;
                    else
                        text[0] = replacement;
                    break;
                }
                default: text[0] = replacement; break;
            }
            const CellLook look = cell_look(cell.style, terminal);
            const short pair = look.colour ? pair_of(*look.colour) : 0;
            cchar_t cc{};
            setcchar(&cc, text, attributes(look), pair, nullptr);
            // The bottom-right cell reports an error (the cursor cannot move on) but is drawn.
            mvwadd_wch(stdscr, row, column, &cc);
            if (skip_next) ++column;
        }
    }
}

}  // namespace orvello
