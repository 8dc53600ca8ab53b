#pragma once
// The images the data build wrote, for the benchmarks that run on real data:
// $ORVELLO_IMAGE_DIR, else <build>/data beside the benchmark's own folder;
// and Voikko's morphology, which the program compiles in as it is.

#include <fmt/format.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "screen/state.hpp"

namespace orvello::bench {

struct Images {
    std::vector<std::uint8_t> glosses_fst, glosses_bin, inflections_fst, inflections_multi, mor_vfst;
    std::vector<std::uint8_t> commonness;  // empty (the empty model) when the image is missing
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
    auto e = try_read_file(ORVELLO_MORPHOLOGY);
    if (!a || !b || !c || !d || !e) return std::nullopt;
    auto f = try_read_file(dir / "commonness.bin");
    return Images{std::move(*a), std::move(*b), std::move(*c), std::move(*d), std::move(*e), f.value_or(std::vector<std::uint8_t>{})};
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
    auto morphology = load_morphology(images.inflections_fst, images.inflections_multi, dictionary->base_words);
    if (!morphology) fail("load_morphology: " + morphology.error().message);
    auto analyser = load_analyser(images.mor_vfst);
    if (!analyser) fail("load_analyser: " + analyser.error().message);
    auto commonness = load_commonness(images.commonness);
    if (!commonness) fail("load_commonness: " + commonness.error().message);
    auto state = std::make_unique<AppState>(std::move(*dictionary), std::move(*morphology), std::move(*analyser), 40, 60);
    state->commonness = *commonness;
    return state;
}

// The `count` headwords with the largest records: records lie back to back
// in key order, so a record's size is the gap to the next headword's offset.
inline std::vector<std::string> largest_entries(const Dictionary& dictionary, std::size_t count) {
    std::vector<std::pair<std::string, std::uint64_t>> keys;
    FstStream stream = dictionary.headword_index.stream_all();
    while (auto item = stream.next()) keys.emplace_back(std::string(item->key), item->value);
    std::vector<std::pair<std::uint64_t, std::string>> sized;
    for (std::size_t i = 0; i < keys.size(); ++i) {
        const std::uint64_t end = i + 1 < keys.size() ? keys[i + 1].second : dictionary.glosses.plain_size;
        sized.emplace_back(end > keys[i].second ? end - keys[i].second : 0, keys[i].first);
    }
    count = std::min(count, sized.size());
    std::partial_sort(sized.begin(), sized.begin() + static_cast<std::ptrdiff_t>(count), sized.end(),
                      [](const auto& a, const auto& b) { return a.first > b.first; });
    std::vector<std::string> out;
    for (std::size_t i = 0; i < count; ++i) out.push_back(sized[i].second);
    return out;
}

}  // namespace orvello::bench
