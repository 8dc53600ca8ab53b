/*
 * Reads the image files into byte vectors and builds data sets over views of those bytes, handing
 * the two out behind a single shared pointer. The overload that takes paths reads everything first
 * and passes the bytes on by move. The other overload puts them in their final place before any
 * view is taken, because the data sets borrow the bytes instead of copying them.
 */
#include "tests/support/realdata.hpp"

#include <fmt/format.h>

#include <utility>

#include "tests/support/files.hpp"

namespace orvello {

namespace {

// The files and the data sets that borrow them, in one allocation.
struct Owned {
    // Declared before the data sets, so destroyed after them: the borrowed bytes outlast their
    // borrowers.
    ImageFiles files;
    DataSets data;
};

}  // namespace

Images ImageFiles::images() const {
    return {glosses_fst, glosses_bin, inflections_fst, inflections_multi,
            mor_vfst,    english_fst, english_multi,   commonness};
}

std::optional<ImageFiles> read_image_files(const std::filesystem::path& dir, const std::filesystem::path& form_index) {
    ImageFiles files;
    const std::pair<std::vector<std::uint8_t>*, std::filesystem::path> wanted[] = {
        {&files.glosses_fst, dir / "glosses.fst"},
        {&files.glosses_bin, dir / "glosses.bin"},
        {&files.inflections_fst, dir / "inflections.fst"},
        {&files.inflections_multi, dir / "inflections-multi.bin"},
        {&files.mor_vfst, form_index},
        {&files.english_fst, dir / "english.fst"},
        {&files.english_multi, dir / "english-multi.bin"},
    };
    for (const auto& [bytes, path] : wanted) {
        std::optional<std::vector<std::uint8_t>> read = read_whole_file<std::vector<std::uint8_t>>(path);
        if (!read) return std::nullopt;
        *bytes = std::move(*read);
    }
    // Read outside the loop so that a missing model does not make the whole result nothing.
    files.commonness = slurp<std::vector<std::uint8_t>>(dir / "commonness.bin");
    return files;
}

Result<std::shared_ptr<const DataSets>> load_real_data(const std::filesystem::path& dir,
                                                       const std::filesystem::path& form_index) {
    std::optional<ImageFiles> files = read_image_files(dir, form_index);
    if (!files)
        return fail(fmt::format("cannot read the images in {} and {}; build the orvello_images target", dir.string(),
                                form_index.string()));
    return load_real_data(std::move(*files));
}

Result<std::shared_ptr<const DataSets>> load_real_data(ImageFiles files) {
    auto owned = std::make_shared<Owned>();
    // The views have to be taken from this stored copy, not from the parameter, which ends with
    // the call.
    owned->files = std::move(files);
    Result<DataSets> data = load_data(owned->files.images());
    if (!data) return fail(data.error());
    owned->data = std::move(*data);
    // Points at the data sets but shares ownership of the whole allocation, so the bytes live
    // until the last copy of the pointer is gone.
    return std::shared_ptr<const DataSets>(owned, &owned->data);
}

}  // namespace orvello
