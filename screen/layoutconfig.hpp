#pragma once
// What the layout file holds: the two pane percentages and the direction
// remembered between runs, as a small TOML text (app/layoutfile reads and
// writes the file). Nothing here reports a failure: a damaged text means the
// defaults.

#include <cstdint>
#include <string>
#include <string_view>

#include "core/direction.hpp"

namespace orvello {

struct LayoutConfig {
    std::uint16_t left_pct = 40;
    std::uint16_t matches_pct = 60;
    Direction direction = Direction::FinnishToEnglish;
    bool operator==(const LayoutConfig&) const = default;
};

// Every percentage read or written is held within these bounds.
inline constexpr std::uint16_t min_pct = 10;
inline constexpr std::uint16_t max_pct = 90;
std::uint16_t hold_pct(std::uint32_t pct);

// Both values already held within bounds; any TOML error, a non-integer value
// or one outside 0..65535 gives the defaults for both. The direction is read
// on its own: "fi-en" or "en-fi", and anything else (or none) is from Finnish.
LayoutConfig parse_layout(std::string_view text);
std::string format_layout(std::uint16_t left_pct, std::uint16_t matches_pct,
                          Direction direction = Direction::FinnishToEnglish);

}  // namespace orvello
