#pragma once
// The layout file: the two pane percentages and the direction remembered
// between runs, in a
// small TOML file beside the executable or, failing that, under $HOME.
// Nothing here ever reports a failure: an unreadable file means the defaults,
// an unwritable one means the sizes are not remembered.

#include <cstdint>
#include <filesystem>
#include <optional>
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
std::uint16_t hold_pct(std::uint16_t pct);

// Both values already held within bounds; any TOML error, a non-integer value
// or one outside 0..65535 gives the defaults for both. The direction is read
// on its own: "fi-en" or "en-fi", and anything else (or none) is from Finnish.
LayoutConfig parse_layout(std::string_view text);
std::string format_layout(std::uint16_t left_pct, std::uint16_t matches_pct,
                          Direction direction = Direction::FinnishToEnglish);

// The file beside the running executable; nothing when its path is unknown.
std::optional<std::filesystem::path> primary_layout_path();
// $HOME/.config/orvello/orvello.toml, with "." for an unset or non-UTF-8 HOME.
std::filesystem::path fallback_layout_path();

LayoutConfig load_layout();
void save_layout(std::uint16_t left_pct, std::uint16_t matches_pct,
                 Direction direction = Direction::FinnishToEnglish);

// The same two operations over explicit locations.
LayoutConfig load_layout_from(const std::optional<std::filesystem::path>& primary,
                              const std::filesystem::path& fallback);
void save_layout_to(const std::optional<std::filesystem::path>& primary, const std::filesystem::path& fallback,
                    std::uint16_t left_pct, std::uint16_t matches_pct,
                    Direction direction = Direction::FinnishToEnglish);

// The whole text of a regular file when it is valid UTF-8.
std::optional<std::string> read_text_file(const std::filesystem::path& path);
// Replaces the file's content as one step: a crash or a full disk leaves
// either the old file or the new one, never a part of either.
bool write_file_atomically(const std::filesystem::path& path, std::string_view text);

}  // namespace orvello
