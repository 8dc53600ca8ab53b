#pragma once
// Drawing the reading mode's left column: the search box (or the line a
// search of the text is typed in) and the text pane, with the selected word
// in reverse video, words without an entry dimly underlined and the
// collected ones bold; and the link picked in the entry while it has the focus.

#include <string>
#include <vector>

#include "screen/state.hpp"
#include "screen/view.hpp"
#include "ui/frame.hpp"

namespace orvello {

// Records `text_rect` and the direction label's cells.
void draw_reading_column(AppState& state, ViewState& view, ui::Frame& frame, const ui::Rect& left);

// The text pane's title candidates: the notice, the invalid UTF-8 note, the
// number of words collected and the text's name.
std::vector<std::string> text_titles(const Reader& reader);

// The entry's links in reading order, as (line, span) pairs of the last frame.
struct EntryLink {
    std::size_t line = 0;
    LinkSpan span;
};
std::vector<EntryLink> entry_links(const ViewState& view);

// While the entry has the focus: its border cyan and the link picked in reverse video.
void mark_entry_link(const AppState& state, const ViewState& view, ui::Frame& frame);

}  // namespace orvello
