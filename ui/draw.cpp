/*
 * Turns styled text into cells of a Frame, cutting everything at the rectangle the caller gives.
 * Lists and blocks of lines go through draw_line to draw_text, which writes one cell per
 * character, while boxes and reverse video touch the cells directly. Nothing is remembered between
 * calls and later drawing overwrites earlier, so a box has to be drawn before its footer and
 * contents. Frame::at expects a cell inside the frame, which is why rectangles are intersected
 * with the frame's area first.
 */
#include "ui/draw.hpp"

#include <algorithm>

#include "format/utf8.hpp"

namespace orvello::ui {

Line line_of(std::string text, Style style) { return Line{{Span{std::move(text), style}}}; }

std::string line_text(const Line& line) {
    std::string out;
    for (const Span& span : line.spans) out += span.text;
    return out;
}

std::size_t line_length(const Line& line) {
    std::size_t n = 0;
    for (const Span& span : line.spans) n += scalar_count(span.text);
    return n;
}

// One column is set aside for the ellipsis and the spans share the rest. With spans "abc" and
// "defg" and width 5, 4 columns are left; "abc" takes 3, and the second span gives "d" plus "…",
// making "abcd…".
Line fitted_line(const Line& line, std::size_t width) {
    if (line_length(line) <= width) return line;
    Line out;
    // Must come before the subtraction below, since an unsigned 0 - 1 would wrap to a huge width.
    if (width == 0) return out;
    std::size_t left = width - 1;
    for (const Span& span : line.spans) {
        const std::size_t n = scalar_count(span.text);
        if (n < left) {
            out.spans.push_back(span);
            left -= n;
            continue;
        }
        // The ellipsis takes the place of this span's next character, in its style.
        out.spans.push_back(Span{std::string(first_chars(span.text, left)) + "…", span.style});
        return out;
    }
    return out;
}

std::string fitted_text(std::string_view text, std::size_t width) {
    if (scalar_count(text) <= width) return std::string(text);
    if (width == 0) return {};
    return std::string(first_chars(text, width - 1)) + "…";
}

// The column is 32 bits wide, so it can count on past the 16-bit range of the frame's coordinates
// without wrapping. Characters left of the clip, or on a hidden row, advance it without being
// drawn.
std::uint32_t draw_text(Frame& frame, const Rect& clip, std::uint32_t column, std::uint16_t row, std::string_view text,
                        Style style) {
    const Rect area = clip.intersect(frame.area());
    const bool row_visible = row >= area.y && row < area.bottom();
    std::size_t offset = 0;
    while (offset < text.size()) {
        const auto ch = decode_at(text, offset);
        // Text that can't be decoded ends the drawing; the column returned covers only what came
        // before.
        if (!ch) break;
        offset += ch->length;
        if (row_visible && column >= area.x && column < area.right()) {
            frame.at(static_cast<std::uint16_t>(column), row) = Cell{ch->value, style};
        } else if (row_visible && column >= area.right()) {
            // Past the clip: only the column count matters now.
            column += static_cast<std::uint32_t>(scalar_count(text.substr(offset))) + 1;
            return column;
        }
        ++column;
    }
    return column;
}

std::uint32_t draw_line(Frame& frame, const Rect& clip, std::uint32_t column, std::uint16_t row, const Line& line) {
    for (const Span& span : line.spans) column = draw_text(frame, clip, column, row, span.text, span.style);
    return column;
}

// Sets only the reverse flag, so colours and other attributes stay, and a second call on the same
// cells changes nothing.
void add_reverse(Frame& frame, const Rect& rect) {
    const Rect area = rect.intersect(frame.area());
    for (std::uint16_t r = area.y; r < area.bottom(); ++r)
        for (std::uint16_t c = area.x; c < area.right(); ++c) frame.at(c, r).style.reverse = true;
}

// Corners and edges are placed by the full `rect`, but only the rows and columns inside the frame
// are written. The inner area returned is that of `rect` too, and isn't cut to the frame.
Rect draw_box(Frame& frame, const Rect& rect, std::string_view title, Style border, Style title_style) {
    const Rect area = rect.intersect(frame.area());
    if (area.empty()) return rect.inner();
    const std::uint16_t last_col = static_cast<std::uint16_t>(rect.right() - 1);
    const std::uint16_t last_row = static_cast<std::uint16_t>(rect.bottom() - 1);
    const Cell blank{};
    for (std::uint16_t r = area.y; r < area.bottom(); ++r) {
        const bool top = r == rect.y, bottom = r == last_row;
        const char32_t left = top ? U'┌' : bottom ? U'└' : U'│';
        const char32_t right = top ? U'┐' : bottom ? U'┘' : U'│';
        const Cell fill = (top || bottom) ? Cell{U'─', border} : blank;
        Cell* row = &frame.at(area.x, r);
        // The whole row is filled first, then its end cells are overwritten with the border.
        fill_cells(row, area.width, fill);
        if (area.x == rect.x) row[0] = Cell{left, border};
        // `row` starts at area.x, so the index is relative to it. A box at x 75 with width 10 in
        // an 80-column frame has its last column at 84, and no right border is drawn.
        if (last_col < area.right()) row[last_col - area.x] = Cell{right, border};
    }
    if (rect.width > 2) {
        const Rect title_area{static_cast<std::uint16_t>(rect.x + 1), rect.y,
                              static_cast<std::uint16_t>(rect.width - 2), 1};
        draw_text(frame, title_area, title_area.x, rect.y, fitted_text(title, title_area.width), title_style);
    }
    return rect.inner();
}

// The text is right-aligned between the corners. In a box at x 0 with width 20, a 5-character note
// starts at column 19 - 5 = 14 and ends at 18, next to the corner at 19.
void draw_footer(Frame& frame, const Rect& rect, std::string_view text, Style style) {
    if (rect.width <= 2 || rect.height < 2) return;
    const std::size_t n = scalar_count(text);
    const std::uint16_t room = static_cast<std::uint16_t>(rect.width - 2);
    if (n > room) return;  // a cut-off note would mislead; the border stays whole
    const Rect area{static_cast<std::uint16_t>(rect.x + 1), static_cast<std::uint16_t>(rect.bottom() - 1), room, 1};
    draw_text(frame, area, static_cast<std::uint32_t>(area.right() - n), area.y, text, style);
}

// With height 5 and item 7 selected, the result is 7 - 5 + 1 = 3, so items 3 to 7 are shown.
std::size_t list_first_shown(std::optional<std::size_t> selected, std::uint16_t height) {
    if (!selected || height == 0 || *selected < height) return 0;
    return *selected - height + 1;
}

void draw_list(Frame& frame, const Rect& area, std::span<const Line> rows, std::optional<std::size_t> selected,
               bool highlight) {
    if (area.empty() || rows.empty()) return;
    // A selection past the end, for example after the list has shrunk, falls back to the last row.
    if (selected && *selected >= rows.size()) selected = rows.size() - 1;
    const std::size_t first = list_first_shown(selected, area.height);
    const std::uint32_t indent = selected ? 2 : 0;
    for (std::size_t i = first; i < rows.size() && i - first < area.height; ++i) {
        const auto row = static_cast<std::uint16_t>(area.y + (i - first));
        const bool is_selected = selected && i == *selected;
        if (is_selected) draw_text(frame, area, area.x, row, "> ", Style{});
        // An area narrower than the indent leaves no room; the test keeps the subtraction from
        // wrapping.
        const std::size_t room = area.width > indent ? area.width - indent : 0;
        if (line_length(rows[i]) <= room)
            draw_line(frame, area, area.x + indent, row, rows[i]);
        else
            draw_line(frame, area, area.x + indent, row, fitted_line(rows[i], room));
        // Has to follow the text, because draw_text replaces a cell's whole style and would clear
        // the flag.
        if (is_selected && highlight) add_reverse(frame, Rect{area.x, row, area.width, 1});
    }
}

// Cells to the right of a short line aren't blanked, so the caller needs a clean area. An offset
// past the last line draws nothing.
void draw_lines(Frame& frame, const Rect& area, std::span<const Line> lines, std::size_t offset) {
    for (std::size_t i = offset; i < lines.size() && i - offset < area.height; ++i) {
        const auto row = static_cast<std::uint16_t>(area.y + (i - offset));
        // The first draw also measures the line: a result beyond the right edge means it didn't
        // fit, and the shortened version is drawn over it. With x 0 and width 10, a 10-character
        // line returns 10 and stays; one of 11 is redrawn as 9 characters and "…".
        if (draw_line(frame, area, area.x, row, lines[i]) > area.right())
            draw_line(frame, area, area.x, row, fitted_line(lines[i], area.width));
    }
}

}  // namespace orvello::ui
