#pragma once
// Drawing a whole frame from the state: the search box, the two lists, the
// entry pane with its cached wrapped lines (the overlay is screen/overlay).
// Drawing records in ViewState what input handling needs afterwards.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/expand.hpp"
#include "format/glosses.hpp"
#include "screen/rowreading.hpp"
#include "screen/state.hpp"
#include "ui/draw.hpp"
#include "ui/frame.hpp"

namespace orvello {

// A clickable run on an entry line, in columns from the inner left edge of
// the entry pane, end exclusive.
struct LinkSpan {
    std::uint16_t start = 0;
    std::uint16_t end = 0;
    std::string target;
    bool operator==(const LinkSpan&) const = default;
};

// The pane border held by the mouse: the one between the left column and the
// entry pane, or the one between the two lists.
enum class DragBorder : std::uint8_t { Columns, Lists };

// Wrapped entry lines and, per line, its clickable runs. `links` may be
// shorter than `lines`; a missing element means no links on that line.
struct EntryLines {
    std::vector<ui::Line> lines;
    std::vector<std::vector<LinkSpan>> links;
};

// What the last frame drew that input handling needs, plus the drag state.
struct ViewState {
    bool lines_valid = false;
    std::uint64_t lines_generation = 0;
    std::uint16_t lines_width = 0;
    std::vector<std::vector<LinkSpan>> line_links;
    std::vector<ui::Line> lines;
    ui::Rect matches_rect{};
    ui::Rect entry_rect{};
    ui::Rect screen_rect{};
    std::optional<ui::Rect> inflections_rect;
    std::optional<DragBorder> drag;
    RowReadings row_readings;
    // The direction label at the start of the search box's title; a click switches.
    std::optional<ui::Rect> direction_rect;
    // "F1 help" in the same title, when shown whole; a click opens the help.
    std::optional<ui::Rect> help_rect;
    // The text pane of the reading mode (screen/readerview).
    std::optional<ui::Rect> text_rect;
    // Whether the terminal shows colours (NO_COLOR not set): without them
    // the focus is marked in words and attributes only.
    bool colour = true;
};

// The whole frame; may lower `entry_scroll` and `overlay_scroll` to what fits.
void draw_screen(AppState& state, ViewState& view, ui::Frame& frame);

// Title candidates, longest first (the search box's are screen/searchline's).
std::vector<std::string> matches_titles(bool query_empty);
std::vector<std::string> inflections_titles(bool query_empty);
std::vector<std::string> entry_titles(bool fullscreen);
// The same marked, when the entry is only the nearest headword, with what the
// query is the beginning of: " entry · begins with end ".
std::vector<std::string> entry_titles(bool fullscreen, std::string_view begins_with);
// The entry kept after Enter, which the title names as such, for terminals
// that cannot dim it.
std::vector<std::string> kept_entry_titles(bool fullscreen);

// The search box: "> " and the query (the part around the input point when
// it is too long), with the frame's cursor at the input point; all red while
// nothing was found. Its title starts with the direction label.
struct SearchBoxCells {
    ui::Rect direction;            // the label's cells
    std::optional<ui::Rect> help;  // "F1 help", when the title shows it
};
SearchBoxCells draw_search_box(const AppState& state, ui::Frame& frame, const ui::Rect& rect);
// " fi → en ·" or " en → fi ·": how the search box's title starts.
std::string direction_title(Direction direction);

// A list pane. `rows` are already styled; the border is cyan with the focus,
// and without `colour` the focused pane's title is bold and marked. The
// bottom border counts the rows below the window ("↓ 12 more"), and the
// title says "100+" when the list holds as many rows as a list may.
void draw_list_pane(ui::Frame& frame, const ui::Rect& rect, std::span<const std::string> titles,
                    std::span<const ui::Line> rows, std::size_t selected, bool focused, bool colour = true);

// Rows of the two lists as drawn; a form row ends in a mark, " (form)".
std::vector<ui::Line> match_rows(const AppState& state);
std::vector<ui::Line> inflection_rows(const AppState& state);
// From English: the Finnish headword, then dimmed the item it translates.
std::vector<ui::Line> translation_rows(const AppState& state);
std::vector<std::string> english_titles(bool query_empty);
std::vector<std::string> translations_titles(bool query_empty);

// The entry pane in `rect`: records `entry_rect`, rebuilds the cached lines
// when the generation or the inner width changed, lowers `entry_scroll`.
void draw_entry_pane(AppState& state, ViewState& view, ui::Frame& frame, const ui::Rect& rect,
                     std::span<const std::string> titles);

// The note in a pane's bottom border when `lines` go on below the `height`
// rows shown from `first_shown`: " ↓ 37 more "; empty when all are shown.
std::string more_below(std::size_t lines, std::size_t first_shown, std::uint16_t height);

// The pane's content at an inner width: the current entry, the kept one
// (dimmed, no links) or a one-line hint.
EntryLines render_entry(const AppState& state, std::uint16_t width);
// A lookup's shown entry at an inner width; no lines when it shows none.
EntryLines render_shown_entry(const LookupResult& found, std::uint16_t width);

// An entry's lines: headword, blank line, sections with all their meanings,
// then a blank line and the expansions, meaning by meaning. `expansions` and
// `links` hold one list per meaning, numbered across all sections; the
// meanings numbered in `marked` (ascending) are drawn bold behind a "» "
// marker. With `expansions_under_meanings` (a form entry that is only
// readings) each base word's entry follows right under its reading: that
// expansion is the reading's meaning.
EntryLines render_entry_content(std::string_view headword, std::span<const PosSection> sections,
                                std::span<const std::vector<Expansion>> expansions,
                                std::span<const std::vector<Link>> links, bool kept, std::uint16_t width,
                                std::span<const std::size_t> marked = {}, bool expansions_under_meanings = false);

// An expansion at depth 1 or 2: header line and its meanings, and at depth 1
// the nested expansions.
std::vector<ui::Line> render_expansion(const Expansion& expansion, int depth, bool kept, std::uint16_t width);

// Greedy word wrap with a hanging indent as wide as `prefix`. Words inside a
// link are underlined and recorded as LinkSpans; consecutive words of one
// link form one run while they stay on one line. A word with punctuation
// outside its link has only its in-link part underlined. The result's
// `links` has one element per line.
EntryLines wrap_words(std::string_view prefix, std::string_view text, std::span<const Link> links, ui::Style style,
                      std::uint16_t width);
std::vector<ui::Line> wrap_plain(std::string_view prefix, std::string_view text, ui::Style style, std::uint16_t width);

}  // namespace orvello
