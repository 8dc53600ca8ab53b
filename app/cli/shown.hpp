#pragma once
// Text from the command line or a file, made safe to echo in a message: the
// terminal must not take it as commands, and a huge argument must not flood it.

#include <cstddef>
#include <string>
#include <string_view>

namespace orvello::cli {

inline constexpr std::size_t shown_characters = 80;

// Control characters (C0, DEL, C1) and bytes that are not UTF-8 as escapes
// (\e, \t, \n, \r, \xHH); cut after `limit` characters with "…".
std::string shown(std::string_view text, std::size_t limit = shown_characters);

}  // namespace orvello::cli
