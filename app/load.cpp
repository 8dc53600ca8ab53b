#include "app/load.hpp"

#include <utility>

#include "core/analyser.hpp"
#include "core/commonness.hpp"
#include "core/dictionary.hpp"
#include "core/english.hpp"
#include "core/morphology.hpp"

namespace orvello {

Result<AppState> load_state(const Images& images, std::uint16_t left_pct, std::uint16_t matches_pct) {
    // Every loader reads headers only: the images are used where they lie.
    Result<Dictionary> dictionary = load_dictionary(images.glosses_fst, images.glosses_bin);
    if (!dictionary) return fail(dictionary.error());
    Result<Morphology> loaded = load_morphology(images.inflections_fst, images.inflections_multi, dictionary->base_words);
    if (!loaded) return fail(loaded.error());
    Result<Analyser> analyser = load_analyser(images.mor_vfst);
    if (!analyser) return fail(analyser.error());
    Result<EnglishIndex> english = load_english_index(images.english_fst, images.english_multi);
    if (!english) return fail(english.error());
    Result<Commonness> commonness = load_commonness(images.commonness);
    if (!commonness) return fail(commonness.error());
    AppState state(std::move(*dictionary), std::move(*loaded), std::move(*analyser), left_pct, matches_pct);
    state.english = std::move(*english);
    state.commonness = *commonness;
    return state;
}

}  // namespace orvello
