#pragma once
// The layout file: where it lives (the user's configuration folder, or beside
// a portable copy of the executable), reading it and replacing it safely.
// Nothing here ever reports a failure: an unreadable file means the defaults,
// an unwritable one means the sizes are not remembered.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "screen/layoutconfig.hpp"

namespace orvello {

// The file beside the running executable; nothing when its path is unknown.
std::optional<std::filesystem::path> beside_executable_path();
// $XDG_CONFIG_HOME/orvello/orvello.toml, else $HOME/.config/orvello/orvello.toml;
// nothing when neither variable holds an absolute UTF-8 path.
std::optional<std::filesystem::path> config_layout_path();

// The one place the layout is read from and written to: the file beside the
// executable when it already exists there as a regular file (not a link) owned
// by the user running the program, so that a portable copy keeps its own
// file while an installed one never writes into its program folder; else the
// configuration folder's file.
std::optional<std::filesystem::path> choose_layout_path(const std::optional<std::filesystem::path>& beside,
                                                        const std::optional<std::filesystem::path>& config);
std::optional<std::filesystem::path> layout_path();

LayoutConfig load_layout();
void save_layout(std::uint16_t left_pct, std::uint16_t matches_pct, Direction direction = Direction::FinnishToEnglish);

// The same two operations at an explicit place (nothing: defaults, no save).
// A save whose values equal those already in the file writes nothing.
LayoutConfig load_layout_from(const std::optional<std::filesystem::path>& path);
void save_layout_to(const std::optional<std::filesystem::path>& path, std::uint16_t left_pct, std::uint16_t matches_pct,
                    Direction direction = Direction::FinnishToEnglish);

// A layout file is a few lines; anything larger is not one of ours.
inline constexpr std::size_t max_layout_file_bytes = 64 * 1024;
// The whole text of a regular file (a link to one is followed) of at most
// `max_layout_file_bytes` when it is valid UTF-8.
std::optional<std::string> read_text_file(const std::filesystem::path& path);
// Replaces the file's content as one step, through a temporary file created
// exclusively beside it and a rename: a crash or a full disk leaves either
// the old file or the new one. Only a missing file or a regular file of the
// user's own is replaced; a link, a device or any other kind of file at the
// path is left alone and false returned. Missing folders are made (mode 0700).
bool write_file_atomically(const std::filesystem::path& path, std::string_view text);

}  // namespace orvello
