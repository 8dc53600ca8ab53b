#pragma once
// Headword search: the headwords that begin with the query, in byte order.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "core/dictionary.hpp"
#include "format/fst.hpp"

namespace orvello {

inline constexpr std::size_t list_limit = 100;  // shared by the matches and inflections lists

// The keys of `index` that begin with `prefix`, in byte order, at most
// `limit`; none for an empty prefix.
std::vector<std::string> prefix_keys(const FstMap& index, std::string_view prefix, std::size_t limit);

std::vector<std::string> search_matches(const Dictionary& dictionary, std::string_view query, std::size_t limit);

}  // namespace orvello
