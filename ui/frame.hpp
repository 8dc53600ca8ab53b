#pragma once
// The program's own cell grid: one character and one style per cell. Drawing
// code writes whole frames; the terminal layer sends only what changed.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace orvello::ui {

// Entries of the terminal's standard palette, by palette index.
enum class Color : std::uint8_t { Red = 1, Yellow = 3, Cyan = 6, DarkGrey = 8 };

struct Style {
    std::optional<Color> fg;  // absent: the terminal's default foreground
    bool bold = false;
    bool dim = false;
    bool underlined = false;
    bool reverse = false;

    constexpr Style with_fg(Color c) const {
        Style s = *this;
        s.fg = c;
        return s;
    }
    constexpr Style with_bold() const {
        Style s = *this;
        s.bold = true;
        return s;
    }
    constexpr Style with_dim() const {
        Style s = *this;
        s.dim = true;
        return s;
    }
    constexpr Style with_underlined() const {
        Style s = *this;
        s.underlined = true;
        return s;
    }
    constexpr Style with_reverse() const {
        Style s = *this;
        s.reverse = true;
        return s;
    }
    bool operator==(const Style&) const = default;
};

constexpr Style fg(Color c) { return Style{}.with_fg(c); }

// Where the terminal's own cursor stands: at the input point, which input
// methods and screen readers follow.
struct CursorPosition {
    std::uint16_t column = 0;
    std::uint16_t row = 0;
    bool operator==(const CursorPosition&) const = default;
};

struct Cell {
    char32_t ch = U' ';
    Style style{};
    bool operator==(const Cell&) const = default;
};

// A rectangle of cells; sums saturate at 65535 so that a rectangle reaching
// the edge of the coordinate space still contains its cells.
struct Rect {
    std::uint16_t x = 0;
    std::uint16_t y = 0;
    std::uint16_t width = 0;
    std::uint16_t height = 0;

    std::uint16_t right() const;   // x + width, saturating
    std::uint16_t bottom() const;  // y + height, saturating
    bool contains(std::uint16_t column, std::uint16_t row) const;
    bool empty() const { return width == 0 || height == 0; }
    // Shrunk by one cell on every side; empty when narrower or lower than 2.
    Rect inner() const;
    // The part of this rectangle that lies inside `other`.
    Rect intersect(const Rect& other) const;
    bool operator==(const Rect&) const = default;
};

// Writes `count` copies of `cell` from `first` on. Copying the first cell
// in doubling blocks is several times faster than a per-cell loop, which the
// compiler turns into one store per field.
void fill_cells(Cell* first, std::size_t count, const Cell& cell);

class Frame {
public:
    Frame() = default;
    Frame(std::uint16_t width, std::uint16_t height);

    std::uint16_t width() const { return width_; }
    std::uint16_t height() const { return height_; }
    Rect area() const { return Rect{0, 0, width_, height_}; }

    // Precondition: the cell lies inside the frame.
    const Cell& at(std::uint16_t column, std::uint16_t row) const { return cells_[index(column, row)]; }
    Cell& at(std::uint16_t column, std::uint16_t row) { return cells_[index(column, row)]; }

    // Writes one cell; cells outside the frame are ignored.
    void set(std::uint16_t column, std::uint16_t row, char32_t ch, Style style);
    // Every cell blank in the default style, no cursor.
    void clear();
    // New size, all cells blank, no cursor.
    void resize(std::uint16_t width, std::uint16_t height);

    // Shown at a cell inside the frame, or hidden (nothing, or a cell outside).
    void set_cursor(std::optional<CursorPosition> cursor);
    const std::optional<CursorPosition>& cursor() const { return cursor_; }

    const std::vector<Cell>& cells() const { return cells_; }

private:
    std::size_t index(std::uint16_t column, std::uint16_t row) const {
        return static_cast<std::size_t>(row) * width_ + column;
    }
    std::uint16_t width_ = 0;
    std::uint16_t height_ = 0;
    std::vector<Cell> cells_;
    std::optional<CursorPosition> cursor_;
};

}  // namespace orvello::ui
