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
        // Found only by the rules for derivations split unlike the headword's
        // own analysis and for the participles of derived verbs (a repeat
        // found otherwise clears it); counted for the build report.
        bool fresh;
    };
    std::string arena;
    std::vector<Pair> pairs;

    void add(std::string_view form, std::uint32_t id, bool fresh = false);
    std::string_view form(const Pair& p) const { return std::string_view(arena).substr(p.offset, p.length); }
    void finish();
};

struct WalkCounts {
    std::uint64_t paths = 0;          // completed paths seen
    std::uint64_t focus_dropped = 0;  // ended in an untagged focus particle
    std::uint64_t invalid = 0;        // rejected by the validity filter
};

// True for a path whose output ends in one of the untagged focus particles
// (-pA, -hAn, -pAhAn, -pAs): letters before the last [Ef] that only tags
// follow. Such paths are left out of the index.
bool ends_in_untagged_focus(const Vfst& v, const std::vector<std::uint16_t>& out);

// Runs every piece of work on `threads` threads; the result does not depend
// on the thread count (one FormPairs per piece, in a fixed order).
std::vector<FormPairs> enumerate_forms(const Vfst& v, const InflectionPlan& plan, unsigned threads, WalkCounts& counts);

// Whole walks of the given compounds only.
std::vector<FormPairs> enumerate_compounds(const Vfst& v, const std::vector<CompoundPlan>& compounds, unsigned threads,
                                           WalkCounts& counts);

}  // namespace orvello
