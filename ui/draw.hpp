#pragma once
// Drawing helpers over a Frame: styled text, bordered boxes with a title,
// selectable lists and blocks of styled lines. Everything is cut off at the
// area it is given; nothing wraps.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "ui/frame.hpp"

namespace orvello::ui {

// A run of UTF-8 text in one style.
struct Span {
    std::string text;
    Style style{};
    bool operator==(const Span&) const = default;
};

// One screen line: its spans drawn left to right, one cell per character.
struct Line {
    std::vector<Span> spans;
    bool operator==(const Line&) const = default;
};

Line line_of(std::string text, Style style = {});
// The line's text without styles.
std::string line_text(const Line& line);
// Number of characters (Unicode scalar values) of the line.
std::size_t line_length(const Line& line);

// The line cut to `width` characters, its last shown one replaced by "…"
// when it does not fit (in the style of the character it replaces).
Line fitted_line(const Line& line, std::size_t width);
// The same for plain text.
std::string fitted_text(std::string_view text, std::size_t width);

// Writes `text` from (column, row) on, clipped to `clip`; returns the column
// after the last character written (or that would have been written).
std::uint32_t draw_text(Frame& frame, const Rect& clip, std::uint32_t column, std::uint16_t row, std::string_view text,
                        Style style);

// Draws `line` on `row` from `column` on, clipped to `clip`.
std::uint32_t draw_line(Frame& frame, const Rect& clip, std::uint32_t column, std::uint16_t row, const Line& line);

// Adds reverse video to the cells of `rect` (within the frame).
void add_reverse(Frame& frame, const Rect& rect);

// A single-line border on all four sides in `border`, the title left-aligned
// in the top border one cell right of the corner and cut before the right
// corner with "…", in `title_style`. Cells inside are blanked. Returns the inner area.
Rect draw_box(Frame& frame, const Rect& rect, std::string_view title, Style border, Style title_style);

// A short note in the bottom border of a box drawn in `rect`, ending at the
// corner; left out when it does not fit whole.
void draw_footer(Frame& frame, const Rect& rect, std::string_view text, Style style);

// The first item a list window shows so that `selected` lies on one of
// `height` rows: 0 until the selection would fall below the last row, then
// the item that puts it on the last row.
std::size_t list_first_shown(std::optional<std::size_t> selected, std::uint16_t height);

// One row per item inside `area`. With a selection every row starts two
// columns in and the selected row carries "> " there; `highlight` draws the
// selected row in reverse video across the whole width. A row too long ends in "…".
void draw_list(Frame& frame, const Rect& area, std::span<const Line> rows, std::optional<std::size_t> selected,
               bool highlight);

// Lines from index `offset` on, one per row of `area`, from its left edge;
// a line too long ends in "…".
void draw_lines(Frame& frame, const Rect& area, std::span<const Line> lines, std::size_t offset);

}  // namespace orvello::ui
