/*
 * Moves a selected word and the first visible line through a text split into paragraphs and
 * wrapped on demand. next_line and previous_line join the paragraphs' wrapped lines into one run
 * of screen lines, which paging, scrolling and clicking walk along. Moves by word end in select,
 * which lets reveal shift the view; scroll_text shifts the view first and pulls the selection
 * after it. observe_dwell compares the selection with the one it last saw, so it is called after a
 * move.
 */
#include "screen/reader.hpp"

#include <algorithm>

#include "format/utf8.hpp"
#include "screen/textsearch.hpp"

namespace orvello {

namespace {

bool has(Reader& r, std::size_t paragraph) { return has_paragraph(r.text, paragraph); }

const std::vector<TextWord>& words_of(Reader& r, std::size_t paragraph) { return r.layout.words(r.text, paragraph); }
const std::vector<WrappedLine>& lines_of(Reader& r, std::size_t paragraph) {
    return r.layout.lines(r.text, paragraph, r.width);
}

// The index of the line of `lines` that holds byte `at`.
std::size_t line_index(const std::vector<WrappedLine>& lines, std::size_t at) {
    // The answer is the last line starting at or before the byte, so a blank between two lines
    // counts to the upper one. With starts 0, 38 and 75, byte 40 gives 1.
    std::size_t index = 0;
    for (std::size_t i = 1; i < lines.size(); ++i)
        if (lines[i].start <= at) index = i;
    return index;
}

// The words that start on a line.
std::pair<std::size_t, std::size_t> words_on(const std::vector<TextWord>& words, const WrappedLine& line,
                                             bool last_line) {
    // The search needs the words sorted by start. A word broken over two lines belongs to the line
    // it starts on, not the one it runs into.
    const auto first = std::lower_bound(words.begin(), words.end(), line.start,
                                        [](const TextWord& w, std::size_t at) { return w.start < at; });
    auto end = first;
    while (end != words.end() && (last_line || end->start < line.end)) ++end;
    return {static_cast<std::size_t>(first - words.begin()), static_cast<std::size_t>(end - words.begin())};
}

std::pair<std::size_t, std::size_t> words_on(Reader& r, LinePlace place) {
    const auto& lines = lines_of(r, place.paragraph);
    return words_on(words_of(r, place.paragraph), lines[place.line], place.line + 1 == lines.size());
}

void set_top(Reader& r, LinePlace place) {
    r.top_paragraph = place.paragraph;
    r.top_byte = line_at(r, place).start;
}

bool before(LinePlace a, LinePlace b) {
    return a.paragraph < b.paragraph || (a.paragraph == b.paragraph && a.line < b.line);
}

// Lines from `from` to `to` when `to` is at most `limit` lines below; else nothing.
std::optional<std::size_t> lines_between(Reader& r, LinePlace from, LinePlace to, std::size_t limit) {
    std::size_t n = 0;
    for (LinePlace at = from; before(at, to); ++n) {
        if (n >= limit) return std::nullopt;
        const auto next = next_line(r, at);
        if (!next) return std::nullopt;
        at = *next;
    }
    return n;
}

// The line `rows` lines below `from`, or the text's last line.
LinePlace lines_below(Reader& r, LinePlace from, std::size_t rows) {
    for (std::size_t k = 0; k < rows; ++k) {
        const auto next = next_line(r, from);
        if (!next) break;
        from = *next;
    }
    return from;
}

// The view moved so that the selected word's line is on screen.
void reveal(Reader& r) {
    if (!r.selected) return;
    const LinePlace line = line_of(r, *r.selected);
    const LinePlace top = top_line(r);
    if (before(line, top)) {
        set_top(r, line);
        return;
    }
    // The optional is tested for holding a value, not for being nonzero: 0 means the word is on
    // the top row.
    if (lines_between(r, top, line, std::max<std::uint16_t>(r.height, 1) - 1u)) return;
    // Climbing height - 1 lines from the word's line puts it on the last row, the smallest move
    // down that shows it.
    LinePlace at = line;
    for (std::uint16_t k = 1; k < r.height; ++k) {
        const auto up = previous_line(r, at);
        if (!up) break;
        at = *up;
    }
    set_top(r, at);
}

// Without a spot nothing is touched, so a move with nowhere to go keeps the selection, notice and
// goal column. Choosing the same word again still clears the notice and reveals it, but returns
// false.
bool select(Reader& r, std::optional<TextSpot> spot, bool keep_goal = false) {
    if (!spot) return false;
    if (!keep_goal) r.goal_column.reset();
    r.notice.clear();
    const bool changed = r.selected != spot;
    r.selected = spot;
    reveal(r);
    return changed;
}

std::optional<TextSpot> first_from(Reader& r, std::size_t paragraph) {
    for (std::size_t p = paragraph; has(r, p); ++p) {
        const auto& words = words_of(r, p);
        if (!words.empty()) return TextSpot{p, words.front()};
    }
    return std::nullopt;
}

std::optional<TextSpot> last_before(Reader& r, std::size_t paragraph_end) {
    for (std::size_t p = paragraph_end; p-- > 0;) {
        const auto& words = words_of(r, p);
        if (!words.empty()) return TextSpot{p, words.back()};
    }
    return std::nullopt;
}

// The word of a line nearest `column`: the one drawn over it, else the closest.
std::optional<TextSpot> nearest_on(Reader& r, LinePlace place, std::uint16_t column) {
    const auto [first, end] = words_on(r, place);
    if (first == end) return std::nullopt;
    const auto& words = words_of(r, place.paragraph);
    const WrappedLine& line = line_at(r, place);
    std::size_t best = first;
    std::uint32_t best_distance = UINT32_MAX;
    for (std::size_t i = first; i < end; ++i) {
        const std::uint16_t from = column_of(r.text.text, line, words[i].start);
        const std::uint16_t to = column_of(r.text.text, line, words[i].end);
        // `to` is the column just past the word. For a word over columns 10 to 14, column 7 is 3
        // away, column 12 is 0 and column 15 is 1.
        const std::uint32_t distance = column < from ? from - column : column >= to ? column - to + 1 : 0;
        // Strictly less, so of two words equally far the left one is kept.
        if (distance < best_distance) {
            best = i;
            best_distance = distance;
        }
    }
    return TextSpot{place.paragraph, words[best]};
}

// From `place` on in `direction`, the first line with words, and its word nearest the column.
std::optional<TextSpot> nearest_from(Reader& r, LinePlace place, int direction, std::uint16_t column) {
    for (std::optional<LinePlace> at = place; at; at = direction > 0 ? next_line(r, *at) : previous_line(r, *at))
        if (auto spot = nearest_on(r, *at, column)) return spot;
    return std::nullopt;
}

std::uint16_t selected_column(Reader& r) {
    if (r.goal_column) return *r.goal_column;
    const LinePlace place = line_of(r, *r.selected);
    return column_of(r.text.text, line_at(r, place), r.selected->word.start);
}

}  // namespace

bool collect(CollectedWords& collected, std::string_view word) {
    // The set decides whether the word is new and the list keeps the order, so both must change
    // together.
    if (!collected.set.emplace(word).second) return false;
    collected.words.emplace_back(word);
    return true;
}

void uncollect(CollectedWords& collected, std::string_view word) {
    if (collected.set.erase(std::string(word)) == 0) return;
    std::erase(collected.words, word);
}

Reader make_reader(ReadText text) {
    Reader r;
    r.text = std::move(text);
    if (!has_paragraph(r.text, 0)) r.text.paragraphs.push_back({0, 0});  // an empty text: one blank line
    r.selected = first_from(r, 0);
    // The word selected at the start was not chosen: it is collected only when chosen.
    r.dwell.spot = r.selected;
    // As the spot equals the selection, observe_dwell starts no count for this word. Leaving it
    // and coming back later does start one.
    r.dwell.settled = true;
    return r;
}

std::string_view word_text(const Reader& reading, const TextSpot& spot) {
    return std::string_view(reading.text.text).substr(spot.word.start, spot.word.end - spot.word.start);
}

bool word_known(Reader& reading, std::string_view word) {
    if (!reading.has_entry) return true;
    // Both answers are kept, so a word without an entry is not asked again either. They hold for
    // one direction, so `known` must be emptied when that changes.
    const auto found = reading.known.find(std::string(word));
    if (found != reading.known.end()) return found->second;
    const bool known = reading.has_entry(word);
    reading.known.emplace(std::string(word), known);
    return known;
}

LinePlace top_line(Reader& reading) {
    const std::size_t p = has(reading, reading.top_paragraph) ? reading.top_paragraph : 0;
    return {p, line_index(lines_of(reading, p), reading.top_byte)};
}

std::optional<LinePlace> next_line(Reader& reading, LinePlace place) {
    if (place.line + 1 < lines_of(reading, place.paragraph).size()) return LinePlace{place.paragraph, place.line + 1};
    if (has(reading, place.paragraph + 1)) return LinePlace{place.paragraph + 1, 0};
    return std::nullopt;
}

std::optional<LinePlace> previous_line(Reader& reading, LinePlace place) {
    if (place.line > 0) return LinePlace{place.paragraph, place.line - 1};
    if (place.paragraph == 0) return std::nullopt;
    // Relies on a paragraph having at least one line, blank ones included; with none the
    // subtraction would wrap around.
    return LinePlace{place.paragraph - 1, lines_of(reading, place.paragraph - 1).size() - 1};
}

const WrappedLine& line_at(Reader& reading, LinePlace place) { return lines_of(reading, place.paragraph)[place.line]; }

LinePlace line_of(Reader& reading, const TextSpot& spot) {
    return {spot.paragraph, line_index(lines_of(reading, spot.paragraph), spot.word.start)};
}

bool select_first(Reader& reading) {
    // From the text's very start, so that what comes before the first word (a rule, a number) shows too.
    set_top(reading, LinePlace{0, 0});
    return select(reading, first_from(reading, 0));
}

bool select_last(Reader& reading) { return select(reading, last_before(reading, paragraph_count(reading.text))); }

bool select_next(Reader& reading) {
    if (!reading.selected) return select_first(reading);
    const auto& words = words_of(reading, reading.selected->paragraph);
    const auto after = std::upper_bound(words.begin(), words.end(), reading.selected->word.start,
                                        [](std::size_t at, const TextWord& w) { return at < w.start; });
    if (after != words.end()) return select(reading, TextSpot{reading.selected->paragraph, *after});
    return select(reading, first_from(reading, reading.selected->paragraph + 1));
}

bool select_previous(Reader& reading) {
    if (!reading.selected) return select_last(reading);
    const auto& words = words_of(reading, reading.selected->paragraph);
    // This lands on the selected word itself, so the target is the one before it, or else the last
    // word of the paragraphs above.
    const auto at = std::lower_bound(words.begin(), words.end(), reading.selected->word.start,
                                     [](const TextWord& w, std::size_t start) { return w.start < start; });
    if (at != words.begin()) return select(reading, TextSpot{reading.selected->paragraph, *std::prev(at)});
    return select(reading, last_before(reading, reading.selected->paragraph));
}

bool select_vertical(Reader& reading, int direction) {
    if (!reading.selected) return select_first(reading);
    const std::uint16_t column = selected_column(reading);
    const LinePlace here = line_of(reading, *reading.selected);
    const auto step = direction > 0 ? next_line(reading, here) : previous_line(reading, here);
    if (!step) return false;
    const auto spot = nearest_from(reading, *step, direction, column);
    if (!spot) return false;
    // The goal outlives short lines: going down from column 30 over a line that ends at column 12,
    // the next long line is entered near 30 again, not near 12.
    reading.goal_column = column;
    return select(reading, spot, true);
}

bool select_page(Reader& reading, int direction) {
    // One line less than the pane, so height 10 moves by 9. The floor of 2 keeps a page at one
    // line or more.
    const std::size_t page = std::max<std::uint16_t>(reading.height, 2) - 1u;
    // scroll_text may change the selection itself. The old one is put back before select, so that
    // its result compares with the word from before the whole move.
    std::optional<TextSpot> before_move = reading.selected;
    const std::uint16_t column = reading.selected ? selected_column(reading) : 0;
    LinePlace line = reading.selected ? line_of(reading, *reading.selected) : top_line(reading);
    std::size_t moved = 0;
    for (; moved < page; ++moved) {
        const auto step = direction > 0 ? next_line(reading, line) : previous_line(reading, line);
        if (!step) break;
        line = *step;
    }
    // `moved` is what the selection's line could really step. Near the text's end scroll_text may
    // stop earlier, and the selection then moves further than the view.
    scroll_text(reading, direction > 0 ? static_cast<std::int64_t>(moved) : -static_cast<std::int64_t>(moved));
    auto spot = nearest_from(reading, line, direction, column);
    if (!spot) spot = nearest_from(reading, line, -direction, column);
    reading.selected = before_move;
    const bool changed = select(reading, spot, true);
    reading.goal_column = column;
    return changed;
}

bool select_at(Reader& reading, std::uint16_t column, std::uint16_t row) {
    LinePlace place = top_line(reading);
    for (std::uint16_t k = 0; k < row; ++k) {
        const auto next = next_line(reading, place);
        if (!next) return false;
        place = *next;
    }
    const auto at = byte_at_column(reading.text.text, line_at(reading, place), column);
    if (!at) return false;
    for (const TextWord& w : words_of(reading, place.paragraph))
        if (w.start <= *at && *at < w.end) return select(reading, TextSpot{place.paragraph, w});
    return false;
}

bool search_text(Reader& reading, std::string_view pattern, int direction) {
    const TextSpot from = reading.selected.value_or(TextSpot{});
    const std::optional<TextHit> hit = find_in_text(reading.text, pattern, from.paragraph, from.word, direction);
    if (!hit) return false;
    // The word holding the match, else the next word.
    for (const TextWord& w : words_of(reading, hit->paragraph)) {
        // The first word ending after the match holds it, or follows it when the match is between
        // words. With words from byte 5 to 10 and 11 to 16, ends excluded, matches at 10 and 12
        // both select the second.
        if (w.end > hit->byte) {
            select(reading, TextSpot{hit->paragraph, w});
            return true;
        }
    }
    const auto next = first_from(reading, hit->paragraph + 1);
    if (next) select(reading, next);
    return next.has_value();
}

void scroll_text(Reader& reading, std::int64_t lines) {
    LinePlace top = top_line(reading);
    if (lines > 0) {
        // Down while a line follows the last row: the text's end stays on the last row at most.
        LinePlace bottom = lines_below(reading, top, std::max<std::uint16_t>(reading.height, 1) - 1u);
        for (std::int64_t k = 0; k < lines; ++k) {
            const auto below = next_line(reading, bottom);
            if (!below) break;
            bottom = *below;
            top = *next_line(reading, top);
        }
    } else {
        for (std::int64_t k = 0; k > lines; --k) {
            const auto up = previous_line(reading, top);
            if (!up) break;
            top = *up;
        }
    }
    set_top(reading, top);
    if (!reading.selected) return;
    const LinePlace line = line_of(reading, *reading.selected);
    const std::size_t rows = std::max<std::uint16_t>(reading.height, 1);
    if (!before(line, top) && lines_between(reading, top, line, rows - 1)) return;
    // Off screen: the nearest word on screen, from the edge it left by.
    LinePlace edge = top;
    // A word lost above the view is replaced from the top row downwards, one lost below it from
    // the last row upwards.
    if (!before(line, top)) {
        for (std::size_t k = 1; k < rows; ++k) {
            const auto next = next_line(reading, edge);
            if (!next) break;
            edge = *next;
        }
    }
    const std::uint16_t column = selected_column(reading);
    auto spot = nearest_from(reading, edge, before(line, top) ? +1 : -1, column);
    if (spot) {
        // Going through select would drop the goal column and let reveal move the view that was
        // just scrolled.
        reading.selected = spot;
        reading.notice.clear();
    }
}

void set_text_size(Reader& reading, std::uint16_t width, std::uint16_t height) {
    if (reading.width == width && reading.height == height) return;
    reading.width = std::max<std::uint16_t>(width, 1);
    reading.height = std::max<std::uint16_t>(height, 1);
    // The top byte survives the new wrapping, but the selected word may now be on a line outside
    // the view.
    reveal(reading);
}

void observe_dwell(Reader& reading, std::chrono::steady_clock::time_point now) {
    Dwell& d = reading.dwell;
    // The old word is credited before a new one is noted, or its time would be lost. Selected at
    // 10.0 s, it is collected if the next event comes at 12.5 s, but not at 11.9 s.
    if (d.spot && !d.settled && now - d.since >= dwell_time) {
        collect(reading.collected, word_text(reading, *d.spot));
        d.settled = true;
    }
    if (d.spot != reading.selected) {
        d.spot = reading.selected;
        d.since = now;
        d.settled = false;
    }
}

namespace {

// The selected word's dwelling is settled by hand: not collected again while it stays selected.
void settle_dwell(Reader& reading) {
    // Without this the next observe_dwell would take the word for a new selection, clear `settled`
    // and, after `dwell_time`, collect a word just taken out.
    if (reading.dwell.spot != reading.selected) reading.dwell.spot = reading.selected;
    reading.dwell.settled = true;
}

}  // namespace

void collect_selected(Reader& reading) {
    if (!reading.selected) return;
    collect(reading.collected, word_text(reading, *reading.selected));
    settle_dwell(reading);
}

void uncollect_selected(Reader& reading) {
    if (!reading.selected) return;
    uncollect(reading.collected, word_text(reading, *reading.selected));
    settle_dwell(reading);
}

unsigned percent_read(Reader& reading) {
    if (reading.text.text.empty()) return 100;
    LinePlace last = top_line(reading);
    for (std::uint16_t k = 1; k < reading.height; ++k) {
        const auto next = next_line(reading, last);
        if (!next) return 100;
        last = *next;
    }
    if (!next_line(reading, last)) return 100;
    // The line's end is an offset in the whole text, and the division rounds down: byte 1500 of
    // 6000 gives 25, byte 5999 gives 99.
    return static_cast<unsigned>(line_at(reading, last).end * 100 / reading.text.text.size());
}

}  // namespace orvello
