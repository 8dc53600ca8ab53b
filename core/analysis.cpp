#include "core/analysis.hpp"

#include <utility>

#include "core/search.hpp"
#include "format/utf8.hpp"

namespace orvello {

std::vector<std::string> analyze(const Morphology& morphology, std::string_view form) {
    std::vector<std::string> result;
    auto value = morphology.form_index.get(form);
    if (!value) return result;
    auto bases = resolve_value(morphology, *value);
    // A value that does not resolve is a form without analyses, not a failure.
    if (!bases) return result;
    result.reserve(bases->size());
    for (std::string_view base : *bases) result.emplace_back(base);
    return result;
}

std::vector<InflectionItem> collect_inflections(const Morphology& morphology, std::string_view query) {
    std::vector<InflectionItem> rows;
    if (query.empty()) return rows;

    // Forms are collected first and rows built after, so that a form listed
    // only under itself still uses up one of the forms looked at; this keeps
    // the work per keystroke bounded however many such forms there are.
    struct Recorded {
        std::string form;
        std::vector<std::string_view> bases;
    };
    std::vector<Recorded> forms;
    forms.reserve(list_limit);
    FstStream stream = morphology.form_index.stream_prefix(query);
    while (forms.size() < list_limit) {
        auto item = stream.next();
        if (!item) break;
        if (!is_valid_utf8(item->key)) continue;
        auto bases = resolve_value(morphology, item->value);
        if (!bases || bases->empty()) continue;
        forms.push_back({std::string(item->key), std::move(*bases)});
    }

    rows.reserve(list_limit);
    for (const Recorded& recorded : forms) {
        for (std::string_view base : recorded.bases) {
            if (base == recorded.form) continue;
            rows.push_back({recorded.form, std::string(base)});
            if (rows.size() >= list_limit) return rows;
        }
    }
    return rows;
}

}  // namespace orvello
