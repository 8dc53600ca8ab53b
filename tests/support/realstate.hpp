#pragma once
// A screen state over the images the data build wrote, commonness model
// included, loaded once for a test program.

#include <memory>

#include "screen/state.hpp"
#include "tests/support/realdata.hpp"

namespace orvello::commonness_test {

struct RealData {
    std::unique_ptr<AppState> state;
};

// No state (and a test failure) when an image does not load.
inline RealData& real_data() {
    static RealData data = [] {
        Result<std::shared_ptr<const DataSets>> loaded = load_real_data(ORVELLO_IMAGE_DIR, ORVELLO_MORPHOLOGY);
        return RealData{loaded ? std::make_unique<AppState>(*loaded) : nullptr};
    }();
    return data;
}

}  // namespace orvello::commonness_test
