#pragma once
// The inflection data set: the form index, the multi-analysis table and the
// base-word table (the headwords in key order, position = base id).

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "format/bytes.hpp"
#include "format/error.hpp"
#include "format/fst.hpp"
#include "format/multi.hpp"

namespace orvello {

struct Morphology {
    MultiTable multi;
    std::vector<std::string> base_words;
    FstMap form_index;
};

Result<Morphology> load_morphology(Bytes inflections_fst, Bytes inflections_multi, const FstMap& headword_index);

// The headwords an inflections.fst value names, as views into `base_words`.
Result<std::vector<std::string_view>> resolve_value(const Morphology& morphology, std::uint64_t value);

}  // namespace orvello
