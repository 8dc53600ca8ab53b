#pragma once
// A whole file's bytes, for tests that compare or parse what a program wrote
// and for tests and benchmarks that read the built images.

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

namespace orvello {

// As a std::string or a std::vector<std::uint8_t>; nothing when the file
// cannot be opened or a read fails (a folder, a file of /proc whose process
// has just ended).
template <class Bytes = std::string>
std::optional<Bytes> read_whole_file(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    Bytes out;
    std::error_code error;
    if (const std::uintmax_t size = std::filesystem::file_size(path, error); !error && size > 0) {
        out.resize(size);
        in.read(reinterpret_cast<char*>(out.data()), static_cast<std::streamsize>(size));
        out.resize(static_cast<std::size_t>(in.gcount()));
    }
    // Files of /proc tell no size, and a file may grow while it is read.
    char chunk[1 << 16];
    while (in.read(chunk, sizeof chunk), in.gcount() > 0) out.insert(out.end(), chunk, chunk + in.gcount());
    if (in.bad()) return std::nullopt;
    return out;
}

// The same, empty when the file cannot be read.
template <class Bytes = std::string>
Bytes slurp(const std::filesystem::path& path) {
    return read_whole_file<Bytes>(path).value_or(Bytes{});
}

}  // namespace orvello
