#include "core/searchline.hpp"

#include "format/utf8.hpp"

namespace orvello {

std::string without_last_word(std::string_view query) {
    std::size_t end = query.size();
    // Spaces after the word, then the word back to the space before it.
    while (end > 0 && query[end - 1] == ' ') --end;
    while (end > 0 && query[end - 1] != ' ') end = last_char_offset(query.substr(0, end));
    return std::string(query.substr(0, end));
}

std::string visible_query(std::string_view query, std::size_t room) {
    const std::size_t n = scalar_count(query);
    if (n <= room) return std::string(query);
    if (room == 0) return {};
    // Skip the first n - (room - 1) characters; "…" takes the one cell left.
    std::size_t skip = n - (room - 1), at = 0;
    while (skip-- > 0) at += decode_at(query, at)->length;
    return "…" + std::string(query.substr(at));
}

std::vector<TitlePiece> search_title_pieces(const AppState& state) {
    const std::uint64_t words = state.dictionary.headword_index.key_count();
    const std::uint64_t forms = state.morphology.form_index.key_count();
    std::vector<TitlePiece> pieces;
    // The direction label first, where a click on it switches (core/layout).
    pieces.push_back({{std::string(direction_label(state.direction))}, 9});
    if (state.other_case) pieces.push_back({{"found as " + state.searched, "as " + state.searched}, 5});
    if (state.direction == Direction::EnglishToFinnish && !state.english_found_as.empty())
        pieces.push_back({{"found as " + state.english_found_as, "as " + state.english_found_as}, 5});
    if (state.no_results) pieces.push_back({{"nothing found", "none found"}, 4});
    pieces.push_back({{"orvello", "orv", ""}, 2});
    pieces.push_back({{count_text(words) + " words", ""}, 1});
    if (forms > 0) pieces.push_back({{count_text(forms) + " forms", ""}, 0});
    pieces.push_back({{"F1 help", ""}, 3});
    return pieces;
}

std::vector<std::string> search_titles(const AppState& state) { return compose_titles(search_title_pieces(state)); }

}  // namespace orvello
