#pragma once
// The data sets over the images the data build wrote, for the benchmarks
// that run on real data: $ORVELLO_IMAGE_DIR, else <build>/data beside the
// benchmark's own folder; and Voikko's morphology, which the program
// compiles in as it is. Read by the tests' own loader (tests/support).

#include <fmt/format.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/datasets.hpp"
#include "screen/state.hpp"
#include "tests/support/realdata.hpp"

namespace orvello::bench {

inline std::filesystem::path image_dir() {
    if (const char* env = std::getenv("ORVELLO_IMAGE_DIR"); env && *env) return env;
    return std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path() / "data";
}

[[noreturn]] inline void fail(const std::string& what) {
    fmt::print(stderr, "{}\n", what);
    std::exit(1);
}

// Nothing when the images cannot be read; the program ends when they do not load.
inline std::shared_ptr<const DataSets> try_real_data() {
    std::optional<ImageFiles> files = read_image_files(image_dir(), ORVELLO_MORPHOLOGY);
    if (!files) return nullptr;
    Result<std::shared_ptr<const DataSets>> data = load_real_data(std::move(*files));
    if (!data) fail("the images do not load: " + data.error().message);
    return std::move(*data);
}

// Loaded once for the program; it ends when they cannot be.
inline const std::shared_ptr<const DataSets>& real_data() {
    static const std::shared_ptr<const DataSets> data = [] {
        std::shared_ptr<const DataSets> loaded = try_real_data();
        if (!loaded)
            fail(fmt::format("cannot read the images in {}; build the orvello_images target", image_dir().string()));
        return loaded;
    }();
    return data;
}

// A fresh screen state over the real data sets.
inline std::unique_ptr<AppState> fresh_state() { return std::make_unique<AppState>(real_data()); }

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
