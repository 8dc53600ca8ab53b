#pragma once
// Shared helpers of the view tests: a small data set wrapped in an AppState,
// and readers of frame cells.

#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

#include "format/utf8.hpp"
#include "screen/state.hpp"
#include "tests/support/fixture.hpp"
#include "ui/frame.hpp"

namespace orvello::viewtest {

// An AppState over a data set of `headwords` headwords and `forms` forms;
// the images are kept alive by the returned holder.
struct StateHolder {
    fixture::DataSet data;
    std::unique_ptr<AppState> state;
};

inline StateHolder make_state(std::size_t headwords = 3, std::size_t forms = 2) {
    std::vector<fixture::Headword> words;
    for (std::size_t i = 0; i < headwords; ++i)
        words.push_back(fixture::word("sana" + std::to_string(i), "noun", {"word"}));
    std::vector<fixture::Form> form_list;
    for (std::size_t i = 0; i < forms; ++i) form_list.push_back({"sanan" + std::to_string(i), {"sana0"}, {}});
    StateHolder h{fixture::make_data_set(words, form_list), nullptr};
    h.state = std::make_unique<AppState>(fixture::shared(h.data));
    return h;
}

// Characters of row `row` from column `from` up to `to` (exclusive).
inline std::string text_at(const ui::Frame& frame, std::uint16_t row, std::uint16_t from, std::uint16_t to) {
    std::string out;
    for (std::uint16_t c = from; c < to && c < frame.width(); ++c) append_utf8(out, frame.at(c, row).ch);
    return out;
}

inline std::string row_text(const ui::Frame& frame, std::uint16_t row) { return text_at(frame, row, 0, frame.width()); }

// Actions have no equality; tests compare their descriptions.
inline std::string describe(const std::optional<Action>& action) {
    if (!action) return "none";
    return std::visit(
        [](const auto& a) -> std::string {
            using T = std::decay_t<decltype(a)>;
            if constexpr (std::is_same_v<T, SelectMatch>)
                return "SelectMatch " + std::to_string(a.index);
            else if constexpr (std::is_same_v<T, SelectInflection>)
                return "SelectInflection " + std::to_string(a.index);
            else if constexpr (std::is_same_v<T, SetQuery>)
                return "SetQuery " + a.text;
            else if constexpr (std::is_same_v<T, FocusList>)
                return a.focus == Focus::Matches ? "FocusList Matches" : "FocusList Inflections";
            else if constexpr (std::is_same_v<T, ToggleFullscreen>)
                return "ToggleFullscreen";
            else
                return "other";
        },
        *action);
}

// Row text with trailing spaces removed.
inline std::string trimmed(std::string s) {
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

}  // namespace orvello::viewtest
