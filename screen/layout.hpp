#pragma once
// Pane geometry: how the screen divides by the two percentages, which pane
// title fits, what a mouse press hits, and how border drags move the split.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "screen/state.hpp"
#include "screen/view.hpp"
#include "ui/frame.hpp"

namespace orvello {

struct LeftColumn {
    ui::Rect search{};
    ui::Rect matches{};
    std::optional<ui::Rect> inflections;
    bool operator==(const LeftColumn&) const = default;
};

// A cell relative to a pane's inner area.
struct InnerCell {
    std::uint16_t column = 0;
    std::uint16_t row = 0;
    bool operator==(const InnerCell&) const = default;
};

// The inflections pane exists only when the form index holds a key; from
// English it always holds the translations.
bool inflections_enabled(const AppState& state);

// (left column, entry pane).
std::pair<ui::Rect, ui::Rect> split_columns(std::uint16_t left_pct, const ui::Rect& area);
LeftColumn split_left_column(std::uint16_t matches_pct, const ui::Rect& left, bool inflections_enabled);

// The first candidate whose length plus the two corners fits `width`, else
// the last one (empty when there are none).
std::string_view choose_title(std::span<const std::string> candidates, std::uint16_t width);

std::optional<InnerCell> inner_cell(const ui::Rect& rect, std::uint16_t column, std::uint16_t row);
// The item drawn on the pressed row of a list: the list window may start
// below the first item when the selection is further down, exactly as
// draw_list shows it.
std::optional<std::size_t> list_item_at(const ui::Rect& rect, std::uint16_t column, std::uint16_t row,
                                        std::size_t item_count, std::size_t selected);

// What a press at the cell means, from the rectangles of the last frame. A
// list row selects the item drawn on it (the window may have scrolled).
std::optional<Action> click_action(const ViewState& view, const AppState& state, std::uint16_t column,
                                   std::uint16_t row);

std::optional<DragBorder> border_at(std::uint16_t left_pct, std::uint16_t matches_pct, const ui::Rect& screen,
                                    bool inflections_enabled, std::uint16_t column, std::uint16_t row);
// Moves the held border to the pointer; both percentages end held (hold_pct).
void drag_border(std::uint16_t& left_pct, std::uint16_t& matches_pct, const ui::Rect& screen, bool inflections_enabled,
                 DragBorder border, std::uint16_t column, std::uint16_t row);

// On a left-button press, before click_action: true when a border was
// grabbed (then the press is not a click). Nothing is grabbed in full-screen
// mode or while the legal overlay is open.
bool begin_drag(ViewState& view, const AppState& state, std::uint16_t column, std::uint16_t row);
// On a left-button drag: true when the frame must be redrawn.
bool continue_drag(ViewState& view, AppState& state, std::uint16_t column, std::uint16_t row);

}  // namespace orvello
