#pragma once
// `orvello --read FILE [--list OUT]`: the interactive program with a text
// in the left column, and the collected words written to OUT at exit.

#include <optional>

#include "app/load.hpp"

namespace orvello {

// The exit status, or nothing when the arguments ask for another mode.
std::optional<int> run_reading(int argc, char** argv, const Images& images);

}  // namespace orvello
