#pragma once
// The program from start-up to exit, over whichever images it was built with.

#include <functional>

#include "app/load.hpp"
#include "screen/state.hpp"

namespace orvello {

struct RunOptions {
    // Leave as soon as the first frame is on the screen (start-up benchmark).
    bool quit_after_first_frame = false;
    // Called with the loaded state before the terminal is opened (the reading
    // mode gives it its text there).
    std::function<void(AppState&)> prepare;
    // Called once the terminal is restored, with the state and the exit
    // status; what it returns is the exit status (the reading mode writes its
    // word list there).
    std::function<int(AppState&, int)> finish;
};

// The process exit status: 0 after the user quits, 1 after an error report,
// 2 when the terminal cannot show the screen (TERM=dumb).
int run(const Images& images, RunOptions options = {});

}  // namespace orvello
