#include "app/run.hpp"

#include <fmt/format.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>

#include "app/cli/shown.hpp"
#include "app/input.hpp"
#include "app/layoutfile.hpp"
#include "app/terminal.hpp"
#include "format/report.hpp"
#include "screen/state.hpp"
#include "screen/view.hpp"
#include "ui/frame.hpp"

namespace orvello {

namespace {

constexpr std::chrono::milliseconds poll_timeout{250};
constexpr std::chrono::milliseconds longest_without_frame{100};

int report(const Error& error) {
    const std::string text = format_report(error);
    std::fwrite(text.data(), 1, text.size(), stderr);
    std::fflush(stderr);
    return 1;
}

// Draw, wait, dispatch until Quit or an I/O error. Whatever input is there
// already (a paste without bracketed paste, keys faster than frames) is all
// applied before the next frame, and the query searched once for it; a
// stream of input that never pauses still gets a frame now and then.
Result<void> main_loop(Terminal& terminal, AppState& state, RunOptions options) {
    using clock = std::chrono::steady_clock;
    ViewState view;
    view.colour = terminal.colour();
    ui::Frame frame;
    bool redraw = true;
    clock::time_point last_frame = clock::now();
    state.hold_refresh = true;
    for (;;) {
        if (redraw && (!terminal.input_waiting() || clock::now() - last_frame >= longest_without_frame)) {
            settle(state);
            const TerminalSize size = terminal.size();
            if (frame.width() != size.width || frame.height() != size.height)
                frame.resize(size.width, size.height);
            else
                frame.clear();
            draw_screen(state, view, frame);
            if (auto drawn = terminal.draw(frame); !drawn) return drawn;
            if (options.quit_after_first_frame) return {};
            redraw = false;
            last_frame = clock::now();
        }
        auto event = terminal.poll(redraw ? std::chrono::milliseconds(0) : poll_timeout);
        if (!event) return fail(event.error());
        if (!*event) continue;  // a time-out changes nothing, and a frame still owed is drawn above
        const EventOutcome outcome = handle_event(**event, state, view);
        if (outcome == EventOutcome::Quit) return {};
        redraw = redraw || outcome == EventOutcome::Redraw;
    }
}

}  // namespace

int run(const Images& images, RunOptions options) {
    if (const std::optional<std::string> term = terminal_without_screen()) {
        const std::string text = fmt::format(
            "orvello: this terminal (TERM={}) cannot show the interactive screen; look words up with: orvello WORD\n",
            cli::shown(*term));
        std::fwrite(text.data(), 1, text.size(), stderr);
        return 2;
    }
    // The data before the terminal is touched, so that a damaged image is
    // reported on an unchanged terminal.
    const LayoutConfig layout = load_layout();
    Result<DataSets> loaded = load_data(images);
    if (!loaded) return report(loaded.error());
    std::optional<AppState> state;
    state.emplace(std::make_shared<const DataSets>(std::move(*loaded)), layout);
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
