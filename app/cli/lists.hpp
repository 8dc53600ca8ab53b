#pragma once
// The two lists of the interactive program, for other tools: the headwords
// that begin with a text, and the word forms that begin with it.

#include <cstddef>
#include <string_view>

#include "app/cli/console.hpp"
#include "screen/state.hpp"

namespace orvello::cli {

// `limit` 0: every row. The exit status: 0 when a row was printed, else 1
// with a line on the error stream. From English (the state's direction) the
// matches are English words and the second list holds the Finnish
// translations of the first of them, as `finnish<TAB>english`.
int print_matches(const AppState& state, std::string_view text, std::size_t limit, bool json, const Console& console);
int print_forms(AppState& state, std::string_view text, std::size_t limit, bool json, const Console& console);

}  // namespace orvello::cli
