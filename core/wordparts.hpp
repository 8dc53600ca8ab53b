#pragma once
// The analyser's readings fitted to what the dictionary can show: a
// compound's parts grouped into the fewest that are headwords (sanakirja +
// sovellus, not sana + kirja + sovellus), and a derivation root kept only
// where the derived word has no entry and the root has one.

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/analyser.hpp"
#include "core/dictionary.hpp"

namespace orvello {

// `base` is the whole compound's base form, whose earlier parts stand as
// written ("kirjastonhoitaja"); `parts` are each part's own base form.
// A part that no grouping makes a headword stays as given; among groupings
// with as few parts, longer first runs win: the head is the last part, so
// what joins is the modifier (alanuoli + näppäin, ruokatorvi + syöpä).
std::vector<std::string> group_parts(const Dictionary& dictionary, std::string_view base,
                                     std::span<const std::string> parts);

void fit_to_dictionary(const Dictionary& dictionary, std::span<WordAnalysis> analyses);

}  // namespace orvello
