#pragma once
// Encoder of glosses.bin: records back to back in key order, compressed in
// independent blocks cut at record starts, with a zstd dictionary trained on
// the records, the block index and the base-word table in the header.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "format/error.hpp"

namespace orvello {

struct SectionInput {
    std::uint8_t pos_idx = 0;
    std::vector<std::string> meanings;
};

// The keys of glosses.fst with their record offsets, in key order.
using HeadwordOffsets = std::vector<std::pair<std::string, std::uint64_t>>;

struct GlossBlocking {
    std::size_t block_size = 4096;          // plain bytes a block aims at
    std::size_t dictionary_size = 110'000;  // 0: no dictionary
};

// One record's bytes; fails when the record cannot be stored (more than 255
// sections or meanings, a meaning longer than 65535 bytes).
Result<std::vector<std::uint8_t>> encode_record(const std::vector<SectionInput>& sections);

// The base-word table of the words, in their order (format/basewords.hpp).
std::vector<std::uint8_t> encode_base_words(const std::vector<std::string_view>& words);

// The whole file from the part-of-speech names, the concatenated records and
// the headwords with their offsets (the blocks start at record offsets; an
// offset beyond the payload is left out of the cuts). Fails for more than 255
// names, a name longer than 255 bytes, or headwords out of byte order.
Result<std::vector<std::uint8_t>> encode_glosses(const std::vector<std::string>& pos_names,
                                                 const std::vector<std::uint8_t>& plain_payload,
                                                 const HeadwordOffsets& headwords, int zstd_level = 19,
                                                 GlossBlocking blocking = {});

}  // namespace orvello
