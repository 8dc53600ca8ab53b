#include "format/multi.hpp"

#include <fmt/format.h>

namespace orvello {

namespace {
constexpr std::size_t header_size = 9;
}

Result<MultiTable> decode_multi_table(Bytes file) {
    if (file.size() < header_size) return fail("truncated multi header");
    if (as_chars(file.first(4)) != "ORVM") return fail("bad multi magic");
    if (file[4] != multi_version) return fail(fmt::format("unsupported multi version {}", file[4]));
    const std::uint32_t count = *read_u32(file, 5);
    const std::size_t offsets_size = 4 * std::size_t{count};
    if (file.size() - header_size < offsets_size) return fail("truncated multi offsets");
    return MultiTable{count, file.subspan(header_size, offsets_size), file.subspan(header_size + offsets_size)};
}

Result<MultiEntry> multi_entry(const MultiTable& table, std::uint32_t index) {
    if (index >= table.count) return fail(fmt::format("multi index {} out of range", index));
    auto offset = read_u32(table.offsets, 4 * std::size_t{index});
    const std::size_t body_size = table.body.size();
    if (!offset || *offset >= body_size) return fail("truncated multi entry");
    const std::size_t p = *offset;
    const std::size_t n = table.body[p];
    if (p + 1 + 4 * n > body_size) return fail("truncated multi ids");
    MultiEntry ids;
    ids.reserve(n);
    for (std::size_t k = 0; k < n; ++k) ids.push_back(*read_u32(table.body, p + 1 + 4 * k));
    return ids;
}

Result<MultiEntry> value_ids(const MultiTable& table, std::uint64_t value, std::uint32_t base_count) {
    const auto low = static_cast<std::uint32_t>(value);
    if ((low & multi_value_flag) == 0) {
        if (low >= base_count) return fail(fmt::format("base id {} out of range", low));
        return MultiEntry{low};
    }
    auto ids = multi_entry(table, low & ~multi_value_flag);
    if (!ids) return ids;
    for (std::uint32_t id : *ids)
        if (id >= base_count) return fail(fmt::format("multi base id {} out of range", id));
    return ids;
}

}  // namespace orvello
