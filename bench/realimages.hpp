#pragma once
// The images the data build wrote, for the benchmarks that run on real data:
// $ORVELLO_IMAGE_DIR, else <build>/data beside the benchmark's own folder.

#include <fmt/format.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <vector>

#include "core/state.hpp"

namespace orvello::bench {

struct Images {
    std::vector<std::uint8_t> glosses_fst, glosses_bin, inflections_fst, inflections_multi;
};

inline std::filesystem::path image_dir() {
    if (const char* env = std::getenv("ORVELLO_IMAGE_DIR"); env && *env) return env;
    return std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path() / "data";
}

inline std::optional<std::vector<std::uint8_t>> try_read_file(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    return std::vector<std::uint8_t>{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

[[noreturn]] inline void fail(const std::string& what) {
    fmt::print(stderr, "{}\n", what);
    std::exit(1);
}

inline std::optional<Images> try_read_images(const std::filesystem::path& dir = image_dir()) {
    auto a = try_read_file(dir / "glosses.fst"), b = try_read_file(dir / "glosses.bin");
    auto c = try_read_file(dir / "inflections.fst"), d = try_read_file(dir / "inflections-multi.bin");
    if (!a || !b || !c || !d) return std::nullopt;
    return Images{std::move(*a), std::move(*b), std::move(*c), std::move(*d)};
}

inline Images read_images(const std::filesystem::path& dir = image_dir()) {
    auto images = try_read_images(dir);
    if (!images) fail(fmt::format("cannot read the images in {}; build the orvello_images target", dir.string()));
    return std::move(*images);
}

// A fresh state over `images`, which must outlive it (the indexes borrow them).
inline std::unique_ptr<AppState> load_state(const Images& images) {
    auto dictionary = load_dictionary(images.glosses_fst, images.glosses_bin);
    if (!dictionary) fail("load_dictionary: " + dictionary.error().message);
    auto morphology = load_morphology(images.inflections_fst, images.inflections_multi, dictionary->headword_index);
    if (!morphology) fail("load_morphology: " + morphology.error().message);
    return std::make_unique<AppState>(std::move(*dictionary), std::move(*morphology), 40, 60);
}

}  // namespace orvello::bench
