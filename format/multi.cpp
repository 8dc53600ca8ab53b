#include "format/multi.hpp"

#include <algorithm>

#include <fmt/format.h>

namespace orvello {

namespace {
constexpr std::size_t header_size = 9;
}

Result<MultiTable> decode_multi_table(Bytes file) {
    if (file.size() < header_size) return fail("truncated multi header");
    if (as_chars(file.first(4)) != "ORVM") return fail("bad multi magic");
    if (file[4] != 1) return fail(fmt::format("unsupported multi version {}", file[4]));
    const std::uint32_t count = *read_u32(file, 5);

    MultiTable table;
    table.body = file.subspan(header_size);
    const std::size_t body_size = table.body.size();
    // Every entry takes at least one byte, so a count beyond the body size is
    // bound to fail below; reserving for it would only risk a huge allocation.
    table.offsets.reserve(std::min<std::size_t>(count, body_size));
    std::size_t p = 0;
    for (std::uint32_t i = 0; i < count; ++i) {
        if (p >= body_size) return fail("truncated multi entry header");
        table.offsets.push_back(static_cast<std::uint32_t>(p));
        p += 1 + 4 * std::size_t{table.body[p]};
        if (p > body_size) return fail("truncated multi entry body");
    }
    return table;
}

Result<MultiEntry> multi_entry(const MultiTable& table, std::uint32_t index) {
    if (index >= table.offsets.size()) return fail(fmt::format("multi index {} out of range", index));
    const std::size_t p = table.offsets[index];
    const std::size_t body_size = table.body.size();
    if (p >= body_size) return fail("truncated multi entry");
    const std::size_t n = table.body[p];
    if (p + 1 + 4 * n > body_size) return fail("truncated multi ids");
    MultiEntry ids;
    ids.reserve(n);
    for (std::size_t k = 0; k < n; ++k) ids.push_back(*read_u32(table.body, p + 1 + 4 * k));
    return ids;
}

}  // namespace orvello
