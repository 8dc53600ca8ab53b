/*
 * Opens the two inflection images, joins them with the base-word table, and turns a form's stored
 * value into base words: value to ids, then each id to its word. Either call stops at its first
 * failing step and returns that error.
 */
#include "core/formindex.hpp"

#include <fmt/format.h>

namespace orvello {

Result<FormIndex> load_form_index(Bytes inflections_fst, Bytes inflections_multi, const BaseWords& base_words) {
    auto index = FstMap::open(inflections_fst);
    if (!index) return fail(fmt::format("invalid inflections.fst: {}", index.error().message));

    auto multi = decode_multi_table(inflections_multi);
    if (!multi) return fail(with_context("parsing inflections-multi.bin", multi.error()));

    return FormIndex{*multi, base_words, *index};
}

Result<std::vector<std::string_view>> resolve_value(const FormIndex& form_index, std::uint64_t value) {
    auto ids = value_ids(form_index.multi, value, form_index.base_words.count);
    if (!ids) return fail(ids.error());
    std::vector<std::string_view> out;
    out.reserve(ids->size());
    // One unreadable id fails the whole value, so the caller gets no partial list.
    for (std::uint32_t id : *ids) {
        auto word = base_word(form_index.base_words, id);
        if (!word) return fail(word.error());
        out.emplace_back(*word);
    }
    return out;
}

}  // namespace orvello
