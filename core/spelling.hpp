#pragma once
// The other spelling a query is tried in when it finds nothing as typed: its
// first letter in the other case ("Tämä" -> "tämä", "helsingissä" -> "Helsingissä").

#include <optional>
#include <string>
#include <string_view>

namespace orvello {

// Nothing when the text is empty, not UTF-8, or does not start with a letter
// that has another case.
std::optional<std::string> other_case_spelling(std::string_view text);

}  // namespace orvello
