#pragma once
// Which way the dictionary is read: from Finnish (the default) or from English.

#include <cstdint>
#include <optional>
#include <string_view>

namespace orvello {

enum class Direction : std::uint8_t { FinnishToEnglish, EnglishToFinnish };

constexpr Direction flipped(Direction d) {
    return d == Direction::FinnishToEnglish ? Direction::EnglishToFinnish : Direction::FinnishToEnglish;
}

// As the search box's title shows it.
constexpr std::string_view direction_label(Direction d) {
    return d == Direction::FinnishToEnglish ? "fi \u2192 en" : "en \u2192 fi";
}

// As the layout file stores it.
constexpr std::string_view direction_name(Direction d) { return d == Direction::FinnishToEnglish ? "fi-en" : "en-fi"; }
constexpr std::optional<Direction> direction_named(std::string_view name) {
    if (name == "fi-en") return Direction::FinnishToEnglish;
    if (name == "en-fi") return Direction::EnglishToFinnish;
    return std::nullopt;
}

}  // namespace orvello
