#pragma once
// Encoder of glosses.bin: records back to back in key order, compressed as one
// zstd frame that declares its content size and carries no checksum.

#include <cstdint>
#include <string>
#include <vector>

#include "format/error.hpp"

namespace orvello {

struct SectionInput {
    std::uint8_t pos_idx = 0;
    std::vector<std::string> meanings;
};

// One record's bytes; fails when the record cannot be stored (more than 255
// sections or meanings, a meaning longer than 65535 bytes).
Result<std::vector<std::uint8_t>> encode_record(const std::vector<SectionInput>& sections);

// The whole file from the part-of-speech names and the concatenated records;
// fails for more than 255 names or a name longer than 255 bytes.
Result<std::vector<std::uint8_t>> encode_glosses(const std::vector<std::string>& pos_names,
                                                  const std::vector<std::uint8_t>& plain_payload,
                                                  int zstd_level = 19);

}  // namespace orvello
