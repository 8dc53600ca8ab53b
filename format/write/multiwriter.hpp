#pragma once
// Encoder of inflections-multi.bin.

#include <cstdint>
#include <vector>

#include "format/error.hpp"
#include "format/multi.hpp"

namespace orvello {

// Fails for an entry with more than 255 ids.
Result<std::vector<std::uint8_t>> encode_multi_table(const std::vector<MultiEntry>& entries);

}  // namespace orvello
