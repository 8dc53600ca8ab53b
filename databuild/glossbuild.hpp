#pragma once
// The glosses half of the data build: merges fin-eng with the inversion of
// eng-fin into one record per Finnish headword, sections named from the
// part-of-speech table, one readable meaning line per sense.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "databuild/clean.hpp"
#include "databuild/freedict.hpp"
#include "databuild/wordclass.hpp"
#include "format/error.hpp"
#include "format/write/glosseswriter.hpp"

namespace orvello {

// The part-of-speech names written as the PosTable of glosses.bin, in order.
// The last is empty: the section of senses whose Finnish word has no known
// part of speech.
const std::vector<std::string>& gloss_pos_names();

// Section index for a FreeDict tag (the empty tag of eng-fin's untagged
// expressions included); nothing for a tag the build does not know.
std::optional<std::uint8_t> section_for_tag(std::string_view tag);

struct BuiltHeadword {
    std::string text;
    std::vector<SectionInput> sections;  // each with at least one meaning
};

// At most this many inverted senses per entry: past them the English
// headwords are rarer words that merely mention the Finnish one.
inline constexpr std::size_t kMaxInvertedSenses = 12;

// What became of the senses that inverting eng-fin offers: one per Finnish
// word and English headword, the glosses of all such senses joined.
struct InversionStats {
    std::uint64_t items = 0;   // Finnish items read from eng-fin senses
    std::uint64_t senses = 0;  // distinct (Finnish word, English headword) pairs
    std::uint64_t kept = 0;
    std::map<std::string, std::uint64_t> dropped;       // reason -> items or senses
    std::vector<std::string> dropped_sample;            // a fixed sample, for reading
    std::uint64_t phrases_kept_whole = 0;               // Finnish translations not split at their commas
    std::uint64_t entries_cut = 0;                      // entries that had more than kMaxInvertedSenses
    std::map<std::string, std::uint64_t> section_from;  // how a kept sense's section was chosen
};

struct GlossBuild {
    std::vector<BuiltHeadword> headwords;  // ascending byte order, all with meanings
    CleanStats cleaning;
    std::map<std::string, std::uint64_t> dropped;  // reason -> count
    std::uint64_t from_fin_eng = 0;                // headwords with fin-eng material
    std::uint64_t from_eng_fin_only = 0;           // headwords that only the inversion gives
    std::uint64_t enriched = 0;                    // fin-eng headwords that also got inverted meanings
    std::uint64_t meanings = 0;
    std::uint64_t sections = 0;
    InversionStats inversion;
    std::uint64_t items_split = 0;  // fin-eng items that were several translations run together
};

// `classify` gives the morphology's parts of speech of Finnish words; it is
// asked only about words fin-eng does not class.
GlossBuild build_glosses(const DictParse& fin_eng, const DictParse& eng_fin, const ClassifyWords& classify);

struct GlossImages {
    std::vector<std::uint8_t> fst;
    std::vector<std::uint8_t> bin;
    std::uint64_t plain_size = 0;
};

Result<GlossImages> encode_gloss_images(const GlossBuild& build, int zstd_level = 19);

}  // namespace orvello
