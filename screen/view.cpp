/*
 * Turns the application state into one frame and notes in the ViewState where things landed, so
 * that later clicks can be matched. draw_screen picks one of four layouts (overlay, fullscreen
 * entry, reading mode, lists beside the entry) and hands each pane its rectangle. The entry's text
 * goes through render_entry, which wraps it with the Wrapper class into lines and a parallel list
 * of clickable column ranges; draw_entry_pane keeps that result between frames. Wrapping counts
 * columns in characters, not bytes.
 */
#include "screen/view.hpp"

#include <fmt/format.h>

#include <algorithm>

#include "core/search.hpp"
#include "format/utf8.hpp"
#include "screen/layout.hpp"
#include "screen/readerview.hpp"
#include "screen/searchline.hpp"

namespace orvello {

namespace {

using ui::Color;
using ui::Line;
using ui::Span;
using ui::Style;

constexpr Style dark_grey = ui::fg(Color::DarkGrey);

// The same test as the second branch of render_entry, so the title says "kept entry" just when the
// pane shows the kept one. Change both together.
bool showing_kept(const AppState& state) {
    return !state.current_entry && state.previous_headword && state.previous_entry;
}

// Columns are stored in 16 bits; a larger value stops at 65,535, where a bare cast would wrap
// 65,536 to 0 and put a link at the left edge.
std::uint16_t saturate16(std::uint32_t v) { return static_cast<std::uint16_t>(std::min<std::uint32_t>(v, 0xFFFF)); }

std::uint16_t length16(std::string_view text) { return saturate16(static_cast<std::uint32_t>(scalar_count(text))); }

}  // namespace

// ---------------------------------------------------------------- titles

std::vector<std::string> matches_titles(bool query_empty) {
    if (query_empty) return {" matches (type to search, Tab to switch) ", " matches "};
    return {" matches "};
}

std::vector<std::string> inflections_titles(bool query_empty) {
    if (query_empty) return {" inflections (type to search, Tab to switch) ", " inflections ", " infl "};
    return {" inflections ", " infl "};
}

std::vector<std::string> kept_entry_titles(bool fullscreen) {
    if (fullscreen)
        return {" kept entry (esc, ctrl+f, click here, enter, or type to return) ", " kept entry ", " kept "};
    return {" kept entry (type to search) ", " kept entry ", " kept "};
}

std::vector<std::string> entry_titles(bool fullscreen) {
    if (fullscreen)
        return {" entry (esc, ctrl+f, click here, enter, or type to return) ", " entry (click here to return) ",
                " entry "};
    return {" entry (ctrl+f or click here to fullscreen) ", " entry (click here to fullscreen) ", " entry "};
}

std::vector<std::string> entry_titles(bool fullscreen, std::string_view begins_with) {
    // draw_screen passes the query for a nearest headword and an empty text otherwise. The titles
    // copy begins_with, so it may be a temporary.
    if (begins_with.empty()) return entry_titles(fullscreen);
    // Said in place of the hints: the entry shown is not one of the word typed.
    return {fmt::format(" entry · begins with {} ", begins_with), fmt::format(" begins with {} ", begins_with),
            " entry "};
}

// ---------------------------------------------------------------- panes

std::string direction_title(Direction direction) { return fmt::format(" {} \u00b7", direction_label(direction)); }

SearchBoxCells draw_search_box(const AppState& state, ui::Frame& frame, const ui::Rect& rect) {
    const Style style = state.no_results ? ui::fg(Color::Red) : Style{};
    auto titles = search_titles(state);
    const std::string label = direction_title(state.direction);
    const std::string_view title = choose_title(titles, rect.width);
    const ui::Rect inner = ui::draw_box(frame, rect, title, style, style);
    SearchBoxCells cells;
    constexpr std::string_view help_piece = "F1 help";
    // find gives a byte offset while cells are columns, so the text before the hit is counted in
    // characters, and 1 is added for the corner. The +2 stands for both corners: a title of 40
    // characters needs a width of 42, otherwise no help cells are recorded.
    if (const std::size_t at = title.find(help_piece);
        at != std::string_view::npos && scalar_count(title) + 2 <= rect.width) {
        cells.help = ui::Rect{static_cast<std::uint16_t>(rect.x + 1 + scalar_count(title.substr(0, at))), rect.y,
                              static_cast<std::uint16_t>(help_piece.size()), 1};
    }
    // The label without its dot, cut where the title is.
    const std::uint16_t room = rect.width > 2 ? static_cast<std::uint16_t>(rect.width - 2) : 0;
    // For " fi → en ·", 10 characters, the click area is 9 cells wide; in a box 8 wide the 6 cells
    // between the corners limit it. A rect of height 0 gives an empty area.
    const ui::Rect label_cells{static_cast<std::uint16_t>(rect.x + 1), rect.y,
                               std::min<std::uint16_t>(room, length16(label) - 1),
                               std::min<std::uint16_t>(rect.height, 1)};
    cells.direction = label_cells;
    if (inner.empty()) return cells;
    // "> " and the query around the input point, with a cell kept for the
    // cursor after its end.
    const std::size_t query_room = inner.width > 3 ? inner.width - 3u : 0u;
    const QueryWindow shown = query_window(state.query, state.cursor, query_room);
    const std::uint32_t c = ui::draw_text(frame, inner, inner.x, inner.y, "> ", style);
    ui::draw_text(frame, inner, c, inner.y, shown.text, style);
    // A box too narrow for the cursor sets none, rather than putting it on or past the right
    // border.
    if (c + shown.cursor_column < inner.right())
        frame.set_cursor(ui::CursorPosition{static_cast<std::uint16_t>(c + shown.cursor_column), inner.y});
    return cells;
}

void draw_list_pane(ui::Frame& frame, const ui::Rect& rect, std::span<const std::string> titles,
                    std::span<const ui::Line> rows, std::size_t selected, bool focused, bool colour) {
    const Style border = ui::fg(focused ? Color::Cyan : Color::DarkGrey);
    // Without colours the border cannot show the focus; its title does.
    const bool marked = focused && !colour;
    // Both vectors of changed titles live outside their if blocks because titles is a span: it is
    // pointed at them and read further down.
    std::vector<std::string> marked_titles;
    if (marked) {
        for (const std::string& t : titles) marked_titles.push_back(" ▸" + t);
        titles = marked_titles;
    }
    // A list as long as a list may be was cut there.
    std::vector<std::string> counted_titles;
    if (rows.size() >= list_limit) {
        // The last byte of a title is taken to be its closing space: " matches " becomes " matches
        // · 100+ ". This runs after the focus mark was added, so a title can carry both.
        for (const std::string& t : titles) counted_titles.push_back(t.substr(0, t.size() - 1) + " · 100+ ");
        counted_titles.push_back(" 100+ ");
        titles = counted_titles;
    }
    const Style title_style = marked ? Style{}.with_bold() : Style{};
    const ui::Rect inner = ui::draw_box(frame, rect, choose_title(titles, rect.width), border, title_style);
    if (rows.empty()) return;
    // Clamped before both calls below, so that the drawn window and the footer's count start from
    // the same row number. The return above keeps the subtraction from wrapping round.
    selected = std::min(selected, rows.size() - 1);
    ui::draw_list(frame, inner, rows, selected, focused);
    ui::draw_footer(frame, rect, more_below(rows.size(), ui::list_first_shown(selected, inner.height), inner.height),
                    border);
}

std::vector<ui::Line> match_rows(const AppState& state) {
    std::vector<ui::Line> rows;
    rows.reserve(state.matches.size());
    for (const std::string& m : state.matches) rows.push_back(ui::line_of(m));
    // The mark is a span of its own, so draw_screen can tell it by the span count and drop it
    // without touching the word.
    if (state.form_row && !rows.empty()) rows.front().spans.push_back(Span{"  (form)", dark_grey});
    return rows;
}

std::vector<ui::Line> translation_rows(const AppState& state) {
    std::vector<ui::Line> rows;
    rows.reserve(state.translations.size());
    for (const Translation& t : state.translations)
        rows.push_back(Line{{Span{t.headword, Style{}}, Span{"  " + t.english, dark_grey.with_dim()}}});
    return rows;
}

std::vector<std::string> english_titles(bool query_empty) {
    if (query_empty) return {" english (type an English word, Tab to switch) ", " english ", " en "};
    return {" english ", " en "};
}

std::vector<std::string> translations_titles(bool query_empty) {
    if (query_empty) return {" finnish (the translations, Tab to switch) ", " finnish ", " fi "};
    return {" finnish ", " fi "};
}

std::vector<ui::Line> inflection_rows(const AppState& state) {
    std::vector<ui::Line> rows;
    rows.reserve(state.inflections.size());
    for (const InflectionItem& item : state.inflections)
        rows.push_back(
            Line{{Span{item.form, Style{}}, Span{"  ~> ", dark_grey}, Span{item.base, ui::fg(Color::Cyan)}}});
    return rows;
}

void draw_screen(AppState& state, ViewState& view, ui::Frame& frame) {
    // No clearing: the panes' boxes cover every cell of the frame.
    const ui::Rect area = frame.area();
    view.screen_rect = area;
    // Reset before any branch can return, so that a click is not matched with a pane of the
    // previous frame. With an overlay open these all stay empty.
    view.matches_rect = ui::Rect{};
    view.entry_rect = ui::Rect{};
    view.inflections_rect.reset();
    view.direction_rect.reset();
    view.help_rect.reset();
    view.text_rect.reset();

    if (state.overlay_doc) {
        draw_overlay(state, frame);
        return;
    }

    if (state.fullscreen) {
        // The search box gets up to 3 rows and the entry the rest; with a height of 2 the
        // subtraction below yields 0 instead of wrapping.
        const std::uint16_t s = std::min<std::uint16_t>(area.height, 3);
        const SearchBoxCells cells = draw_search_box(state, frame, ui::Rect{area.x, area.y, area.width, s});
        view.direction_rect = cells.direction;
        view.help_rect = cells.help;
        const ui::Rect entry{area.x, static_cast<std::uint16_t>(area.y + s), area.width,
                             static_cast<std::uint16_t>(area.height - s)};
        draw_entry_pane(state, view, frame, entry,
                        showing_kept(state) ? kept_entry_titles(true)
                                            : entry_titles(true, nearest_headword(state) ? state.query : ""));
        return;
    }

    const bool with_inflections = inflections_enabled(state);
    const auto [left, right] = split_columns(state.left_pct, area);
    if (state.reader) {  // a text in place of the lists
        draw_reading_column(state, view, frame, left);
        draw_entry_pane(state, view, frame, right, entry_titles(false));
        // Comes last, once draw_entry_pane has set entry_rect, brought line_links up to date and
        // finished writing to the frame.
        mark_entry_link(state, view, frame);
        return;
    }
    const LeftColumn column = split_left_column(state.matches_pct, left, with_inflections);
    const bool query_empty = state.query.empty();

    const SearchBoxCells cells = draw_search_box(state, frame, column.search);
    view.direction_rect = cells.direction;
    view.help_rect = cells.help;

    const bool english = state.direction == Direction::EnglishToFinnish;
    auto matches = match_rows(state);
    // "(form)" stays whole or goes: a cut mark would be read as part of the word.
    if (state.form_row && !matches.empty() && matches.front().spans.size() > 1 &&
        ui::line_length(matches.front()) + 2 > column.matches.inner().width)
        matches.front().spans.pop_back();
    draw_list_pane(frame, column.matches, english ? english_titles(query_empty) : matches_titles(query_empty), matches,
                   state.selected_match, state.focus == Focus::Matches, view.colour);
    view.matches_rect = column.matches;

    draw_entry_pane(state, view, frame, right,
                    showing_kept(state) ? kept_entry_titles(false)
                                        : entry_titles(false, nearest_headword(state) ? state.query : ""));

    view.inflections_rect = column.inflections;
    if (column.inflections) {
        // The lower list follows the direction: translations from English, else inflections. Only
        // the latter get readings, for which the call is told the first visible row and the
        // height.
        auto rows = english ? translation_rows(state) : inflection_rows(state);
        if (!english) {
            const ui::Rect inner = column.inflections->inner();
            // two columns for the selection marker
            add_row_readings(rows, view.row_readings, state,
                             ui::list_first_shown(state.selected_lower_row, inner.height), inner.height,
                             inner.width > 2 ? static_cast<std::uint16_t>(inner.width - 2) : 0);
        }
        draw_list_pane(frame, *column.inflections,
                       english ? translations_titles(query_empty) : inflections_titles(query_empty), rows,
                       state.selected_lower_row, state.focus == Focus::Inflections, view.colour);
    }
}

// ---------------------------------------------------------------- entry pane

void draw_entry_pane(AppState& state, ViewState& view, ui::Frame& frame, const ui::Rect& rect,
                     std::span<const std::string> titles) {
    view.entry_rect = rect;
    const ui::Rect inner = rect.inner();
    // The height is not part of the key, since wrapping depends on the width alone. Whatever
    // changes what render_entry reads must also change state.generation, or the old lines stay on
    // screen.
    if (!view.lines_valid || view.lines_generation != state.generation || view.lines_width != inner.width) {
        EntryLines rendered = render_entry(state, inner.width);
        // Lines and links are replaced together: they are matched by index, and a stale list would
        // put links on the wrong lines.
        view.lines = std::move(rendered.lines);
        view.line_links = std::move(rendered.links);
        view.lines_valid = true;
        view.lines_generation = state.generation;
        view.lines_width = inner.width;
    }
    // The largest useful scroll: 50 lines in 20 rows give 30, and a text that fits gives 0. It is
    // computed after the rebuild because a new width changes the line count. The cast loses
    // nothing, as fit is then below the old scroll value.
    const std::size_t fit = view.lines.size() > inner.height ? view.lines.size() - inner.height : 0;
    if (state.entry_scroll > fit) state.entry_scroll = static_cast<std::uint16_t>(fit);

    ui::draw_box(frame, rect, choose_title(titles, rect.width), Style{}, Style{});
    ui::draw_lines(frame, inner, view.lines, state.entry_scroll);
    ui::draw_footer(frame, rect, more_below(view.lines.size(), state.entry_scroll, inner.height), Style{});
}

std::string more_below(std::size_t lines, std::size_t first_shown, std::uint16_t height) {
    // With 50 lines, 10 scrolled past and 20 rows, the first 30 are behind or in view and the note
    // says 20 more. The early return also guards the unsigned subtraction.
    const std::size_t shown_to = first_shown + height;
    if (lines <= shown_to) return {};
    return fmt::format(" ↓ {} more ", lines - shown_to);
}

namespace {
void append_wrapped(EntryLines& out, std::string_view prefix, std::string_view text, std::span<const Link> links,
                    Style style, std::uint16_t width);
void append_line(EntryLines& out, Line line);
}  // namespace

EntryLines render_shown_entry(const LookupResult& found, std::uint16_t width) {
    if (!found.current_entry) return {};
    return render_entry_content(found.current_headword.value_or(std::string{}), found.current_entry->sections,
                                found.current_expansions, found.current_links, false, width, found.current_marked,
                                found.current_readings_only);
}

EntryLines render_entry(const AppState& state, std::uint16_t width) {
    if (state.current_entry) return render_shown_entry(state, width);
    if (state.previous_headword && state.previous_entry) {
        // No links and no marked meanings are passed, so a kept entry has nothing to click and no
        // bold lines.
        return render_entry_content(*state.previous_headword, state.previous_entry->sections, state.previous_expansions,
                                    {}, true, width, {}, state.previous_readings_only);
    }
    EntryLines out;
    if (state.first_screen && state.query.empty() && !state.reader) {
        // Until the first key: what to do, fitted to the pane.
        const bool english = state.direction == Direction::EnglishToFinnish;
        const std::string_view lines[] = {
            english ? "Type an English word: house, library."
                    : "Type a Finnish word, or any form of one: talossa, menin.",
            "",
            english ? "Ctrl+T: look up Finnish words instead (talossa)."
                    : "Ctrl+T: look up English words instead (house).",
            "",
            "F1: help, Esc: quit.",
        };
        for (std::string_view line : lines) {
            if (line.empty())
                append_line(out, Line{});
            else
                append_wrapped(out, "", line, {}, Style{}, width);
        }
        return out;
    }
    // An empty query is tested before empty matches, so a blank search box asks for typing rather
    // than reporting that nothing was found. out.links stays empty, which stands for no links on
    // these lines.
    std::string hint = state.reader && !state.reader->selected ? "(no words in this text)"
                       : state.query.empty()                   ? "(type to search, Tab to switch)"
                       : state.matches.empty()                 ? "(no matches)"
                                                               : "(no entry)";
    // Wrapped, so that a narrow pane shows all of it.
    out.lines = wrap_plain("", hint, dark_grey, width);
    return out;
}

// ---------------------------------------------------------------- wrapping

namespace {

// The same words as split_words (maximal runs without White_Space), without
// building a list: wrapping runs over every meaning of an entry.
template <class F>
void for_each_word(std::string_view text, F&& fn) {
    // start and i are byte offsets into text; chars counts the characters of the current word and
    // restarts with it.
    std::size_t i = 0, start = 0, chars = 0;
    bool in_word = false;
    while (i < text.size()) {
        const auto b = static_cast<unsigned char>(text[i]);
        std::size_t len = 1;
        bool space = false;
        if (b < 0x80) {
            space = (b >= 0x09 && b <= 0x0D) || b == 0x20;
        } else {
            const auto ch = decode_at(text, i);
            len = ch->length;
            space = is_white_space(ch->value);
        }
        if (space) {
            if (in_word) fn(Word{text.substr(start, i - start), start, i}, chars);
            in_word = false;
        } else {
            if (!in_word) {
                start = i;
                chars = 0;
                in_word = true;
            }
            ++chars;
        }
        i += len;
    }
    if (in_word) fn(Word{text.substr(start), start, text.size()}, chars);
}

// The link a word belongs to: the first that holds the whole word, else the
// first that holds part of it (a word carrying punctuation the link left out).
const Link* link_of(std::span<const Link> links, std::size_t s, std::size_t e) {
    // A full pass for whole containment comes first, so a later link holding the word beats an
    // earlier one that merely touches it.
    for (const Link& link : links)
        if (link.start <= s && e <= link.end) return &link;
    // With a link over bytes 1 to 5, the word "(talo)," at 0 to 7 is found here by overlap; a link
    // of zero length is passed over.
    for (const Link& link : links)
        if (link.start < e && s < link.end && link.start < link.end) return &link;
    return nullptr;
}

// Fills one line at a time in current_. The constructor opens the first line with the prefix, word
// is called for the words in text order, and finish must come last, or the final line and its open
// link run are lost. Words of one link gather in run_text_ until close_run turns them into a span
// and a LinkSpan.
class Wrapper {
public:
    Wrapper(EntryLines& out, std::string_view prefix, Style style, std::uint16_t width)
        : hang_(length16(prefix)), width_(width), style_(style), link_style_(style.with_underlined()), out_(out) {
        start_line(prefix);
    }

    // `chars` is the word's length in characters.
    void word(std::size_t chars, std::string_view text, std::string_view before, std::string_view inside,
              std::string_view after, const Link* link) {
        const auto n = static_cast<std::uint32_t>(std::min<std::size_t>(chars, 0xFFFF));
        // Nothing wraps while column_ equals hang_, so a word wider than the pane stands alone on
        // its line and runs over, instead of leaving a line with just the prefix. At width 10 and
        // column 7, a word of 2 ends at 10 and fits; one of 3 would need 11 and moves down.
        if (column_ > hang_ && std::min<std::uint32_t>(column_ + 1 + n, 0xFFFF) > width_) {
            close_run();
            finish_line();
            start_line(std::string(hang_, ' '));
        } else if (column_ > hang_) {
            // The space belongs to the link when both sides do, so the underline and the click
            // range have no gap. Targets are compared, not links, so two neighbouring links with
            // the same target become one run.
            if (run_open_ && link && before.empty() && run_target_ == link->target) {
                run_text_ += ' ';
            } else {
                close_run();
                plain(" ");
            }
            column_ = std::min<std::uint32_t>(column_ + 1, 0xFFFF);
        }
        if (!link) {
            close_run();
            plain(text);
        } else {
            if (!before.empty()) {
                close_run();
                plain(before);
            }
            // The range starts after the leading punctuation: "(talo)," at column 4 gives a run
            // from 5 to 9.
            const std::uint32_t at = column_ + static_cast<std::uint32_t>(scalar_count(before));
            if (run_open_ && run_target_ == link->target) {
                run_text_ += inside;
            } else {
                close_run();
                run_open_ = true;
                run_text_.assign(inside);
                run_target_ = link->target;
                run_start_ = saturate16(at);
            }
            if (!after.empty()) {
                close_run();
                plain(after);
            }
        }
        column_ = std::min<std::uint32_t>(column_ + n, 0xFFFF);
    }

    void finish() {
        close_run();
        finish_line();
    }

private:
    struct Pending {
        Line line;
        std::vector<LinkSpan> links;
    };

    // Plain text joins the previous plain span: long entries would otherwise
    // hold one allocation per word and per space.
    void plain(std::string_view text) {
        // last_plain_ implies that the line has a span and that its last one is unlinked;
        // start_line makes it true with the indent, close_run makes it false.
        if (last_plain_) {
            current_.line.spans.back().text += text;
        } else {
            current_.line.spans.push_back(Span{std::string(text), style_});
            last_plain_ = true;
        }
    }

    void close_run() {
        if (!run_open_) return;
        run_open_ = false;
        const std::uint16_t end = saturate16(std::uint32_t{run_start_} + length16(run_text_));
        current_.links.push_back(LinkSpan{run_start_, end, run_target_});
        current_.line.spans.push_back(Span{std::move(run_text_), link_style_});
        // A moved-from string has no promised content, so it is emptied before the next run.
        run_text_.clear();
        last_plain_ = false;
    }

    // A line's text rarely outgrows the pane width, so one allocation
    // usually holds it.
    void start_line(std::string_view indent) {
        current_.line.spans.reserve(2);
        Span first{std::string{}, style_};
        first.text.reserve(std::max<std::size_t>(indent.size(), std::min<std::size_t>(width_ + 8, 512)));
        first.text += indent;
        current_.line.spans.push_back(std::move(first));
        last_plain_ = true;
        column_ = hang_;
    }

    // Pushes to both lists, which keeps links index for index with lines even where a line has
    // none. An open run must be closed before this, or it would miss its line.
    void finish_line() {
        out_.lines.push_back(std::move(current_.line));
        out_.links.push_back(std::move(current_.links));
        current_ = Pending{};
    }

    std::uint32_t hang_;
    std::uint32_t width_;
    Style style_;
    Style link_style_;
    Pending current_;
    // Columns used so far, prefix included; above hang_ once a word is on the line.
    std::uint32_t column_ = 0;
    bool last_plain_ = false;
    bool run_open_ = false;
    std::string run_text_;
    std::string run_target_;
    std::uint16_t run_start_ = 0;
    EntryLines& out_;
};

void append_wrapped(EntryLines& out, std::string_view prefix, std::string_view text, std::span<const Link> links,
                    Style style, std::uint16_t width) {
    Wrapper wrapper(out, prefix, style, width);
    for_each_word(text, [&](const Word& w, std::size_t chars) {
        const Link* link = link_of(links, w.start, w.end);
        if (!link) {
            wrapper.word(chars, w.text, {}, {}, {}, nullptr);
            return;
        }
        // The word is cut at the link's ends, counted from the word's start: for "(talo)," at
        // bytes 10 to 17 and a link at 11 to 15, a is 1 and b is 5, giving "(", "talo" and "),".
        const std::size_t a = std::max(w.start, link->start) - w.start;
        const std::size_t b = std::min(w.end, link->end) - w.start;
        wrapper.word(chars, w.text, w.text.substr(0, a), w.text.substr(a, b - a), w.text.substr(b), link);
    });
    wrapper.finish();
}

void append_line(EntryLines& out, Line line) {
    out.lines.push_back(std::move(line));
    // The empty element keeps links in step with lines; without it the links of later lines would
    // shift up.
    out.links.emplace_back();
}

void append_expansion(EntryLines& out, const Expansion& expansion, int depth, bool kept, std::uint16_t width) {
    const Style style = depth == 2 && !kept ? dark_grey.with_dim() : dark_grey;
    const std::string_view indent = depth == 2 ? "      " : "  ";
    const std::string prefix = fmt::format("{}~> ", indent);
    std::string label = expansion.phrase;
    // Builds for instance "talossa -> talo (noun)"; the part of speech comes from the first
    // section.
    if (expansion.base) label += fmt::format(" -> {}", *expansion.base);
    const auto& sections = expansion.entry.sections;
    if (!sections.empty() && !sections.front().pos.empty()) label += fmt::format(" ({})", sections.front().pos);

    append_wrapped(out, prefix, label, {}, style, width);
    const std::string_view meaning_prefix = depth == 2 ? "          - " : "      - ";
    for (std::size_t i = 0; i < sections.size(); ++i) {
        for (const Meaning& meaning : sections[i].meanings)
            append_wrapped(out, meaning_prefix, meaning, {}, style, width);
        // nested is matched with sections by index and may be shorter. Passing depth 2 ends the
        // recursion, as this branch needs depth 1.
        if (depth == 1 && i < expansion.nested.size()) {
            for (const Expansion& nested : expansion.nested[i]) append_expansion(out, nested, 2, kept, width);
        }
    }
}

}  // namespace

EntryLines wrap_words(std::string_view prefix, std::string_view text, std::span<const Link> links, ui::Style style,
                      std::uint16_t width) {
    EntryLines out;
    append_wrapped(out, prefix, text, links, style, width);
    return out;
}

std::vector<ui::Line> wrap_plain(std::string_view prefix, std::string_view text, ui::Style style, std::uint16_t width) {
    return wrap_words(prefix, text, {}, style, width).lines;
}

std::vector<ui::Line> render_expansion(const Expansion& expansion, int depth, bool kept, std::uint16_t width) {
    EntryLines out;
    append_expansion(out, expansion, depth, kept, width);
    return std::move(out.lines);
}

EntryLines render_entry_content(std::string_view headword, std::span<const PosSection> sections,
                                std::span<const std::vector<Expansion>> expansions,
                                std::span<const std::vector<Link>> links, bool kept, std::uint16_t width,
                                std::span<const std::size_t> marked, bool expansions_under_meanings) {
    EntryLines out;
    const Style headword_style = kept ? dark_grey : ui::fg(Color::Cyan).with_bold();
    const Style pos_style = kept ? dark_grey : ui::fg(Color::Yellow);
    const Style meaning_style = kept ? dark_grey : Style{};

    append_line(out, ui::line_of(std::string(headword), headword_style));
    append_line(out, Line{});
    // Numbers the meanings across sections: after a first section with 2 meanings, the second
    // starts at k = 2. It indexes links, expansions and marked alike, so it must grow for each
    // meaning, also for one without links or expansions.
    std::size_t k = 0;
    for (std::size_t i = 0; i < sections.size(); ++i) {
        const PosSection& section = sections[i];
        if (i > 0) append_line(out, Line{});
        if (!section.pos.empty()) append_line(out, ui::line_of(fmt::format("({})", section.pos), pos_style));
        for (const Meaning& meaning : section.meanings) {
            const std::span<const Link> meaning_links =
                k < links.size() ? std::span<const Link>(links[k]) : std::span<const Link>{};
            // A binary search, so marked has to be ascending, or a marked meaning may be missed.
            // Both prefixes below are 2 columns wide, which keeps the meanings aligned.
            const bool is_marked = std::binary_search(marked.begin(), marked.end(), k);
            append_wrapped(out, is_marked ? "\u00bb " : "- ", meaning, meaning_links,
                           is_marked ? meaning_style.with_bold() : meaning_style, width);
            if (expansions_under_meanings && k < expansions.size())
                for (const Expansion& e : expansions[k]) append_expansion(out, e, 1, kept, width);
            ++k;
        }
    }
    // The expansions were already drawn under their meanings; going on would draw them twice.
    if (expansions_under_meanings) return out;
    // Every own meaning is read before any expansion: an expansion is a
    // reference followed up, which the reader may skip.
    bool any = false;
    for (const std::vector<Expansion>& list : expansions) {
        for (const Expansion& e : list) {
            // The blank line waits for the first real expansion, so lists that are all empty leave
            // no stray line at the end.
            if (!any) append_line(out, Line{});
            any = true;
            append_expansion(out, e, 1, kept, width);
        }
    }
    return out;
}

}  // namespace orvello
