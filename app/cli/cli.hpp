#pragma once
// The command-line front end: `orvello ARGS...` prints and exits.

#include <span>
#include <string>
#include <string_view>

#include "app/cli/console.hpp"
#include "core/datasets.hpp"

namespace orvello::cli {

// `args` without the program name; `data_sources` as version_text takes it.
// The exit status: 0, 1 (a word without entry, unreadable data or input), 2 (usage).
int run_command_line(std::span<const std::string> args, const Images& images, std::string_view data_sources,
                     const Console& console);

}  // namespace orvello::cli

namespace orvello {

// From main: the console as the process has it, and the compiled-in record of the data's sources.
int run_command_line(int argc, char** argv, const Images& images);

}  // namespace orvello
