#include "core/formsearch.hpp"

#include <utility>

#include "core/search.hpp"
#include "format/utf8.hpp"

namespace orvello {

std::vector<std::string> indexed_bases(const FormIndex& form_index, std::string_view form) {
    std::vector<std::string> result;
    auto value = form_index.keys.get(form);
    if (!value) return result;
    auto bases = resolve_value(form_index, *value);
    // A value that does not resolve is a form without analyses, not a failure.
    if (!bases) return result;
    result.reserve(bases->size());
    for (std::string_view base : *bases) result.emplace_back(base);
    return result;
}

std::vector<InflectionItem> collect_inflections(const FormIndex& form_index, std::string_view query) {
    std::vector<InflectionItem> rows;
    rows.reserve(query.empty() ? 0 : list_limit);
    for_each_inflection(form_index, query, list_limit, [&](const InflectionItem& item) { rows.push_back(item); });
    return rows;
}

void for_each_inflection(const FormIndex& form_index, std::string_view query, std::size_t limit,
                         const std::function<void(const InflectionItem&)>& row) {
    if (query.empty() || limit == 0) return;
    // A form listed only under itself still uses up one of the forms looked
    // at; this keeps the work per keystroke bounded however many such forms
    // there are.
    std::size_t forms = 0, rows = 0;
    InflectionItem item;
    FstStream stream = form_index.keys.stream_prefix(query);
    while (forms < limit) {
        auto next = stream.next();
        if (!next) break;
        if (!is_valid_utf8(next->key)) continue;
        auto bases = resolve_value(form_index, next->value);
        if (!bases || bases->empty()) continue;
        ++forms;
        for (std::string_view base : *bases) {
            if (base == next->key) continue;
            item.form.assign(next->key);
            item.base.assign(base);
            row(item);
            if (++rows == limit) return;
        }
    }
}

}  // namespace orvello
