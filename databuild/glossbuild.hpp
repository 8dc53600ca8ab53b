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
#include "format/error.hpp"
#include "format/write/glosseswriter.hpp"

namespace orvello {

// The part-of-speech names written as the PosTable of glosses.bin, in order.
const std::vector<std::string>& gloss_pos_names();

// Section index for a FreeDict tag (the empty tag of eng-fin's untagged
// expressions included); nothing for a tag the build does not know.
std::optional<std::uint8_t> section_for_tag(std::string_view tag);

struct BuiltHeadword {
    std::string text;
    std::vector<SectionInput> sections;  // each with at least one meaning
};

struct GlossBuild {
    std::vector<BuiltHeadword> headwords;  // ascending byte order, all with meanings
    CleanStats cleaning;
    std::map<std::string, std::uint64_t> dropped;  // reason -> count
    std::uint64_t from_fin_eng = 0;       // headwords with fin-eng material
    std::uint64_t from_eng_fin_only = 0;  // headwords that only the inversion gives
    std::uint64_t enriched = 0;           // fin-eng headwords that also got inverted meanings
    std::uint64_t meanings = 0;
    std::uint64_t sections = 0;
};

GlossBuild build_glosses(const DictParse& fin_eng, const DictParse& eng_fin);

struct GlossImages {
    std::vector<std::uint8_t> fst;
    std::vector<std::uint8_t> bin;
    std::uint64_t plain_size = 0;
};

Result<GlossImages> encode_gloss_images(const GlossBuild& build, int zstd_level = 19);

}  // namespace orvello
