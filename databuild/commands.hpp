#pragma once
// Subcommands of orvello-databuild; each returns the process exit status.

#include <span>

namespace orvello {

int run_fst_command(std::span<char*> args);     // fst build|dump|get|prefix
int run_images_command(std::span<char*> args);  // images --out DIR

}  // namespace orvello
