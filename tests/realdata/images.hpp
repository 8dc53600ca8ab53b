#pragma once
// The built images, read once per test program by the one real-image loader.

#include <stdexcept>
#include <string>
#include <utility>

#include "core/dictionary.hpp"
#include "tests/support/realdata.hpp"

namespace orvello::realdata {

inline const ImageFiles& images() {
    static const ImageFiles all = [] {
        std::optional<ImageFiles> files = read_image_files(ORVELLO_IMAGE_DIR, ORVELLO_MORPHOLOGY);
        if (!files) throw std::runtime_error("cannot read the images in " + std::string(ORVELLO_IMAGE_DIR));
        return std::move(*files);
    }();
    return all;
}

inline const Dictionary& dictionary() {
    static const Dictionary d = [] {
        auto r = load_dictionary(images().glosses_fst, images().glosses_bin);
        if (!r) throw std::runtime_error("glosses do not load: " + r.error().message);
        return std::move(*r);
    }();
    return d;
}

}  // namespace orvello::realdata
