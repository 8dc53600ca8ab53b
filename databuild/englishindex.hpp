#pragma once
// The English index of the data build: every English translation item of
// every final meaning, under the keys users type, mapped to the headwords
// whose entries carry it (english.fst and english-multi.bin). The English–
// Finnish dictionary's headwords are among them: inverting it made them
// translation items of the Finnish headwords they translate.

#include <string>
#include <vector>

#include "databuild/glossbuild.hpp"
#include "format/error.hpp"
#include "format/write/englishwriter.hpp"

namespace orvello {

// `build.headwords` are in key order, so a headword's position is its base id.
// `words`: the English word forms, spellings and parts of speech (databuild/englishforms).
Result<EnglishImages> build_english_index(const GlossBuild& build, EnglishWordData words = {});

// The index's lines of report.txt; `seconds` is how long the build took,
// `forms_seconds` how much of it went to the word forms and spellings.
std::vector<std::string> english_report(const EnglishImages& index, double seconds, double forms_seconds = 0);

}  // namespace orvello
