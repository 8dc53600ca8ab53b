#pragma once
// The program from start-up to exit, over whichever images it was built with.

#include "format/bytes.hpp"

namespace orvello {

struct Images {
    Bytes glosses_fst;
    Bytes glosses_bin;
    Bytes inflections_fst;
    Bytes inflections_multi;
    Bytes mor_vfst;
};

struct RunOptions {
    // Leave as soon as the first frame is on the screen (start-up benchmark).
    bool quit_after_first_frame = false;
};

// The process exit status: 0 after the user quits, 1 after an error report.
int run(const Images& images, RunOptions options = {});

}  // namespace orvello
