#pragma once
// Input handling: one terminal event becomes at most one change of the state.

#include <cstdint>
#include <functional>

#include "app/event.hpp"
#include "app/layoutfile.hpp"
#include "screen/state.hpp"
#include "screen/view.hpp"

namespace orvello {

// Called with the layout in effect when a border drag ends or the direction changes.
using LayoutSaver = std::function<void(const LayoutConfig& layout)>;

// Saves with `save_layout`.
EventOutcome handle_event(const Event& event, AppState& state, ViewState& view);
EventOutcome handle_event(const Event& event, AppState& state, ViewState& view, const LayoutSaver& save);

}  // namespace orvello
