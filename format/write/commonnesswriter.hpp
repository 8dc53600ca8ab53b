#pragma once
// Encoder of commonness.bin (layout in format/commonness.hpp).

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "format/commonness.hpp"
#include "format/error.hpp"

namespace orvello {

struct BaseScores {
    std::uint32_t score = 0;
    std::uint32_t evidence = 0;  // at most `score`
};

struct CommonnessCounts {
    std::map<std::string, BaseScores> bases;
    std::map<ReadingKindKey, std::uint32_t> kinds;  // score per kind; a kind's class is its first byte
    std::array<std::uint32_t, kCommonnessClasses> class_medians{};
    std::uint32_t scale = 1;
    std::uint64_t tokens = 0;
};

// Class totals are summed from `kinds`. Fails when the image would not fit
// its 32-bit offsets or a class number is beyond the table.
Result<std::vector<std::uint8_t>> encode_commonness(const CommonnessCounts& counts);

}  // namespace orvello
