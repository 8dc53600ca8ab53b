#pragma once
// Reading a text beside the dictionary: the selected word, the part of the
// text on screen, moving word by word and line by line, searching the text,
// and the words the reader dwelt on. Everything a move needs is wrapped or
// split on demand (screen/textlayout), so moves cost the same in any text size.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "core/direction.hpp"
#include "screen/readtext.hpp"
#include "screen/textlayout.hpp"

namespace orvello {

// A word of the text and the paragraph it is in.
struct TextSpot {
    std::size_t paragraph = 0;
    TextWord word{};
    bool operator==(const TextSpot&) const = default;
};

// A screen line of the text: a paragraph and its line at the current width.
struct LinePlace {
    std::size_t paragraph = 0;
    std::size_t line = 0;
    bool operator==(const LinePlace&) const = default;
};

enum class ReadFocus : std::uint8_t { Text, Entry };

// The words collected, in the order the reader met them, each once.
struct CollectedWords {
    std::vector<std::string> words;
    std::unordered_set<std::string> set;
};
bool collect(CollectedWords& collected, std::string_view word);
void uncollect(CollectedWords& collected, std::string_view word);

// The word selected longest: collected once it has been selected `dwell_time`.
inline constexpr std::chrono::milliseconds dwell_time{2000};
struct Dwell {
    std::optional<TextSpot> spot;
    std::chrono::steady_clock::time_point since{};
    bool settled = false;  // collected, or taken out of the list while selected
};

struct Reader {
    ReadText text;
    TextLayout layout;
    std::optional<TextSpot> selected;
    // The first line on screen, kept as a paragraph and a byte so that it
    // stays put when the width changes.
    std::size_t top_paragraph = 0;
    std::size_t top_byte = 0;
    // The text pane's inner size in the last frame.
    std::uint16_t width = 40;
    std::uint16_t height = 10;
    // Up and Down keep to the column they started from.
    std::optional<std::uint16_t> goal_column;
    ReadFocus focus = ReadFocus::Text;
    // The entry shows a link followed from the selected word's entry.
    bool following = false;
    // The link selected in the entry while it has the focus (index over its links).
    std::size_t entry_link = 0;
    // The search being typed after "/", and the last one searched.
    std::optional<std::string> search_input;
    std::string search;
    // A note for the text pane's title ("not found: …"), until the next move.
    std::string notice;
    CollectedWords collected;
    Dwell dwell;
    // Whether a word has an entry (set by the program; words are asked once).
    std::function<bool(std::string_view)> has_entry;
    std::unordered_map<std::string, bool> known;
    Direction known_direction = Direction::FinnishToEnglish;  // what `known` was asked in
};

Reader make_reader(ReadText text);

std::string_view word_text(const Reader& reading, const TextSpot& spot);
bool word_known(Reader& reading, std::string_view word);

// Moves; each returns whether the selection changed and keeps it on screen.
bool select_first(Reader& reading);
bool select_last(Reader& reading);
bool select_next(Reader& reading);
bool select_previous(Reader& reading);
// The word on the next line above (-1) or below (+1) that has words, nearest the goal column.
bool select_vertical(Reader& reading, int direction);
// A page up (-1) or down (+1): the view and the selection move by a page.
bool select_page(Reader& reading, int direction);
// The word drawn at a cell of the pane's inner area.
bool select_at(Reader& reading, std::uint16_t column, std::uint16_t row);
// The next (+1) or previous (-1) place where `pattern` stands in the text,
// in any case, from the selected word on; wraps around the text's ends.
// The word there (or the next word after it) is selected; false when the
// pattern is nowhere in the text.
bool search_text(Reader& reading, std::string_view pattern, int direction);

// Scrolls by `lines` (negative: up) without passing either end; the
// selection moves onto the screen when it leaves it.
void scroll_text(Reader& reading, std::int64_t lines);
// Sets the pane size of this frame and keeps the selection on screen.
void set_text_size(Reader& reading, std::uint16_t width, std::uint16_t height);

// The line the first screen row shows, and stepping between lines.
LinePlace top_line(Reader& reading);
std::optional<LinePlace> next_line(Reader& reading, LinePlace place);
std::optional<LinePlace> previous_line(Reader& reading, LinePlace place);
const WrappedLine& line_at(Reader& reading, LinePlace place);
// The line that holds a word's first byte.
LinePlace line_of(Reader& reading, const TextSpot& spot);

// After a move: the selection that has lasted `dwell_time` is collected.
// Called with the time of each event, and at exit.
void observe_dwell(Reader& reading, std::chrono::steady_clock::time_point now);
// Enter on a word: collected at once. Delete: taken out.
void collect_selected(Reader& reading);
void uncollect_selected(Reader& reading);

// How far into the text the screen's last line is, as a percentage.
unsigned percent_read(Reader& reading);

}  // namespace orvello
