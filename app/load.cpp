#include "app/load.hpp"

#include <future>
#include <utility>

#include "core/analyser.hpp"
#include "core/commonness.hpp"
#include "core/dictionary.hpp"
#include "core/english.hpp"
#include "core/morphology.hpp"

namespace orvello {

Result<AppState> load_state(const Images& images, std::uint16_t left_pct, std::uint16_t matches_pct) {
    // The morphology's base-word table needs only the headword index, not the
    // decompressed glosses, so both are made at once: start-up is most of
    // what a one-shot lookup costs.
    std::future<Result<Morphology>> morphology = std::async(std::launch::async, [&]() -> Result<Morphology> {
        Result<FstMap> headwords = FstMap::open(images.glosses_fst);
        if (!headwords) return fail(headwords.error());  // load_dictionary reports it
        return load_morphology(images.inflections_fst, images.inflections_multi, *headwords);
    });
    Result<Dictionary> dictionary = load_dictionary(images.glosses_fst, images.glosses_bin);
    Result<Morphology> loaded = morphology.get();
    if (!dictionary) return fail(dictionary.error());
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
