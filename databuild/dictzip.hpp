#pragma once
// Reading the dictd sources: whole files, and .dict.dz files, which are gzip
// streams (the random-access chunk table is not needed for files this small).

#include <filesystem>
#include <string>

#include "format/error.hpp"

namespace orvello {

Result<std::string> read_whole_file(const std::filesystem::path& path);

// Decompresses gzip data; concatenated members are joined as gzip -dc does.
Result<std::string> gunzip(std::string_view compressed);

Result<std::string> read_dictzip(const std::filesystem::path& path);

}  // namespace orvello
