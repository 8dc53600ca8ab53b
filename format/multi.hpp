#pragma once
// Decoders of inflections-multi.bin: the headword-id lists of forms that
// belong to several headwords.

#include <cstdint>
#include <vector>

#include "format/bytes.hpp"
#include "format/error.hpp"

namespace orvello {

using MultiEntry = std::vector<std::uint32_t>;

struct MultiTable {
    std::vector<std::uint32_t> offsets;  // byte offset of each entry within `body`
    Bytes body;                          // borrowed from the image, from offset 9
};

Result<MultiTable> decode_multi_table(Bytes file);
Result<MultiEntry> multi_entry(const MultiTable& table, std::uint32_t index);

// Bit 31 of an inflections.fst value: the low 31 bits index a MultiEntry.
inline constexpr std::uint32_t multi_value_flag = 0x8000'0000u;

}  // namespace orvello
