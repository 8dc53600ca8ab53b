#pragma once
// Encoder of inflections-multi.bin (and english-multi.bin).

#include <cstdint>
#include <span>
#include <vector>

#include "format/error.hpp"
#include "format/multi.hpp"

namespace orvello {

// Fails for an entry with more than max_multi_ids ids.
Result<std::vector<std::uint8_t>> encode_multi_table(const std::vector<MultiEntry>& entries);

// The index value naming `ids`: the one id itself, or multi_value_flag and
// the position of a new entry of `entries` holding the first max_multi_ids
// of them (any other number, none included).
std::uint32_t multi_value(std::vector<MultiEntry>& entries, std::span<const std::uint32_t> ids);

}  // namespace orvello
