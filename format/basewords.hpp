#pragma once
// The base-word table of glosses.bin: the headword texts in glosses.fst key
// order, position = base id, read in place.
//
// Layout: u32 W, then W + 1 u32 offsets into the texts (the last is their
// length), then the UTF-8 texts back to back.

#include <cstdint>
#include <string_view>

#include "format/bytes.hpp"
#include "format/error.hpp"

namespace orvello {

struct BaseWords {
    std::uint32_t count = 0;
    Bytes offsets;
    Bytes texts;
};

// Reads only W; the offsets are checked as each word is fetched.
Result<BaseWords> decode_base_words(Bytes table);
Result<std::string_view> base_word(const BaseWords& words, std::uint32_t id);

}  // namespace orvello
