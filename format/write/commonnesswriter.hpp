#pragma once
// Encoder of commonness.bin (layout in format/commonness.hpp).

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "format/commonness.hpp"
#include "format/error.hpp"

namespace orvello {

struct CommonnessCounts {
    std::map<std::string, std::uint32_t> bases;     // score per base word
    std::map<ReadingKindKey, std::uint32_t> kinds;  // score per kind; a kind's class is its first byte
    std::uint32_t scale = 1;
    std::uint64_t tokens = 0;
};

// Class totals are summed from `kinds`. Fails when the image would not fit
// its 32-bit offsets or a class number is beyond the table.
Result<std::vector<std::uint8_t>> encode_commonness(const CommonnessCounts& counts);

}  // namespace orvello
