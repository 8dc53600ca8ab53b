#pragma once
// One-shot lookups: for each word, what the entry pane shows for it as the query.

#include <span>
#include <string>

#include "app/cli/console.hpp"
#include "screen/state.hpp"

namespace orvello::cli {

// The exit status: 0 when every word had an entry, else 1, with
// `orvello: no entry for "WORD"` on the error stream for each that had none.
int print_lookups(AppState& state, std::span<const std::string> words, bool json, const Console& console);

}  // namespace orvello::cli
