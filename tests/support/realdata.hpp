#pragma once
// The images the data build wrote to its data folder, and Voikko's
// morphology, which the program compiles in as it is, read from their files
// for the tests and benchmarks that run on real data; and the data sets over
// them, which keep the bytes they borrow alive.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

#include "core/datasets.hpp"
#include "format/error.hpp"

namespace orvello {

struct ImageFiles {
    std::vector<std::uint8_t> glosses_fst, glosses_bin, inflections_fst, inflections_multi, mor_vfst, english_fst,
        english_multi;
    std::vector<std::uint8_t> commonness;  // empty (the empty model) when the data folder has none
    // Views of the bytes above; they stay valid when the files are moved.
    Images images() const;
};

// Nothing when one of the images cannot be read.
std::optional<ImageFiles> read_image_files(const std::filesystem::path& dir, const std::filesystem::path& form_index);

// The data sets over the files in `dir` and `morphology`; an error when a file
// cannot be read or an image does not load.
Result<std::shared_ptr<const DataSets>> load_real_data(const std::filesystem::path& dir,
                                                       const std::filesystem::path& form_index);
// The same over files already read.
Result<std::shared_ptr<const DataSets>> load_real_data(ImageFiles files);

}  // namespace orvello
