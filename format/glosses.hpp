#pragma once
// Decoders of glosses.bin: the header with its part-of-speech table, block
// index, zstd dictionary and base-word table, and one record (a headword's
// sections and meanings) from a decompressed block.
//
// Layout (integers u32 little-endian unless said): "ORVB"; version (u8, 2);
// P (u8) and P names, each a u8 length and UTF-8; the plain size of the
// payload; N, the number of blocks; D, the dictionary's size; T, the
// base-word table's size; N + 1 pairs (plain start, compressed start), the
// last pair being (plain size, compressed size); D bytes of zstd dictionary
// (none when D = 0); T bytes of base-word table (format/basewords.hpp); the
// N blocks, each one zstd frame of the records from its plain start to the
// next. The payload is the records back to back in key order, and a
// glosses.fst value is a record's offset in it, so blocks start at records.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "format/bytes.hpp"
#include "format/error.hpp"

namespace orvello {

using Meaning = std::string;

struct PosSection {
    std::string pos;
    std::vector<Meaning> meanings;
    bool operator==(const PosSection&) const = default;
};

struct Entry {
    std::vector<PosSection> sections;
    bool operator==(const Entry&) const = default;
};

using PosTable = std::vector<std::string_view>;

inline constexpr std::uint8_t glosses_version = 2;

struct GlossesHeader {
    PosTable pos_names;  // views into the file bytes
    std::uint32_t plain_size = 0;
    std::uint32_t block_count = 0;
    Bytes block_index;      // block_count + 1 pairs (plain start, compressed start), u32 each
    Bytes zstd_dictionary;  // empty: the blocks are compressed without one
    Bytes base_words;       // the base-word table (format/basewords.hpp)
    Bytes blocks;           // the compressed blocks back to back
};

// Block i holds the plain bytes [plain_start, plain_end) of the payload as
// one zstd frame.
struct GlossBlock {
    std::uint32_t index = 0;
    std::uint32_t plain_start = 0;
    std::uint32_t plain_end = 0;
    Bytes frame;
};

struct DecodedEntry {
    Entry entry;
    std::size_t consumed = 0;
};

// Checks the whole block index, so that a block found later is one the file holds.
Result<GlossesHeader> decode_glosses_header(Bytes file);
// The block that holds plain offset `offset`; nothing at or beyond the plain size.
std::optional<GlossBlock> find_gloss_block(const GlossesHeader& header, std::uint64_t offset);
Result<DecodedEntry> decode_entry(Bytes record, const std::vector<std::string>& pos_names);

}  // namespace orvello
