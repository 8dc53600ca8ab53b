#pragma once
// `orvello --read FILE [--list OUT]`: the interactive program with a text
// in the left column, and the collected words written to OUT at exit.

#include <optional>

#include "app/run.hpp"
#include "core/datasets.hpp"

namespace orvello {

// The exit status, or nothing when the arguments ask for another mode;
// `run_options` as the program runs without a text.
std::optional<int> run_reading(int argc, char** argv, const Images& images, RunOptions run_options);

}  // namespace orvello
