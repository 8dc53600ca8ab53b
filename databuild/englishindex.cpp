/*
 * Flattens the finished gloss build into the plain list of meanings the English index encoder
 * takes, and formats the encoder's figures for the report. The word data passes through untouched
 * and is moved into the encoder.
 */
#include "databuild/englishindex.hpp"

#include <fmt/format.h>

#include "format/englishkey.hpp"

namespace orvello {

Result<EnglishImages> build_english_index(const GlossBuild& build, EnglishWordData words) {
    std::vector<EnglishSource> headwords;
    headwords.reserve(build.headwords.size());
    for (const BuiltHeadword& hw : build.headwords) {
        // Added even for a headword without sections, so that a position in `headwords` stays the
        // position in build.headwords.
        EnglishSource& meanings = headwords.emplace_back();
        for (const SectionInput& section : hw.sections) {
            // The verb flag belongs to the section, so its meanings all share it; pos_idx must be
            // a valid index into gloss_pos_names().
            const bool verb = gloss_pos_names()[section.pos_idx] == verb_section;
            for (const std::string& text : section.meanings) meanings.push_back({text, verb});
        }
    }
    return encode_english_index(headwords, std::move(words));
}

std::vector<std::string> english_report(const EnglishImages& index, double seconds, double forms_seconds) {
    return {
        fmt::format("translation items     {}", index.items),
        fmt::format("keys                  {}", index.keys),
        fmt::format("keys of several words {}", index.multi_entries),
        fmt::format("most words of one key {}", index.largest),
        fmt::format("keys cut to 255 words {}", index.capped),
        fmt::format("word forms and spellings linked to keys {} ({} links)", index.linked_forms, index.links),
        fmt::format("built in {:.2f} s ({:.2f} s of it the word forms and spellings)", seconds, forms_seconds),
    };
}

}  // namespace orvello
