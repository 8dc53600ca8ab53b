#pragma once
// The program from start-up to exit, over whichever images it was built with.

#include "app/load.hpp"

namespace orvello {

struct RunOptions {
    // Leave as soon as the first frame is on the screen (start-up benchmark).
    bool quit_after_first_frame = false;
};

// The process exit status: 0 after the user quits, 1 after an error report,
// 2 when the terminal cannot show the screen (TERM=dumb).
int run(const Images& images, RunOptions options = {});

}  // namespace orvello
