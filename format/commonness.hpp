#pragma once
// Reader of commonness.bin: how often each base word and each kind of reading
// occurs in the Finnish text of the sources, read in place.
//
// Layout (little-endian; scores are occurrences × `scale`, rounded):
//
//   0   8  magic "ORVCMN01"
//   8   4  base_count
//   12  4  kind_count
//   16  4  pool_size          bytes of the base-word text pool
//   20  4  scale              score units per occurrence
//   24  8  tokens             scored tokens × scale
//   32  4 × 32                class totals: the scores of all kinds of a word class, by class number
//   160 4 × 32                class medians: the median score of a base word of the class
//   288 12 × base_count       base records, ascending byte order of the word:
//                             u32 pool offset (a word ends where the next begins),
//                             u32 score, u32 evidence: the score less the share of the one
//                             ambiguous word form that gave the base word most of it
//   ..  16 × kind_count       kind records, ascending byte order of the key:
//                             12-byte ReadingKindKey, u32 score
//   ..  pool_size             the base words' UTF-8 text, back to back
//
// Only the header is checked when the image is opened; every record read is
// bounds-checked, so a damaged image gives wrong scores, never a bad read.

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "format/bytes.hpp"
#include "format/error.hpp"

namespace orvello {

// A reading's kind as bytes: word class, case, number, person, voice, tense,
// mood, participle, comparison, possessive, negative (always 0 as the model
// is built), clitic bits (the enum values of format/voikkotags.hpp).
using ReadingKindKey = std::array<std::uint8_t, 12>;

inline constexpr std::string_view kCommonnessMagic = "ORVCMN01";
inline constexpr std::size_t kCommonnessClasses = 32;
inline constexpr std::size_t kCommonnessHeaderSize = 32 + 2 * 4 * kCommonnessClasses;
inline constexpr std::size_t kCommonnessBaseRecord = 12;
inline constexpr std::size_t kCommonnessKindRecord = 16;

struct CommonnessImage {
    Bytes bases;  // base_count records
    Bytes kinds;  // kind_count records
    Bytes pool;
    Bytes class_totals;
    Bytes class_medians;
    std::uint32_t base_count = 0;
    std::uint32_t kind_count = 0;
    std::uint32_t scale = 1;
    std::uint64_t tokens = 0;
};

// An empty view is the empty model (every score 0), as is a default image.
Result<CommonnessImage> open_commonness(Bytes file);

std::optional<std::uint32_t> base_score(const CommonnessImage& image, std::string_view base);
std::optional<std::uint32_t> base_evidence(const CommonnessImage& image, std::string_view base);
std::optional<std::uint32_t> kind_score(const CommonnessImage& image, const ReadingKindKey& kind);
std::uint32_t class_total(const CommonnessImage& image, std::uint8_t word_class);
std::uint32_t class_median(const CommonnessImage& image, std::uint8_t word_class);

// The i-th base record, for listing the model (report, tests).
struct BaseRecord {
    std::string_view base;
    std::uint32_t score = 0;
    std::uint32_t evidence = 0;
};
std::optional<BaseRecord> base_record(const CommonnessImage& image, std::uint32_t i);

}  // namespace orvello
