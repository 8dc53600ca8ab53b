#pragma once
// The likeliest reading of a word met in a definition, by the commonness
// model: which of its candidate base words an expansion should show.

#include "core/analyser.hpp"
#include "core/commonness.hpp"
#include "core/expand.hpp"

namespace orvello {

// Both must outlive the returned function. A phrase the analyser does not
// read (a multi-word headword) keeps its first candidate.
ChooseReading likeliest_reading(const Analyser& analyser, const Commonness& model);

}  // namespace orvello
