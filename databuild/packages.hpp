#pragma once
// Which Debian package (and version) each source file came from, asked of
// dpkg, so that the program can say what its data was built from.

#include <filesystem>
#include <span>
#include <string>
#include <vector>

namespace orvello {

struct SourcePackage {
    std::string package;  // the file's path when no installed package owns it
    std::string version;  // empty when unknown
    bool operator==(const SourcePackage&) const = default;
};

// One element per distinct package, in the order of the files.
std::vector<SourcePackage> source_packages(std::span<const std::filesystem::path> files);

// "package<TAB>version" a line: the record compiled into the program.
std::string format_source_packages(std::span<const SourcePackage> packages);

}  // namespace orvello
