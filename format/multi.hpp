#pragma once
// Decoders of inflections-multi.bin (and english-multi.bin): the headword-id
// lists of forms that belong to several headwords, read in place.
//
// Layout: "ORVM", version 2, u32 E, then E u32 offsets of the entries within
// the body, then the body: per entry a u8 count n and n u32 ids.

#include <cstdint>
#include <vector>

#include "format/bytes.hpp"
#include "format/error.hpp"

namespace orvello {

using MultiEntry = std::vector<std::uint32_t>;

inline constexpr std::uint8_t multi_version = 2;

struct MultiTable {
    std::uint32_t count = 0;
    Bytes offsets;  // E u32: byte offset of each entry within `body`
    Bytes body;     // after the offsets
};

// Reads only the header; each entry is checked when it is fetched.
Result<MultiTable> decode_multi_table(Bytes file);
Result<MultiEntry> multi_entry(const MultiTable& table, std::uint32_t index);

// Bit 31 of an inflections.fst value: the low 31 bits index a MultiEntry.
inline constexpr std::uint32_t multi_value_flag = 0x8000'0000u;

}  // namespace orvello
