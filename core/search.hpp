#pragma once
// Headword search: the headwords that begin with the query, in byte order.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "core/dictionary.hpp"

namespace orvello {

inline constexpr std::size_t list_limit = 100;  // shared by the matches and inflections lists

std::vector<std::string> search_matches(const Dictionary& dictionary, std::string_view query, std::size_t limit);

}  // namespace orvello
