#pragma once
// Morphological analysis over the form index: the base words of one form, and
// the (form, base word) rows for every form that begins with the query.

#include <string>
#include <string_view>
#include <vector>

#include "core/morphology.hpp"

namespace orvello {

struct InflectionItem {
    std::string form;
    std::string base;
    bool operator==(const InflectionItem&) const = default;
};

std::vector<std::string> analyze(const Morphology& morphology, std::string_view form);
std::vector<InflectionItem> collect_inflections(const Morphology& morphology, std::string_view query);

}  // namespace orvello
