#pragma once
// How common a reading is: the commonness model built from the Finnish text
// of the sources (commonness.bin, read in place), and the likelihood of each
// analysis of a word under it. A reading's likelihood is how common its base
// word is times how common its kind of reading is among the readings of its
// word class; an empty model makes every reading equally likely, so orders
// built on it keep the transducer's order.

#include <cstddef>
#include <functional>
#include <span>
#include <string_view>
#include <vector>

#include "core/analyser.hpp"
#include "format/commonness.hpp"
#include "format/error.hpp"

namespace orvello {

struct Commonness {
    CommonnessImage image;  // borrowed from the compiled-in image
};

Result<Commonness> load_commonness(Bytes commonness_bin);

// The analysis's kind: its word class and every inflection attribute, the
// possessive suffix and clitics included, but not its base word or parts,
// nor whether it can follow the negation verb.
ReadingKindKey kind_of(const WordAnalysis& analysis);

bool is_name_class(WordClass word_class);
// Whether the word's first letter is a capital: a word written otherwise is no name.
bool starts_with_capital(std::string_view word);

// The smoothed weight of a reading from the occurrences of its base word, of
// its kind and of all kinds of its word class: what the data build estimates
// with and the program reads with.
double reading_weight(double base_occurrences, double kind_occurrences, double class_occurrences);

// Occurrences of `base` as a base word in the model's text, smoothed: never 0.
double base_weight(const Commonness& model, std::string_view base);
// The share of this kind among the readings of its word class, smoothed: in (0, 1).
double kind_share(const Commonness& model, const ReadingKindKey& kind);
double kind_share(const Commonness& model, const WordAnalysis& analysis);
// The reading's expected occurrences: how common its base word is (without
// the one ambiguous form that gave it most, for that form may be this one,
// plus what a typical word of its class has) times kind_share. A compound
// the model never saw as a whole is weighed by its parts.
double analysis_weight(const Commonness& model, const WordAnalysis& analysis);
// Each analysis's share of the word's occurrences; they sum to 1 (all 0 for none).
std::vector<double> analysis_shares(const Commonness& model, std::span<const WordAnalysis> analyses);

// The weight of `headword` read as itself, from those of `analyses` whose
// base word it is; a headword the analyser does not read as itself is
// weighed by its base word alone.
double own_weight(const Commonness& model, std::string_view headword, std::span<const WordAnalysis> analyses);

// Whether a word is a headword, for preferring compound parts that are.
using IsHeadword = std::function<bool(std::string_view word)>;

// The indices of `analyses`, likeliest first: for a word not written with a
// capital, name readings after all others; then readings that are not
// compounds, then compounds of fewer parts, then with more parts that are
// headwords (when `is_headword` is given); then by weight. Ties keep the
// transducer's order.
std::vector<std::size_t> likelihood_order(const Commonness& model, std::span<const WordAnalysis> analyses,
                                          std::string_view surface, const IsHeadword& is_headword = {});
// The same order applied to `analyses` in place.
void order_analyses(const Commonness& model, std::vector<WordAnalysis>& analyses, std::string_view surface,
                    const IsHeadword& is_headword = {});

}  // namespace orvello
