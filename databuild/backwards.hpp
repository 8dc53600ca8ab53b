#pragma once
// Readings that run backwards: a headword's own spelling indexed as a form of
// another headword that is in fact a form of it ("kaikki" as a form of
// kaikkensa, "mennä" of mennään). The own paradigm of a headword that is a
// form brings in the spelling of its base word; such a pair is left out.

#include <string>
#include <string_view>
#include <vector>

#include "core/analyser.hpp"

namespace orvello {

struct BackwardsReadings {
    const Analyser* analyser = nullptr;
    std::vector<WordAnalysis> scratch;
    std::uint64_t dropped = 0;
    std::vector<std::string> sample;  // the first few, "kaikki ↛ kaikkensa"

    // Whether `form` (a headword itself) must not be listed as a form of the
    // headword `other`: `other` reads as a form of `form`, and `form` does not
    // read as a form of `other`. Counts and samples what it drops.
    bool drops(std::string_view form, std::string_view other);
};

}  // namespace orvello
