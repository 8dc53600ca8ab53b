/*
 * Draws the column with the text being read, a search line or the search box above the text pane,
 * and marks the chosen link in the entry beside it. The pane's size goes into the Reader before a
 * line is asked for, since wrapping depends on it; the lines are then walked from top_line and
 * drawn character by character. The rectangles drawn are left in ViewState. mark_entry_link
 * restyles cells already in the frame, so it must run after the entry is drawn.
 */
#include "screen/readerview.hpp"

#include <fmt/format.h>

#include <algorithm>

#include "format/utf8.hpp"
#include "screen/layout.hpp"
#include "screen/searchline.hpp"
#include "screen/title.hpp"
#include "ui/draw.hpp"

namespace orvello {

namespace {

using ui::Color;
using ui::Style;

constexpr std::uint16_t search_rows = 3;

// The line a search of the text is typed in, in place of the search box.
void draw_search_input(ui::Frame& frame, const ui::Rect& rect, const std::string& input) {
    const std::vector<std::string> titles = compose_titles(
        std::vector<TitlePiece>{{{"find in the text"}, 2}, {{"Enter: find", ""}, 1}, {{"Esc: cancel", ""}, 0}});
    const ui::Rect inner = ui::draw_box(frame, rect, choose_title(titles, rect.width), Style{}, Style{});
    if (inner.empty()) return;
    // Three columns are kept back, two for "/ " and one for the reversed blank that serves as
    // cursor: width 20 leaves 17. Narrower boxes get 0, as the unsigned subtraction would wrap.
    const std::size_t room = inner.width > 3 ? inner.width - 3u : 0u;
    std::uint32_t c = ui::draw_text(frame, inner, inner.x, inner.y, "/ ", Style{});
    c = ui::draw_text(frame, inner, c, inner.y, visible_query(input, room), Style{});
    if (c < inner.right()) ui::draw_text(frame, inner, c, inner.y, " ", Style{}.with_reverse());
}

// The style of each word starting on a line: selected, collected, without entry.
struct WordStyle {
    TextWord word;
    Style style;
};

std::vector<WordStyle> word_styles(Reader& r, LinePlace place) {
    std::vector<WordStyle> out;
    const WrappedLine& line = line_at(r, place);
    for (const TextWord& w : r.layout.words(r.text, place.paragraph)) {
        // A word that began on an earlier line but runs into this one is kept, so both parts of a
        // broken word look the same.
        if (w.end <= line.start) continue;
        if (w.start >= line.end) break;
        const std::string_view text = std::string_view(r.text.text).substr(w.start, w.end - w.start);
        Style style{};
        // The styles add up: a collected word without an entry is dim, underlined and bold, and
        // reversed too when selected.
        if (!word_known(r, text)) style = style.with_dim().with_underlined();
        if (r.collected.set.contains(std::string(text))) style = style.with_bold();
        if (r.selected && r.selected->paragraph == place.paragraph && r.selected->word == w)
            style = style.with_reverse();
        out.push_back({w, style});
    }
    return out;
}

void draw_text_line(ui::Frame& frame, const ui::Rect& inner, std::uint16_t row, Reader& r, LinePlace place) {
    const WrappedLine& line = line_at(r, place);
    const std::vector<WordStyle> styles = word_styles(r, place);
    const std::string_view text = r.text.text;
    // `k` only moves forward, which works because the words and the bytes drawn both come in
    // rising order.
    std::size_t k = 0;
    for (const LinePiece& piece : line.pieces) {
        std::uint32_t column = inner.x + std::uint32_t{piece.column};
        for (std::size_t at = piece.start; at < piece.end;) {
            const Utf8Char ch = *decode_at(text, at);
            while (k < styles.size() && styles[k].word.end <= at) ++k;
            const Style style = k < styles.size() && styles[k].word.start <= at ? styles[k].style : Style{};
            const std::uint16_t columns = char_columns(ch.value);
            // A wide character is not cut in half: with the right edge at 40 and column 39, 39 + 2
            // is over and the line ends there.
            if (column + columns > inner.right()) return;
            frame.set(static_cast<std::uint16_t>(column), row, ch.value, style);
            // A wide character is drawn over the blank after it.
            if (columns == 2) frame.set(static_cast<std::uint16_t>(column + 1), row, U' ', style);
            column += columns;
            at += ch.length;
        }
    }
}

void draw_text_pane(AppState& state, ViewState& view, ui::Frame& frame, const ui::Rect& rect) {
    Reader& r = *state.reader;
    view.text_rect = rect;
    const bool focused = r.focus == ReadFocus::Text;
    const ui::Rect inner = rect.inner();
    // Must come before top_line, which wraps at the stored width. A changed size can also move the
    // top to keep the selected word in view.
    set_text_size(r, inner.width, inner.height);
    std::vector<std::string> titles = text_titles(r);
    // Without colours the border cannot show the focus; its title does.
    if (focused && !view.colour)
        for (std::string& t : titles) t = " ▸" + t;
    ui::draw_box(frame, rect, choose_title(titles, rect.width), ui::fg(focused ? Color::Cyan : Color::DarkGrey),
                 focused && !view.colour ? Style{}.with_bold() : Style{});
    if (inner.empty()) return;
    LinePlace place = top_line(r);
    for (std::uint16_t row = 0; row < inner.height; ++row) {
        draw_text_line(frame, inner, static_cast<std::uint16_t>(inner.y + row), r, place);
        const auto next = next_line(r, place);
        if (!next) break;
        place = *next;
    }
    ui::draw_footer(frame, rect, fmt::format(" {}% ", percent_read(r)), ui::fg(Color::DarkGrey));
}

}  // namespace

std::vector<std::string> text_titles(const Reader& reader) {
    std::vector<TitlePiece> pieces;
    if (!reader.notice.empty()) pieces.push_back({{reader.notice}, 9});
    if (reader.text.replaced > 0) pieces.push_back({{"invalid UTF-8 shown as \uFFFD", "invalid UTF-8"}, 7});
    // Pieces with nothing to tell are left out, so a plain text shows its name alone.
    const std::size_t kept = reader.collected.words.size();
    if (kept > 0) pieces.push_back({{fmt::format("{} collected", kept), fmt::format("{}", kept)}, 5});
    pieces.push_back({{reader.text.name, ""}, 3});
    return compose_titles(pieces);
}

void draw_reading_column(AppState& state, ViewState& view, ui::Frame& frame, const ui::Rect& left) {
    Reader& r = *state.reader;
    // The answers in `known` belong to one direction. They are dropped before the pane is drawn,
    // where word_styles asks for them again.
    if (r.known_direction != state.direction) {
        r.known.clear();
        r.known_direction = state.direction;
    }
    // A column lower than the search rows gives them all its height, and the pane below gets 0
    // rather than a negative height.
    const std::uint16_t s = std::min(left.height, search_rows);
    const ui::Rect search{left.x, left.y, left.width, s};
    if (r.search_input)
        draw_search_input(frame, search, *r.search_input);
    else {
        const SearchBoxCells cells = draw_search_box(state, frame, search);
        view.direction_rect = cells.direction;
        view.help_rect = cells.help;
        frame.set_cursor(std::nullopt);  // nothing is typed into the search line while reading
    }
    draw_text_pane(state, view, frame,
                   ui::Rect{left.x, static_cast<std::uint16_t>(left.y + s), left.width,
                            static_cast<std::uint16_t>(left.height - s)});
}

std::vector<EntryLink> entry_links(const ViewState& view) {
    std::vector<EntryLink> out;
    for (std::size_t line = 0; line < view.line_links.size(); ++line)
        for (const LinkSpan& span : view.line_links[line]) out.push_back({line, span});
    return out;
}

void mark_entry_link(const AppState& state, const ViewState& view, ui::Frame& frame) {
    if (!state.reader || state.reader->focus != ReadFocus::Entry) return;
    // The focus shows as on a list: a cyan border (its lines, not the title).
    const ui::Rect box = view.entry_rect.intersect(frame.area());
    for (std::uint16_t r = box.y; r < box.bottom(); ++r)
        for (std::uint16_t c = box.x; c < box.right(); ++c) {
            ui::Cell& cell = frame.at(c, r);
            const bool edge = r == box.y || r + 1 == box.bottom() || c == box.x || c + 1 == box.right();
            if (edge && cell.ch >= U'\u2500' && cell.ch <= U'\u257F') cell.style = cell.style.with_fg(Color::Cyan);
        }
    const std::vector<EntryLink> links = entry_links(view);
    if (links.empty()) return;
    // The index may be left over from an entry with more links, so it is held to the last one: 5
    // among 3 links marks index 2.
    const EntryLink& link = links[std::min(state.reader->entry_link, links.size() - 1)];
    const ui::Rect inner = view.entry_rect.inner();
    if (link.line < state.entry_scroll || link.line >= std::size_t{state.entry_scroll} + inner.height) return;
    const auto row = static_cast<std::uint16_t>(inner.y + link.line - state.entry_scroll);
    ui::add_reverse(frame, ui::Rect{static_cast<std::uint16_t>(inner.x + link.span.start), row,
                                    static_cast<std::uint16_t>(link.span.end - link.span.start), 1}
                               .intersect(inner));
}

}  // namespace orvello
