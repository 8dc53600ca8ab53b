#pragma once
// The inflection data set: the form index, the multi-analysis table and the
// base-word table (the headwords in key order, position = base id), all read
// in place from the compiled-in images.

#include <cstdint>
#include <string_view>
#include <vector>

#include "format/basewords.hpp"
#include "format/bytes.hpp"
#include "format/error.hpp"
#include "format/fst.hpp"
#include "format/multi.hpp"

namespace orvello {

struct FormIndex {
    MultiTable multi;
    BaseWords base_words;
    FstMap keys;  // every form, valued with its base id or its multi entry
};

// `base_words` is the Dictionary's table (a view of glosses.bin).
Result<FormIndex> load_form_index(Bytes inflections_fst, Bytes inflections_multi, const BaseWords& base_words);

// The headwords an inflections.fst value names, as views into the base-word table.
Result<std::vector<std::string_view>> resolve_value(const FormIndex& form_index, std::uint64_t value);

}  // namespace orvello
