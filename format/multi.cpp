/*
 * Reads lists of ids from a table image without copying it, and resolves an index value to either
 * one id or such a list. Decoding the table checks only that the header and offsets fit; each
 * entry is checked against the body when it is fetched. The table and the ValueIds made from an
 * entry refer to the file's bytes, which must stay alive while they are used.
 */
#include "format/multi.hpp"

#include <fmt/format.h>

namespace orvello {

namespace {
// Four bytes of magic, one of version and four of count.
constexpr std::size_t header_size = 9;
}

Result<MultiTable> decode_multi_table(Bytes file) {
    if (file.size() < header_size) return fail("truncated multi header");
    if (as_chars(file.first(4)) != "ORVM") return fail("bad multi magic");
    if (file[4] != multi_version) return fail(fmt::format("unsupported multi version {}", file[4]));
    const std::uint32_t count = *read_u32(file, 5);
    const std::size_t offsets_size = 4 * std::size_t{count};
    // The header check above keeps this subtraction from wrapping. With 3 entries the offsets fill
    // bytes 9 to 20 and the body starts at 21.
    if (file.size() - header_size < offsets_size) return fail("truncated multi offsets");
    return MultiTable{count, file.subspan(header_size, offsets_size), file.subspan(header_size + offsets_size)};
}

namespace {

// The bytes of entry `index`'s ids, checked to lie within the body.
Result<Bytes> entry_ids(const MultiTable& table, std::uint32_t index) {
    if (index >= table.count) return fail(fmt::format("multi index {} out of range", index));
    auto offset = read_u32(table.offsets, 4 * std::size_t{index});
    const std::size_t body_size = table.body.size();
    if (!offset || *offset >= body_size) return fail("truncated multi entry");
    const std::size_t p = *offset;
    const std::size_t n = table.body[p];
    // An entry at 10 with 3 ids needs a body of at least 23 bytes. A count of 0 passes and gives
    // an empty list.
    if (p + 1 + 4 * n > body_size) return fail("truncated multi ids");
    return table.body.subspan(p + 1, 4 * n);
}

}  // namespace

// Copies the ids out, so the result does not depend on the file's bytes. Unlike value_ids it does
// not compare them with a base count.
Result<MultiEntry> multi_entry(const MultiTable& table, std::uint32_t index) {
    auto bytes = entry_ids(table, index);
    if (!bytes) return fail(bytes.error());
    const ValueIds ids(*bytes);
    return MultiEntry(ids.begin(), ids.end());
}

// The upper half of the value is ignored. 0x80000005 names entry 5, while 5 is itself the id.
Result<ValueIds> value_ids(const MultiTable& table, std::uint64_t value, std::uint32_t base_count) {
    const auto low = static_cast<std::uint32_t>(value);
    if ((low & multi_value_flag) == 0) {
        if (low >= base_count) return fail(fmt::format("base id {} out of range", low));
        return ValueIds(low);
    }
    auto bytes = entry_ids(table, low & ~multi_value_flag);
    if (!bytes) return fail(bytes.error());
    const ValueIds ids(*bytes);
    // All ids are tested before any is handed out, so a caller never gets part of a bad list.
    for (std::uint32_t id : ids)
        if (id >= base_count) return fail(fmt::format("multi base id {} out of range", id));
    return ids;
}

}  // namespace orvello
