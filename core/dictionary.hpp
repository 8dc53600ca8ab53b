#pragma once
// The glosses data set: part-of-speech names, the decompressed records and
// the headword index over the compiled-in glosses.fst image.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "format/bytes.hpp"
#include "format/error.hpp"
#include "format/fst.hpp"
#include "format/glosses.hpp"

namespace orvello {

struct Dictionary {
    std::vector<std::string> pos_names;
    std::vector<std::uint8_t> payload;
    FstMap headword_index;
};

Result<Dictionary> load_dictionary(Bytes glosses_fst, Bytes glosses_bin);

// The headword's entry; nothing when it is not a key or its record cannot be decoded.
std::optional<Entry> lookup_entry(const Dictionary& dictionary, std::string_view headword);

}  // namespace orvello
