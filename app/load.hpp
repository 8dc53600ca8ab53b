#pragma once
// The compiled-in images and the state both front ends start from.

#include <cstdint>

#include "screen/state.hpp"
#include "format/bytes.hpp"
#include "format/error.hpp"

namespace orvello {

struct Images {
    Bytes glosses_fst;
    Bytes glosses_bin;
    Bytes inflections_fst;
    Bytes inflections_multi;
    Bytes mor_vfst;
    Bytes english_fst;
    Bytes english_multi;
    Bytes commonness;  // empty: the empty model
};

// Every data set loaded and validated, in the initial state.
Result<AppState> load_state(const Images& images, std::uint16_t left_pct, std::uint16_t matches_pct);

}  // namespace orvello
