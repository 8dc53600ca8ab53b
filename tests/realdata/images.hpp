/*
 * Reads the four built image files from ORVELLO_IMAGE_DIR and loads the gloss dictionary from two
 * of them, on first use, for tests to share read-only.
 */
#pragma once
// The built images, read once per test program.

#include <cstdint>
#include <string>
#include <vector>

#include "core/dictionary.hpp"
#include "core/morphology.hpp"
#include "tests/support/files.hpp"

namespace orvello::realdata {

inline std::vector<std::uint8_t> image(const char* name) {
    return slurp<std::vector<std::uint8_t>>(std::string(ORVELLO_IMAGE_DIR) + "/" + name);
}

struct Images {
    std::vector<std::uint8_t> glosses_fst = image("glosses.fst");
    std::vector<std::uint8_t> glosses_bin = image("glosses.bin");
    std::vector<std::uint8_t> inflections_fst = image("inflections.fst");
    std::vector<std::uint8_t> inflections_multi = image("inflections-multi.bin");
};

inline const Images& images() {
    static const Images all;
    return all;
}

inline const Dictionary& dictionary() {
    // A throw inside the initialiser leaves the static unset, so a failed load is reported to the
    // caller and tried again on the next call.
    static const Dictionary d = [] {
        auto r = load_dictionary(images().glosses_fst, images().glosses_bin);
        if (!r) throw std::runtime_error("glosses do not load: " + r.error().message);
        return std::move(*r);
    }();
    return d;
}

}  // namespace orvello::realdata
