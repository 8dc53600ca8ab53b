#pragma once
// The English index of the data build: every English translation item of
// every meaning, under the keys users type (format/englishkey), mapped to the
// headwords whose entries carry it. Written as english.fst, whose values are
// encoded like those of inflections.fst, and english-multi.bin, in the
// format of inflections-multi.bin, listing the base ids of keys that belong
// to several headwords.

#include <cstdint>
#include <string>
#include <vector>

#include "databuild/glossbuild.hpp"
#include "format/error.hpp"

namespace orvello {

struct EnglishIndexImages {
    std::vector<std::uint8_t> fst;
    std::vector<std::uint8_t> multi;
    std::uint64_t items = 0;          // translation items read from the meanings
    std::uint64_t keys = 0;           // keys of english.fst
    std::uint64_t multi_entries = 0;  // keys with more than one headword
    std::uint64_t capped = 0;         // keys whose headword list was cut to 255
    std::uint64_t largest = 0;        // the most headwords one key has before the cut
};

// `build.headwords` are in key order, so a headword's position is its base id.
Result<EnglishIndexImages> build_english_index(const GlossBuild& build);

// The index's lines of report.txt; `seconds` is how long the build took.
std::vector<std::string> english_report(const EnglishIndexImages& index, double seconds);

}  // namespace orvello
