#pragma once
// Readings of a word that neither the indexes nor the analyser know, as a
// form entry: a hyphenated word by its last part ("partitive singular of
// näppäin, in Enter-näppäintä"), and a name, foreign word or abbreviation by
// a Finnish case ending ("genitive of Firefox (a name or foreign word)").

#include <string_view>

#include "core/commonness.hpp"
#include "core/dictionary.hpp"
#include "core/formentry.hpp"
#include "core/formindex.hpp"
#include "core/query.hpp"

namespace orvello {

// No sections when neither reading fits.
FormEntry read_unknown_word(const Dictionary& dictionary, const FormIndex& form_index, const Commonness& model,
                            const AnalyseWord& analyse, std::string_view word);

}  // namespace orvello
