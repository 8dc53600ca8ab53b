#pragma once
// The English index over a fixture's headwords, made by the same encoder as
// the data build's. Header-only, like fixture.hpp.

#include <algorithm>
#include <memory>
#include <vector>

#include "core/english.hpp"
#include "format/englishkey.hpp"
#include "format/write/englishwriter.hpp"
#include "tests/support/fixture.hpp"

namespace orvello::fixture {

struct EnglishData {
    std::shared_ptr<const EnglishImages> images;
    EnglishIndex index;
};

// `headwords` as given to make_data_set (in any order); `words` the forms,
// spellings and parts of speech the data build would add.
inline EnglishData make_english(std::vector<Headword> headwords, EnglishWordData words = {}) {
    std::sort(headwords.begin(), headwords.end(),
              [](const Headword& a, const Headword& b) { return a.headword < b.headword; });
    std::vector<EnglishSource> sources;
    for (const Headword& h : headwords) {
        EnglishSource& meanings = sources.emplace_back();
        for (const PosSection& s : h.sections)
            for (const Meaning& m : s.meanings) meanings.push_back({m, s.pos == verb_section});
    }
    auto images = std::make_shared<const EnglishImages>(
        expect_ok(encode_english_index(sources, std::move(words)), "english index"));
    EnglishIndex index = expect_ok(load_english_index(images->fst, images->multi), "load_english_index");
    return EnglishData{std::move(images), std::move(index)};
}

// The data set with the English index in it, which it keeps alive.
inline DataSet with_english(DataSet data, const EnglishData& english) {
    data.english = english.index;
    data.english_images = english.images;
    return data;
}

}  // namespace orvello::fixture
