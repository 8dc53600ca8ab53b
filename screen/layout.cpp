/*
 * Derives pane rectangles from the two stored percentages, and works back from the same geometry
 * to tell what a mouse press or drag hits. click_action tests a press against the rectangles kept
 * in ViewState, while border_at computes the split again from the percentages. A press goes to
 * begin_drag first, which stores the grabbed border in view.drag; continue_drag then turns pointer
 * positions into new percentages in AppState.
 */
#include "screen/layout.hpp"

#include <algorithm>

#include "format/utf8.hpp"
#include "screen/layoutconfig.hpp"
#include "ui/draw.hpp"

namespace orvello {

namespace {

std::uint16_t hold(std::uint32_t value, std::uint32_t low, std::uint32_t high) {
    return static_cast<std::uint16_t>(std::clamp(value, low, high));
}

// The rows the search box takes at the top of the left column.
constexpr std::uint16_t search_rows = 3;

}  // namespace

// The reader is tested first, so state.data has to be valid only when no reader is open.
bool inflections_enabled(const AppState& state) {
    if (state.reader) return false;  // the text takes both lists' place
    return state.data->form_index.keys.key_count() != 0 || state.direction == Direction::EnglishToFinnish;
}

// Under 40 columns the area is halved, since the minimums of 16 for the left and 24 for the right
// could not both hold. From 40 up the clamp keeps both: at width 100 and 90 percent, 90 is cut to
// 76 and the entry pane keeps 24.
std::pair<ui::Rect, ui::Rect> split_columns(std::uint16_t left_pct, const ui::Rect& area) {
    const std::uint32_t w = area.width;
    std::uint32_t left_width = 0;
    if (w < 40) {
        left_width = w / 2;
    } else {
        left_width = w * hold_pct(left_pct) / 100;
        left_width = std::clamp<std::uint32_t>(left_width, 16, w - 24);
    }
    const auto lw = static_cast<std::uint16_t>(left_width);
    const ui::Rect left{area.x, area.y, lw, area.height};
    const ui::Rect right{static_cast<std::uint16_t>(area.x + lw), area.y, static_cast<std::uint16_t>(w - lw),
                         area.height};
    return {left, right};
}

// The search box takes its rows first. With height 24, 21 rows remain, and 60 percent gives 12 to
// the matches and 9 to the inflections.
LeftColumn split_left_column(std::uint16_t matches_pct, const ui::Rect& left, bool inflections_enabled) {
    const std::uint16_t h = left.height;
    const std::uint16_t s = std::min(h, search_rows);
    const auto e = static_cast<std::uint16_t>(h - s);
    const auto lists_y = static_cast<std::uint16_t>(left.y + s);
    LeftColumn out;
    out.search = ui::Rect{left.x, left.y, left.width, s};
    if (!inflections_enabled) {
        out.matches = ui::Rect{left.x, lists_y, left.width, e};
        return out;
    }
    std::uint16_t t = 0;
    // Both lists can have 3 rows only from 6 up, which also keeps the lower limit passed to hold
    // from exceeding the upper one.
    if (e < 6) {
        t = e / 2;
    } else {
        t = hold(std::uint32_t{e} * hold_pct(matches_pct) / 100, 3, e - 3u);
    }
    out.matches = ui::Rect{left.x, lists_y, left.width, t};
    out.inflections =
        ui::Rect{left.x, static_cast<std::uint16_t>(lists_y + t), left.width, static_cast<std::uint16_t>(e - t)};
    return out;
}

// The result points into the candidates, which must outlive it.
std::string_view choose_title(std::span<const std::string> candidates, std::uint16_t width) {
    for (const std::string& c : candidates)
        if (scalar_count(c) + 2 <= width) return c;
    return candidates.empty() ? std::string_view{} : std::string_view{candidates.back()};
}

// Border cells count as outside: with x 0 and width 10, columns 1 to 8 map to 0 to 7.
std::optional<InnerCell> inner_cell(const ui::Rect& rect, std::uint16_t column, std::uint16_t row) {
    if (rect.width < 2 || rect.height < 2) return std::nullopt;
    const std::uint32_t c = column, r = row;
    if (c < rect.x + 1u || c >= rect.x + rect.width - 1u) return std::nullopt;
    if (r < rect.y + 1u || r >= rect.y + rect.height - 1u) return std::nullopt;
    return InnerCell{static_cast<std::uint16_t>(c - rect.x - 1), static_cast<std::uint16_t>(r - rect.y - 1)};
}

std::optional<std::size_t> list_item_at(const ui::Rect& rect, std::uint16_t column, std::uint16_t row,
                                        std::size_t item_count, std::size_t selected) {
    const auto cell = inner_cell(rect, column, row);
    if (!cell || item_count == 0) return std::nullopt;
    const std::uint16_t inner_height = static_cast<std::uint16_t>(rect.height - 2);
    // A selection past the end is limited to the last item; an empty list was turned away above,
    // so item_count - 1 cannot wrap.
    const std::size_t first = ui::list_first_shown(std::min(selected, item_count - 1), inner_height);
    const std::size_t index = first + cell->row;
    if (index >= item_count) return std::nullopt;
    return index;
}

// The order of the tests matters: list rows and links come before whole panes. A press on a list's
// border or on a blank row matches no item and falls through to focus that list.
std::optional<Action> click_action(const ViewState& view, const AppState& state, std::uint16_t column,
                                   std::uint16_t row) {
    if (view.direction_rect && view.direction_rect->contains(column, row)) return SwitchDirection{};
    if (view.help_rect && view.help_rect->contains(column, row)) return ToggleHelp{};
    if (auto i = list_item_at(view.matches_rect, column, row, state.matches.size(), state.selected_match))
        return SelectMatch{*i};
    if (view.inflections_rect) {
        if (auto i =
                list_item_at(*view.inflections_rect, column, row, lower_list_size(state), state.selected_lower_row))
            return SelectInflection{*i};
    }
    if (auto cell = inner_cell(view.entry_rect, column, row)) {
        const std::size_t line = std::size_t{cell->row} + state.entry_scroll;
        if (line < view.line_links.size()) {
            for (const LinkSpan& span : view.line_links[line])
                if (span.start <= cell->column && cell->column < span.end) {
                    // Links lead to Finnish words, which only a search from Finnish finds.
                    if (state.direction == Direction::EnglishToFinnish) return LookUpFinnish{span.target};
                    return SetQuery{span.target};
                }
        }
    }
    if (view.entry_rect.height != 0 && row == view.entry_rect.y && view.entry_rect.contains(column, row))
        return ToggleFullscreen{};
    if (view.matches_rect.contains(column, row)) return FocusList{Focus::Matches};
    if (view.inflections_rect && view.inflections_rect->contains(column, row)) return FocusList{Focus::Inflections};
    return std::nullopt;
}

std::optional<DragBorder> border_at(std::uint16_t left_pct, std::uint16_t matches_pct, const ui::Rect& screen,
                                    bool inflections_enabled, std::uint16_t column, std::uint16_t row) {
    if (!screen.contains(column, row)) return std::nullopt;
    const auto [left, right] = split_columns(left_pct, screen);
    // The border can be grabbed on either side of b: at column 39 or 40 when 100 columns split at
    // 40 percent. The check for 0 keeps a left column without width from being grabbed at column
    // 0.
    const std::uint32_t b = std::uint32_t{left.x} + left.width;
    if (b != 0 && (column == b || column == b - 1)) return DragBorder::Columns;
    if (!inflections_enabled || column >= b) return std::nullopt;
    const LeftColumn split = split_left_column(matches_pct, left, true);
    const std::uint32_t m = std::uint32_t{split.matches.y} + split.matches.height;
    if (m != 0 && (row == m || row == m - 1)) return DragBorder::Lists;
    return std::nullopt;
}

void drag_border(std::uint16_t& left_pct, std::uint16_t& matches_pct, const ui::Rect& screen, bool inflections_enabled,
                 DragBorder border, std::uint16_t column, std::uint16_t row) {
    std::uint32_t new_left = left_pct, new_matches = matches_pct;
    if (border == DragBorder::Columns) {
        if (screen.width == 0) return;
        // Counts the columns up to and including the pointer, so column 39 of 100 gives 40
        // percent. A pointer left of the screen counts as the first column.
        const std::uint32_t n = (column < screen.x ? 0u : std::uint32_t{column} - screen.x) + 1;
        new_left = n * 100 / screen.width;
    } else {
        if (!inflections_enabled) return;
        const ui::Rect left = split_columns(left_pct, screen).first;
        const std::uint32_t top = std::uint32_t{left.y} + std::min<std::uint16_t>(left.height, 3);
        // Four rows are the least that leave one below the search box, which also keeps the
        // divisor from being 0.
        if (left.height < 4 || row < top) return;
        const std::uint32_t n = row - top + 1;
        new_matches = n * 100 / (left.height - 3u);
    }
    left_pct = hold_pct(new_left);
    matches_pct = hold_pct(new_matches);
}

bool begin_drag(ViewState& view, const AppState& state, std::uint16_t column, std::uint16_t row) {
    if (state.fullscreen || state.overlay_doc) {
        view.drag.reset();
        return false;
    }
    // Overwrites any earlier drag, with nothing when the press misses both borders.
    view.drag = border_at(state.left_pct, state.matches_pct, view.screen_rect, inflections_enabled(state), column, row);
    return view.drag.has_value();
}

bool continue_drag(ViewState& view, AppState& state, std::uint16_t column, std::uint16_t row) {
    // A mode change while the button is held ends the drag rather than moving
    // borders that are not on screen.
    if (state.fullscreen || state.overlay_doc) {
        view.drag.reset();
        return false;
    }
    if (!view.drag) return false;
    drag_border(state.left_pct, state.matches_pct, view.screen_rect, inflections_enabled(state), *view.drag, column,
                row);
    return true;
}

}  // namespace orvello
