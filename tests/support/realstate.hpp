#pragma once
// The engine over the images the data build wrote, commonness model included,
// loaded once for a test program.

#include <filesystem>
#include <memory>
#include <vector>

#include "screen/state.hpp"
#include "tests/support/files.hpp"

namespace orvello::commonness_test {

struct RealData {
    std::vector<std::uint8_t> glosses_fst, glosses_bin, inflections_fst, inflections_multi, mor_vfst, commonness;
    std::unique_ptr<AppState> state;
};

inline std::vector<std::uint8_t> read_file(const std::filesystem::path& path) {
    return slurp<std::vector<std::uint8_t>>(path);
}

// Nothing (and a test failure) when an image does not load.
inline RealData& real_data() {
    static RealData data = [] {
        const std::filesystem::path dir = ORVELLO_IMAGE_DIR;
        RealData d{read_file(dir / "glosses.fst"),       read_file(dir / "glosses.bin"),
                   read_file(dir / "inflections.fst"),   read_file(dir / "inflections-multi.bin"),
                   read_file(ORVELLO_MORPHOLOGY),        read_file(dir / "commonness.bin"),
                   nullptr};
        auto dictionary = load_dictionary(d.glosses_fst, d.glosses_bin);
        if (!dictionary) return d;
        auto morphology = load_morphology(d.inflections_fst, d.inflections_multi, dictionary->base_words);
        auto analyser = load_analyser(d.mor_vfst);
        auto model = load_commonness(d.commonness);
        if (!morphology || !analyser || !model) return d;
        d.state = std::make_unique<AppState>(std::move(*dictionary), std::move(*morphology), std::move(*analyser), 40,
                                             60);
        d.state->commonness = *model;
        return d;
    }();
    return data;
}

}  // namespace orvello::commonness_test
