/*
 * Splits a commonness image into views of its sections and answers lookups by binary search over
 * sorted, fixed-size records. The image must come from open_commonness or be a default one, since
 * the lookups rely on the counts agreeing with the section sizes. Base lookups share find_base,
 * which decodes each probe through base_record. Nothing is copied, so the file's bytes must
 * outlive the image and the words returned from it.
 */
#include "format/commonness.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cstring>

namespace orvello {

Result<CommonnessImage> open_commonness(Bytes file) {
    CommonnessImage image;
    if (file.empty()) return image;
    if (file.size() < kCommonnessHeaderSize || as_chars(file.first(8)) != kCommonnessMagic)
        return fail("commonness image: bad header");
    // The header size is checked above, so these reads cannot come back empty. The counts are
    // widened to 64 bits so that damaged ones cannot wrap the sum below round to the real size.
    const std::uint64_t bases = *read_u32(file, 8);
    const std::uint64_t kinds = *read_u32(file, 12);
    const std::uint64_t pool = *read_u32(file, 16);
    const std::uint64_t expected =
        kCommonnessHeaderSize + bases * kCommonnessBaseRecord + kinds * kCommonnessKindRecord + pool;
    // With 2 bases, 1 kind and a pool of 9 bytes the file must hold 288 + 24 + 16 + 9 = 337 bytes,
    // no more and no less.
    if (expected != file.size())
        return fail(fmt::format("commonness image: {} bytes, the header accounts for {}", file.size(), expected));
    image.base_count = static_cast<std::uint32_t>(bases);
    image.kind_count = static_cast<std::uint32_t>(kinds);
    // A stored 0 becomes 1, so dividing a score by the scale stays defined.
    image.scale = std::max<std::uint32_t>(1, *read_u32(file, 20));
    image.tokens = *read_u64(file, 24);
    image.class_totals = file.subspan(32, 4 * kCommonnessClasses);
    image.class_medians = file.subspan(32 + 4 * kCommonnessClasses, 4 * kCommonnessClasses);
    std::size_t at = kCommonnessHeaderSize;
    image.bases = file.subspan(at, bases * kCommonnessBaseRecord);
    at += image.bases.size();
    image.kinds = file.subspan(at, kinds * kCommonnessKindRecord);
    at += image.kinds.size();
    image.pool = file.subspan(at);
    return image;
}

std::optional<BaseRecord> base_record(const CommonnessImage& image, std::uint32_t i) {
    if (i >= image.base_count) return std::nullopt;
    const auto start = read_u32(image.bases, std::size_t{i} * kCommonnessBaseRecord);
    const auto score = read_u32(image.bases, std::size_t{i} * kCommonnessBaseRecord + 4);
    const auto evidence = read_u32(image.bases, std::size_t{i} * kCommonnessBaseRecord + 8);
    // The last record has no successor to end its word, so that word runs to the end of the pool.
    std::optional<std::uint32_t> end = static_cast<std::uint32_t>(image.pool.size());
    if (i + 1 < image.base_count) end = read_u32(image.bases, std::size_t{i + 1} * kCommonnessBaseRecord);
    if (!start || !score || !evidence || !end || *start > *end || *end > image.pool.size()) return std::nullopt;
    return BaseRecord{as_chars(image.pool.subspan(*start, *end - *start)), *score, *evidence};
}

namespace {

std::optional<BaseRecord> find_base(const CommonnessImage& image, std::string_view base) {
    std::uint32_t lo = 0, hi = image.base_count;
    while (lo < hi) {
        const std::uint32_t mid = lo + (hi - lo) / 2;
        const auto record = base_record(image, mid);
        // Without a readable word there is no telling which half to search, so a damaged record
        // ends the lookup as not found.
        if (!record) return std::nullopt;
        const int order = record->base.compare(base);
        if (order == 0) return record;
        if (order < 0)
            lo = mid + 1;
        else
            hi = mid;
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::uint32_t> base_score(const CommonnessImage& image, std::string_view base) {
    const auto record = find_base(image, base);
    if (!record) return std::nullopt;
    return record->score;
}

std::optional<std::uint32_t> base_evidence(const CommonnessImage& image, std::string_view base) {
    const auto record = find_base(image, base);
    if (!record) return std::nullopt;
    return record->evidence;
}

std::optional<std::uint32_t> kind_score(const CommonnessImage& image, const ReadingKindKey& kind) {
    std::uint32_t lo = 0, hi = image.kind_count;
    while (lo < hi) {
        const std::uint32_t mid = lo + (hi - lo) / 2;
        const Bytes record = image.kinds.subspan(std::size_t{mid} * kCommonnessKindRecord, kCommonnessKindRecord);
        // Compares unsigned bytes, the order the records are sorted in; the score follows the 12
        // key bytes.
        const int order = std::memcmp(record.data(), kind.data(), kind.size());
        if (order == 0) return read_u32(record, kind.size());
        if (order < 0)
            lo = mid + 1;
        else
            hi = mid;
    }
    return std::nullopt;
}

std::uint32_t class_total(const CommonnessImage& image, std::uint8_t word_class) {
    // A class number of 32 or more lies outside the view and gives 0, as does the default image,
    // whose view is empty.
    return read_u32(image.class_totals, std::size_t{word_class} * 4).value_or(0);
}

std::uint32_t class_median(const CommonnessImage& image, std::uint8_t word_class) {
    return read_u32(image.class_medians, std::size_t{word_class} * 4).value_or(0);
}

}  // namespace orvello
