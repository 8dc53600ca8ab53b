/*
 * Implements the rectangle arithmetic used for clipping and the cell grid that drawing writes to.
 * The grid is one vector, row after row, so filling a run of cells or the whole frame is a single
 * fill_cells call. Any change of size replaces the cells and drops the cursor, which keeps a
 * stored cursor inside the frame.
 */
#include "ui/frame.hpp"

#include <algorithm>
#include <cstring>
#include <type_traits>

namespace orvello::ui {

namespace {
// Adding in 32 bits keeps the carry: 65530 + 10 gives 65540, which is cut to 65535 instead of
// wrapping to 4.
std::uint16_t saturating_add(std::uint16_t a, std::uint16_t b) {
    const std::uint32_t sum = std::uint32_t{a} + b;
    return static_cast<std::uint16_t>(std::min<std::uint32_t>(sum, 0xFFFF));
}
}  // namespace

std::uint16_t Rect::right() const { return saturating_add(x, width); }
std::uint16_t Rect::bottom() const { return saturating_add(y, height); }

bool Rect::contains(std::uint16_t column, std::uint16_t row) const {
    return x <= column && column < right() && y <= row && row < bottom();
}

Rect Rect::inner() const {
    if (width < 2 || height < 2)
        return Rect{static_cast<std::uint16_t>(x + (width > 0)), static_cast<std::uint16_t>(y + (height > 0)), 0, 0};
    return Rect{static_cast<std::uint16_t>(x + 1), static_cast<std::uint16_t>(y + 1),
                static_cast<std::uint16_t>(width - 2), static_cast<std::uint16_t>(height - 2)};
}

Rect Rect::intersect(const Rect& other) const {
    const std::uint16_t left = std::max(x, other.x);
    const std::uint16_t top = std::max(y, other.y);
    const std::uint16_t r = std::min(right(), other.right());
    const std::uint16_t b = std::min(bottom(), other.bottom());
    // Tested before subtracting: spans 0 to 4 and 6 to 9 give left 6 and r 4, and the width would
    // wrap to 65534.
    if (r <= left || b <= top) return Rect{left, top, 0, 0};
    return Rect{left, top, static_cast<std::uint16_t>(r - left), static_cast<std::uint16_t>(b - top)};
}

// The memcpy in fill_cells is only valid while this holds.
static_assert(std::is_trivially_copyable_v<Cell>);

// The filled part doubles each round: for 10 cells, `done` goes 1, 2, 4, 8, 10. A block is never
// longer than what is already filled, so source and target don't overlap.
void fill_cells(Cell* first, std::size_t count, const Cell& cell) {
    if (count == 0) return;
    first[0] = cell;
    std::size_t done = 1;
    while (done < count) {
        const std::size_t n = std::min(done, count - done);
        std::memcpy(first + done, first, n * sizeof(Cell));
        done += n;
    }
}

Frame::Frame(std::uint16_t width, std::uint16_t height)
    : width_(width), height_(height), cells_(static_cast<std::size_t>(width) * height) {}

void Frame::set(std::uint16_t column, std::uint16_t row, char32_t ch, Style style) {
    if (column >= width_ || row >= height_) return;
    cells_[index(column, row)] = Cell{ch, style};
}

void Frame::clear() {
    fill_cells(cells_.data(), cells_.size(), Cell{});
    cursor_.reset();
}

void Frame::set_cursor(std::optional<CursorPosition> cursor) {
    if (cursor && (cursor->column >= width_ || cursor->row >= height_)) cursor.reset();
    cursor_ = cursor;
}

// Old contents aren't carried over, so the caller has to draw the frame again.
void Frame::resize(std::uint16_t width, std::uint16_t height) {
    width_ = width;
    height_ = height;
    cells_.assign(static_cast<std::size_t>(width) * height, Cell{});
    cursor_.reset();
}

}  // namespace orvello::ui
