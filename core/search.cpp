#include "core/search.hpp"

#include <algorithm>

#include "format/utf8.hpp"

namespace orvello {

std::vector<std::string> prefix_keys(const FstMap& index, std::string_view prefix, std::size_t limit) {
    std::vector<std::string> result;
    if (prefix.empty() || limit == 0) return result;
    result.reserve(std::min(limit, list_limit));
    FstStream stream = index.stream_prefix(prefix);
    while (auto item = stream.next()) {
        // A key that is not text cannot be shown or typed; it does not take a slot.
        if (!is_valid_utf8(item->key)) continue;
        result.emplace_back(item->key);
        if (result.size() >= limit) break;
    }
    return result;
}

std::vector<std::string> search_matches(const Dictionary& dictionary, std::string_view query, std::size_t limit) {
    return prefix_keys(dictionary.headword_index, query, limit);
}

}  // namespace orvello
