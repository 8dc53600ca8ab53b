/*
 * Opens the data sets in turn from their images, the dictionary first because the form index is
 * loaded against its base words, gives up at the first that fails, and wraps the analyser and the
 * commonness model as functions.
 */
#include "core/datasets.hpp"

#include <utility>

namespace orvello {

Result<DataSets> load_data(const Images& images) {
    // Every loader reads headers only: the images are used where they lie.
    Result<Dictionary> dictionary = load_dictionary(images.glosses_fst, images.glosses_bin);
    if (!dictionary) return fail(dictionary.error());
    Result<FormIndex> form_index =
        load_form_index(images.inflections_fst, images.inflections_multi, dictionary->base_words);
    if (!form_index) return fail(form_index.error());
    Result<Analyser> analyser = load_analyser(images.mor_vfst);
    if (!analyser) return fail(analyser.error());
    Result<EnglishIndex> english = load_english_index(images.english_fst, images.english_multi);
    if (!english) return fail(english.error());
    Result<Commonness> commonness = load_commonness(images.commonness);
    if (!commonness) return fail(commonness.error());
    return DataSets{std::move(*dictionary), std::move(*form_index), std::move(*analyser), std::move(*english),
                    std::move(*commonness)};
}

// The function holds a reference to `data.analyser`, not a copy, so `data` must outlive it;
// weight_with ties its function to `data.commonness` in the same way.
AnalyseWord analyse_with(const DataSets& data) {
    return [&analyser = data.analyser](std::string_view word, std::vector<WordAnalysis>& out) {
        analyse_word(analyser, word, out);
    };
}

WordWeight weight_with(const DataSets& data) {
    return [&model = data.commonness](std::string_view headword) { return base_weight(model, headword); };
}

}  // namespace orvello
