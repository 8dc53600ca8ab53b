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
    std::vector<std::uint8_t> fresh;  // by id position: FormPairs::Pair::fresh of every repeat

    std::string_view text(const Form& f) const { return std::string_view(arena).substr(f.offset, f.length); }
};

// The key ranges: cut[r][i] is where range r starts in part i.
struct FormRanges {
    std::vector<std::vector<std::size_t>> cut;
    std::size_t count() const { return cut.empty() ? 0 : cut.size() - 1; }
};

FormRanges split_form_pairs(const std::vector<FormPairs>& parts, std::size_t wanted);

// Merges ranges [first, first + n) on up to `threads` threads.
std::vector<MergedForms> merge_ranges(const std::vector<FormPairs>& parts, const FormRanges& ranges, std::size_t first,
                                      std::size_t n, unsigned threads);

}  // namespace orvello
