#pragma once
// One-shot lookups: for each word, what the entry pane shows for it as the query.

#include <span>
#include <string>

#include "app/cli/console.hpp"
#include "core/datasets.hpp"
#include "core/direction.hpp"

namespace orvello::cli {

// The exit status: 0 when every word had an entry, else 1, with
// `orvello: no entry for "WORD"` on the error stream for each that had none.
int print_lookups(const DataSets& data, Direction direction, std::span<const std::string> words, bool json,
                  const Console& console);

}  // namespace orvello::cli
