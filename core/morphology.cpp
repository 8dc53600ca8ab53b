/*
 * Loads the inflection tables from their raw bytes and turns a value of the form index back into
 * the headwords it stands for. Loading copies the keys of the headword index into `base_words` in
 * stream order, and resolving uses a base id as a position in that list. The tables and the
 * headword index therefore have to belong together: with another index the ids would name other
 * words.
 */
#include "core/morphology.hpp"

#include <algorithm>

#include <fmt/format.h>

#include "format/utf8.hpp"

namespace orvello {

Result<Morphology> load_morphology(Bytes inflections_fst, Bytes inflections_multi, const FstMap& headword_index) {
    auto index = FstMap::open(inflections_fst);
    if (!index) return fail(fmt::format("invalid inflections.fst: {}", index.error().message));

    auto multi = decode_multi_table(inflections_multi);
    if (!multi) return fail(with_context("parsing inflections-multi.bin", multi.error()));

    Morphology morphology;
    morphology.multi = std::move(*multi);
    morphology.form_index = *index;

    // The count comes from the image; bounding the reservation by the image
    // size keeps a damaged count from asking for an absurd allocation, while
    // real images (far fewer keys than bytes) are still reserved exactly.
    morphology.base_words.reserve(std::min<std::uint64_t>(headword_index.key_count(), headword_index.image.size()));
    FstStream keys = headword_index.stream_all();
    // No key may be skipped, since a gap would shift the id of every later word; one bad key fails
    // the whole load.
    while (auto item = keys.next()) {
        auto text = check_utf8(item->key);
        if (!text) return fail(with_context("non-utf8 word in glosses.fst", text.error()));
        morphology.base_words.emplace_back(*text);
    }
    return morphology;
}

// The upper 32 bits are ignored. Without the flag the rest is one base id: with three base words,
// 2 gives the third and 3 is an error.
Result<std::vector<std::string_view>> resolve_value(const Morphology& morphology, std::uint64_t value) {
    const auto low = static_cast<std::uint32_t>(value);
    const std::vector<std::string>& words = morphology.base_words;
    if ((low & multi_value_flag) == 0) {
        if (low >= words.size()) return fail(fmt::format("base id {} out of range", low));
        return std::vector<std::string_view>{words[low]};
    }
    auto ids = multi_entry(morphology.multi, low & ~multi_value_flag);
    if (!ids) return fail(ids.error());
    std::vector<std::string_view> out;
    out.reserve(ids->size());
    for (std::uint32_t id : *ids) {
        if (id >= words.size()) return fail(fmt::format("multi base id {} out of range", id));
        out.emplace_back(words[id]);
    }
    return out;
}

}  // namespace orvello
