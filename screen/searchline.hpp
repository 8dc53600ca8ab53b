#pragma once
// The search line: what the line-editing keys make of the query, what of it
// the search box shows, and the search box's title.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "screen/state.hpp"
#include "screen/title.hpp"

namespace orvello {

// Ctrl+W: the query without its last word and the spaces after that word.
std::string without_last_word(std::string_view query);

// What the search box shows of the query in `room` cells: all of it when it
// fits, otherwise "…" and as much of its end as fills the room.
std::string visible_query(std::string_view query, std::size_t room);

// The same with the input point at byte `cursor`: the part around it, with
// "…" where the query goes on; `cursor_column` counts from the first cell.
struct QueryWindow {
    std::string text;
    std::size_t cursor_column = 0;
};
QueryWindow query_window(std::string_view query, std::size_t cursor, std::size_t room);

// The pieces of the search box's title: the direction label, the spelling
// searched when it is not the query's, "nothing found", the program's name,
// the key counts in words and the help hint.
std::vector<TitlePiece> search_title_pieces(const AppState& state);
std::vector<std::string> search_titles(const AppState& state);

}  // namespace orvello
