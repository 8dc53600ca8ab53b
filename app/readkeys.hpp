#pragma once
// The reading mode's keys and mouse. Events it leaves alone (the help, the
// legal documents, full-screen, the direction, border drags, resizes) go on
// to the ordinary input handling.

#include <optional>

#include "app/event.hpp"
#include "screen/state.hpp"
#include "screen/view.hpp"

namespace orvello {

// Nothing when the state reads no text or the event is the ordinary handling's.
std::optional<EventOutcome> handle_reading_event(const Event& event, AppState& state, const ViewState& view);

}  // namespace orvello
