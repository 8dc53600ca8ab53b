#pragma once
// The enumeration proper: walks the transducer for the planned lemmas and
// compounds and collects (form, base id) pairs.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "databuild/inflectplan.hpp"
#include "format/voikkofile.hpp"

namespace orvello {

// Pairs of one unit of work, sorted by (form, id) and without repeats once
// `finish` has run. Forms live in one arena to keep tens of millions small.
struct FormPairs {
    struct Pair {
        std::uint32_t offset;
        std::uint32_t id;
        std::uint16_t length;
    };
    std::string arena;
    std::vector<Pair> pairs;

    void add(std::string_view form, std::uint32_t id);
    std::string_view form(const Pair& p) const { return std::string_view(arena).substr(p.offset, p.length); }
    void finish();
};

struct WalkCounts {
    std::uint64_t paths = 0;          // completed paths seen
    std::uint64_t focus_dropped = 0;  // ended in an untagged focus particle
    std::uint64_t invalid = 0;        // rejected by the validity filter
};

// Runs every piece of work on `threads` threads; the result does not depend
// on the thread count (one FormPairs per piece, in a fixed order).
std::vector<FormPairs> enumerate_forms(const Vfst& v, const InflectionPlan& plan, unsigned threads, WalkCounts& counts);

// Whole walks of the given compounds only.
std::vector<FormPairs> enumerate_compounds(const Vfst& v, const std::vector<CompoundPlan>& compounds, unsigned threads,
                                           WalkCounts& counts);

}  // namespace orvello
