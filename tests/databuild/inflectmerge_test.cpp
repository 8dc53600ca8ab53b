// The parallel merge of per-task pairs: however the key space is cut, the
// ranges read in order are the union of all parts, one entry per form with
// its ascending ids.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "databuild/inflectmerge.hpp"

using namespace orvello;

TEST(InflectionMerge, RangesReadInOrderAreTheUnionOfAllParts) {
    std::vector<FormPairs> parts(3);
    std::map<std::string, std::set<std::uint32_t>> want;
    std::uint32_t x = 12345;
    for (std::size_t p = 0; p < parts.size(); ++p) {
        for (int i = 0; i < 30000; ++i) {
            x = x * 1103515245u + 12345u;
            std::string form = "f" + std::to_string((x >> 8) % 20000);  // many forms shared between parts
            std::uint32_t id = (x >> 4) % 5;
            parts[p].add(form, id);
            parts[p].add(form, id);  // repeats within a part
            want[form].insert(id);
        }
        parts[p].finish();
    }
    for (std::size_t wanted : {1u, 7u, 64u}) {
        FormRanges ranges = split_form_pairs(parts, wanted);
        EXPECT_LE(ranges.count(), wanted);
        if (wanted > 1) {
            EXPECT_GT(ranges.count(), 1u);
        }
        std::map<std::string, std::set<std::uint32_t>> got;
        std::string previous;
        bool first = true;
        for (const MergedForms& m : merge_ranges(parts, ranges, 0, ranges.count(), 4)) {
            for (const MergedForms::Form& f : m.forms) {
                std::string text(m.text(f));
                EXPECT_TRUE(first || previous < text) << "forms strictly ascending across ranges: " << text;
                previous = text;
                first = false;
                std::vector<std::uint32_t> ids(m.ids.begin() + f.ids_begin, m.ids.begin() + f.ids_begin + f.ids_count);
                EXPECT_TRUE(std::is_sorted(ids.begin(), ids.end()) &&
                            std::adjacent_find(ids.begin(), ids.end()) == ids.end());
                got[text].insert(ids.begin(), ids.end());
            }
        }
        EXPECT_EQ(got, want) << wanted << " ranges";
    }
}
