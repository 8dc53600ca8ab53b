#pragma once
// The inflection half of the data build: enumerates the Voikko morphology for
// the headwords and writes inflections.fst and inflections-multi.bin.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "format/error.hpp"

namespace orvello {

struct HeadwordInfo {
    std::string text;              // the glosses.fst key; its position in the list is its base id
    std::vector<std::string> pos;  // part-of-speech names of its sections, in record order
};

struct InflectionSources {
    std::filesystem::path mor_vfst;
};

struct InflectionReport {
    std::uint64_t forms = 0;          // keys of inflections.fst
    std::uint64_t multi_entries = 0;  // entries of inflections-multi.bin
    std::uint64_t headwords_with_forms = 0;
    std::vector<std::pair<std::string, std::uint64_t>> without_forms_by_reason;
    std::vector<std::string> notes;  // further lines for the build report
};

// `headwords` are in strictly ascending byte order (the key order of glosses.fst).
// Writes DIR/inflections.fst and DIR/inflections-multi.bin.
Result<InflectionReport> write_inflection_images(const InflectionSources& sources,
                                                 const std::vector<HeadwordInfo>& headwords,
                                                 const std::filesystem::path& out_dir, unsigned threads);

}  // namespace orvello
