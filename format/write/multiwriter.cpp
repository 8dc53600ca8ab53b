/*
 * Collects lists of ids behind single 32-bit values and encodes the collected lists as a table
 * with an offset per entry, so that one can be reached by its index.
 */
#include "format/write/multiwriter.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <limits>

namespace orvello {

Result<std::vector<std::uint8_t>> encode_multi_table(const std::vector<MultiEntry>& entries) {
    if (entries.size() > std::numeric_limits<std::uint32_t>::max())
        return fail(fmt::format("the table holds at most 4294967295 entries, not {}", entries.size()));
    std::size_t body_size = 0;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (entries[i].size() > max_multi_ids)
            return fail(fmt::format("a multi entry holds at most {} ids, not {} (entry {})", max_multi_ids,
                                    entries[i].size(), i));
        body_size += 1 + 4 * entries[i].size();
    }
    // The offsets are 32 bits.
    if (body_size > std::numeric_limits<std::uint32_t>::max())
        return fail(fmt::format("the entries take {} bytes, more than 32-bit offsets can reach", body_size));
    // The 9 bytes are the four letters, the version and the entry count.
    const std::size_t size = 9 + 4 * entries.size() + body_size;

    std::vector<std::uint8_t> out;
    out.reserve(size);
    auto put_u32 = [&](std::uint32_t v) {
        for (int k = 0; k < 4; ++k) out.push_back(static_cast<std::uint8_t>(v >> (8 * k)));
    };
    out.insert(out.end(), {'O', 'R', 'V', 'M', multi_version});
    put_u32(static_cast<std::uint32_t>(entries.size()));
    std::uint32_t offset = 0;
    for (const MultiEntry& entry : entries) {
        // Offsets count from the first entry, not from the start of the file: after an entry of
        // two ids the next one is at 1 + 4 * 2 = 9.
        put_u32(offset);
        offset += static_cast<std::uint32_t>(1 + 4 * entry.size());
    }
    for (const MultiEntry& entry : entries) {
        out.push_back(static_cast<std::uint8_t>(entry.size()));
        for (std::uint32_t id : entry) put_u32(id);
    }
    return out;
}

// A single id is its own value and adds no entry, so ids must leave the flag bit clear. Other
// lists are appended, cut to max_multi_ids, and the value is the flag with the new entry's index;
// the order of `entries` must not change afterwards.
std::uint32_t multi_value(std::vector<MultiEntry>& entries, std::span<const std::uint32_t> ids) {
    if (ids.size() == 1) return ids.front();
    entries.emplace_back(ids.begin(), ids.begin() + std::min(ids.size(), max_multi_ids));
    return multi_value_flag | static_cast<std::uint32_t>(entries.size() - 1);
}

}  // namespace orvello
