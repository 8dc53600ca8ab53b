#pragma once
// The --version text: the program's version and revision, and the data's
// size and sources.

#include <string>
#include <string_view>

#include "core/datasets.hpp"
#include "format/error.hpp"

namespace orvello::cli {

// `data_sources`: the data build's record, one "package<TAB>version" a line.
Result<std::string> version_text(const Images& images, std::string_view data_sources);

// 20431612 -> "20,431,612".
std::string grouped(std::uint64_t n);

}  // namespace orvello::cli
