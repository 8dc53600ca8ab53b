#pragma once
// The glosses data set: part-of-speech names, the headword index over the
// compiled-in glosses.fst image, and glosses.bin read in place: its blocks
// are decompressed only when a lookup needs them.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/glossblocks.hpp"
#include "format/basewords.hpp"
#include "format/bytes.hpp"
#include "format/error.hpp"
#include "format/fst.hpp"
#include "format/glosses.hpp"

namespace orvello {

struct Dictionary {
    std::vector<std::string> pos_names;
    GlossesHeader glosses;  // views into the compiled-in glosses.bin
    BaseWords base_words;   // the headword texts by base id, for the morphology
    FstMap headword_index;
    std::shared_ptr<GlossPayload> blocks;  // the blocks decoded so far, shared by copies
};

// Reads the headers only.
Result<Dictionary> load_dictionary(Bytes glosses_fst, Bytes glosses_bin);

// The headword's entry, or why there is none: not a key, an offset beyond
// the payload, a damaged block, a record that does not decode.
Result<Entry> read_entry(const Dictionary& dictionary, std::string_view headword);

// The headword's entry; nothing when read_entry has none.
std::optional<Entry> lookup_entry(const Dictionary& dictionary, std::string_view headword);

}  // namespace orvello
