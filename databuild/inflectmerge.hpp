#pragma once
// Merging the sorted pairs of all pieces of work into the distinct forms,
// each with its ascending headword ids. The key space is cut into ranges
// that are merged on separate threads; read in order, the ranges are the
// whole index whatever the thread count.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "databuild/inflectwalk.hpp"

namespace orvello {

struct MergedForms {
    struct Form {
        std::uint32_t offset;
        std::uint32_t ids_begin;
        std::uint16_t length;
        std::uint16_t ids_count;
    };
    std::string arena;
    std::vector<Form> forms;
    std::vector<std::uint32_t> ids;

    std::string_view text(const Form& f) const { return std::string_view(arena).substr(f.offset, f.length); }
};

std::vector<MergedForms> merge_form_pairs(const std::vector<FormPairs>& parts, unsigned threads);

}  // namespace orvello
