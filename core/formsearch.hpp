#pragma once
// Morphological analysis over the form index: the base words of one form, and
// the (form, base word) rows for every form that begins with the query.

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/formindex.hpp"

namespace orvello {

struct InflectionItem {
    std::string form;
    std::string base;
    bool operator==(const InflectionItem&) const = default;
};

std::vector<std::string> indexed_bases(const FormIndex& form_index, std::string_view form);
std::vector<InflectionItem> collect_inflections(const FormIndex& form_index, std::string_view query);

// The rows of collect_inflections, handed over one by one, with `limit` in
// place of the list's: at most that many forms are looked at and that many
// rows handed over.
void for_each_inflection(const FormIndex& form_index, std::string_view query, std::size_t limit,
                         const std::function<void(const InflectionItem&)>& row);

}  // namespace orvello
