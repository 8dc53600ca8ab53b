#include "app/run.hpp"

#include <chrono>
#include <cstdio>
#include <optional>
#include <string>

#include "app/input.hpp"
#include "app/terminal.hpp"
#include "core/layoutfile.hpp"
#include "core/report.hpp"
#include "core/state.hpp"
#include "core/view.hpp"
#include "ui/frame.hpp"

namespace orvello {

namespace {

constexpr std::chrono::milliseconds poll_timeout{250};

int report(const Error& error) {
    const std::string text = format_report(error);
    std::fwrite(text.data(), 1, text.size(), stderr);
    std::fflush(stderr);
    return 1;
}

// Draw, wait, dispatch until Quit or an I/O error.
Result<void> main_loop(Terminal& terminal, AppState& state, RunOptions options) {
    ViewState view;
    view.colour = terminal.colour();
    ui::Frame frame;
    bool redraw = true;
    for (;;) {
        if (redraw) {
            const TerminalSize size = terminal.size();
            if (frame.width() != size.width || frame.height() != size.height) frame.resize(size.width, size.height);
            else frame.clear();
            draw_screen(state, view, frame);
            if (auto drawn = terminal.draw(frame); !drawn) return drawn;
            if (options.quit_after_first_frame) return {};
        }
        auto event = terminal.poll(poll_timeout);
        if (!event) return fail(event.error());
        if (!*event) {
            redraw = false;  // a time-out changes nothing
            continue;
        }
        const EventOutcome outcome = handle_event(**event, state, view);
        if (outcome == EventOutcome::Quit) return {};
        redraw = outcome == EventOutcome::Redraw;
    }
}

}  // namespace

int run(const Images& images, RunOptions options) {
    // The data before the terminal is touched, so that a damaged image is
    // reported on an unchanged terminal.
    const LayoutConfig layout = load_layout();
    Result<AppState> loaded = load_state(images, layout.left_pct, layout.matches_pct);
    if (!loaded) return report(loaded.error());
    std::optional<AppState> state;
    state.emplace(std::move(*loaded));
    state->direction = layout.direction;
    if (options.prepare) options.prepare(*state);

    Result<std::unique_ptr<Terminal>> terminal = Terminal::open();
    if (!terminal) return report(terminal.error());

    Result<void> result = main_loop(**terminal, *state, options);
    // The terminal goes back to normal first, so that a report lands on the main screen.
    if (auto restored = (*terminal)->restore(); !restored) result = restored;
    int status = result ? 0 : report(result.error());
    if (options.finish) status = options.finish(*state, status);
    state.reset();
    terminal->reset();
    return status;
}

}  // namespace orvello
