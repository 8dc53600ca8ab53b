#pragma once
// The build report (report.txt): what the data build made from its sources,
// what it dropped and why, and what each cleaning rule touched.

#include <cstdint>
#include <string>
#include <vector>

#include "databuild/freedict.hpp"
#include "databuild/glossbuild.hpp"
#include "databuild/inflectwrite.hpp"
#include "databuild/packages.hpp"

namespace orvello {

struct SourceSummary {
    std::string name;         // "fin-eng"
    std::string index, dict;  // the paths read
    const DictParse* parse = nullptr;
};

struct ImageSummary {
    std::string file;
    std::uint64_t bytes = 0;
    bool fst = false;
    std::uint64_t keys = 0;
    std::uint64_t plain = 0;  // glosses.bin: the size of the decompressed records
};

// Nothing this side writes depends on the machine or the output directory;
// the inflection half's notes may add timings.
std::string format_report(const std::vector<SourceSummary>& sources, const std::vector<SourcePackage>& packages,
                          const GlossBuild& glosses, const InflectionReport& inflections,
                          const std::vector<ImageSummary>& images, const std::vector<std::string>& english_index = {},
                          const std::vector<std::string>& commonness = {});

}  // namespace orvello
