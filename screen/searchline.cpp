#include "screen/searchline.hpp"

#include <algorithm>

#include "format/utf8.hpp"

namespace orvello {

std::string without_last_word(std::string_view query) {
    std::size_t end = query.size();
    // Spaces after the word, then the word back to the space before it.
    while (end > 0 && query[end - 1] == ' ') --end;
    while (end > 0 && query[end - 1] != ' ') end = last_char_offset(query.substr(0, end));
    return std::string(query.substr(0, end));
}

namespace {

// The byte offset of character `k` of valid UTF-8 text, counting from byte `from`.
std::size_t offset_of(std::string_view text, std::size_t k, std::size_t from = 0) {
    while (k-- > 0 && from < text.size()) from += decode_at(text, from)->length;
    return from;
}

}  // namespace

QueryWindow query_window(std::string_view query, std::size_t cursor, std::size_t room) {
    cursor = std::min(cursor, query.size());
    const std::size_t n = scalar_count(query);
    const std::size_t c = scalar_count(query.substr(0, cursor));
    if (n <= room) return {std::string(query), c};
    if (room == 0) return {};
    // The end, when the input point lies in it; "…" takes the one cell left.
    if (n - c <= room - 1 || room < 3) {
        const std::size_t skip = n - (room - 1);
        return {"…" + std::string(query.substr(offset_of(query, skip))), c >= skip ? 1 + c - skip : 0};
    }
    if (c <= room - 2) return {std::string(query.substr(0, offset_of(query, room - 1))) + "…", c};
    // In the middle: a mark at both ends.
    const std::size_t first = c - (room - 3);
    const std::size_t start = offset_of(query, first);
    const std::size_t end = offset_of(query, room - 2, start);
    return {"…" + std::string(query.substr(start, end - start)) + "…", room - 2};
}

std::string visible_query(std::string_view query, std::size_t room) {
    return query_window(query, query.size(), room).text;
}

std::vector<TitlePiece> search_title_pieces(const AppState& state) {
    const std::uint64_t words = state.data->dictionary.headword_index.key_count();
    const std::uint64_t forms = state.data->form_index.keys.key_count();
    std::vector<TitlePiece> pieces;
    // The direction label first, where a click on it switches (screen/layout).
    pieces.push_back({{std::string(direction_label(state.direction))}, 9});
    // The word was looked up in another spelling: its other case, without what
    // text put around it, or from English the key a word form or spelling leads to.
    const bool english = state.direction == Direction::EnglishToFinnish;
    const std::string& found_as = english && !state.english_found_as.empty()                 ? state.english_found_as
                                  : !state.searched.empty() && state.searched != state.query ? state.searched
                                                                                             : state.english_found_as;
    if (!found_as.empty()) pieces.push_back({{"found as " + found_as, "as " + found_as}, 5});
    if (state.no_results) pieces.push_back({{"nothing found", "none found", "none"}, 4});
    pieces.push_back({{"orvello", ""}, 2});
    pieces.push_back({{count_text(words) + " words", ""}, 1});
    if (forms > 0) pieces.push_back({{count_text(forms) + " forms", ""}, 0});
    pieces.push_back({{"F1 help", ""}, 3});  // a click on it opens the help (screen/layout)
    pieces.push_back({{"Ctrl+L legal", ""}, -1});
    return pieces;
}

std::vector<std::string> search_titles(const AppState& state) { return compose_titles(search_title_pieces(state)); }

}  // namespace orvello
