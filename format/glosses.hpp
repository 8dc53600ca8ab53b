#pragma once
// Decoders of glosses.bin: the header with its part-of-speech table, and one
// record (a headword's sections and meanings) from the decompressed payload.

#include <cstddef>
#include <cstdint>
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

struct GlossesHeader {
    PosTable pos_names;  // views into the file bytes
    Bytes payload;       // the compressed payload
    std::uint32_t plain_size = 0;
};

struct DecodedEntry {
    Entry entry;
    std::size_t consumed = 0;
};

Result<GlossesHeader> decode_glosses_header(Bytes file);
Result<DecodedEntry> decode_entry(Bytes record, const std::vector<std::string>& pos_names);

}  // namespace orvello
