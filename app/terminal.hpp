#pragma once
// The terminal session over ncursesw: raw mode, the alternate screen, mouse
// and paste reporting, the hidden cursor, frame output and event input.
// Nothing outside app/ sees the terminal library.

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "app/event.hpp"
#include "format/error.hpp"

namespace orvello {

namespace ui {
struct Frame;
}

struct TerminalSize {
    std::uint16_t width = 0;
    std::uint16_t height = 0;
    bool operator==(const TerminalSize&) const = default;
};

// The TERM value of a terminal that cannot show the interactive screen (no
// cursor addressing: TERM=dumb, an editor's shell buffer); nothing for one
// that can, or whose type is unknown or unset (open() reports those).
std::optional<std::string> terminal_without_screen();

class Terminal {
public:
    // Switches raw mode, the alternate screen, mouse capture (button-event
    // tracking, SGR encoding) and bracketed paste on and hides the cursor.
    // When a step fails, what earlier steps switched on is switched off again.
    static Result<std::unique_ptr<Terminal>> open();

    Terminal(const Terminal&) = delete;
    Terminal& operator=(const Terminal&) = delete;
    // Closing: shows the cursor again if it is still hidden and frees the
    // library's screen; a failure to show it goes to standard error.
    ~Terminal();

    TerminalSize size() const;
    // Whether colours are shown: the terminal has them and NO_COLOR is not set.
    bool colour() const;

    // Writes the cells that differ from the previous frame. A frame of another
    // size than the last one clears the screen first.
    Result<void> draw(const ui::Frame& frame);

    // The next event, or nothing when `timeout` passes first. An error means
    // the terminal cannot be read any more (or a terminating signal came).
    Result<std::optional<Event>> poll(std::chrono::milliseconds timeout);

    // Whether poll would return at once: events decoded and not handed out,
    // bytes to read, or a signal to act on.
    bool input_waiting() const;

    // The exit steps, in order: raw mode off, mouse capture off, main screen,
    // cursor shown. Each step runs even when an earlier one failed, so the user
    // gets back as much of the terminal as can be restored; the first failure
    // is the result.
    Result<void> restore();

    struct State;

private:
    explicit Terminal(std::unique_ptr<State> state);
    std::unique_ptr<State> state_;
};

}  // namespace orvello
