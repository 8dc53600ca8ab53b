#pragma once
// Small in-memory data sets for tests: a Dictionary and a FormIndex built
// with the image writers from a list of headwords and a list of forms, in
// the engine's own record of the data sets.
// Header-only so that other test folders can include it
// ("tests/support/fixture.hpp" from the repository root).

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "core/analyser.hpp"
#include "core/datasets.hpp"
#include "core/dictionary.hpp"
#include "core/formindex.hpp"
#include "format/glosses.hpp"
#include "format/multi.hpp"
#include "format/write/fstwriter.hpp"
#include "format/write/glosseswriter.hpp"
#include "format/write/multiwriter.hpp"

namespace orvello::fixture {

// One reading as the analyser gives it, for the tests that choose among readings.
inline WordAnalysis reading(std::string base, WordClass c, Case k = Case::None, Number n = Number::None) {
    WordAnalysis a;
    a.base = std::move(base);
    a.word_class = c;
    a.grammatical_case = k;
    a.number = n;
    return a;
}

struct Headword {
    std::string headword;
    std::vector<PosSection> sections;
    // The index points past the payload, so lookup_entry finds nothing.
    bool broken = false;
};

struct Form {
    std::string form;
    // Base words by text (each must be a headword). One base gives a single
    // value; any other number (including none) gives a multi entry.
    std::vector<std::string> bases;
    // Stored as the index value instead of `bases`, to model damaged values.
    std::optional<std::uint64_t> raw_value;
};

// The images outlive every copy of the data sets that borrow them.
struct Images {
    std::vector<std::uint8_t> glosses_fst;
    std::vector<std::uint8_t> glosses_bin;
    std::vector<std::uint8_t> inflections_fst;
    std::vector<std::uint8_t> inflections_multi;
};

// The analyser knows no word unless a test loads a transducer into it; the
// English index has no keys unless with_english (englishfixture.hpp) puts one in.
struct DataSet : DataSets {
    std::shared_ptr<const Images> images;
    std::shared_ptr<const void> english_images;
};

// A copy of the data sets for a screen state, holding the images it borrows.
inline std::shared_ptr<const DataSets> shared(const DataSet& data) { return std::make_shared<const DataSet>(data); }

template <class T>
T expect_ok(Result<T> result, const char* what) {
    if (!result) throw std::runtime_error(std::string(what) + ": " + result.error().message);
    return std::move(*result);
}

inline DataSet make_data_set(std::vector<Headword> headwords, std::vector<Form> forms = {}) {
    std::sort(headwords.begin(), headwords.end(),
              [](const Headword& a, const Headword& b) { return a.headword < b.headword; });
    std::sort(forms.begin(), forms.end(), [](const Form& a, const Form& b) { return a.form < b.form; });

    std::vector<std::string> pos_names;
    auto pos_index = [&](const std::string& name) {
        auto it = std::find(pos_names.begin(), pos_names.end(), name);
        if (it != pos_names.end()) return static_cast<std::uint8_t>(it - pos_names.begin());
        pos_names.push_back(name);
        return static_cast<std::uint8_t>(pos_names.size() - 1);
    };

    auto images = std::make_shared<Images>();
    std::vector<std::uint8_t> payload;
    std::vector<std::pair<std::string, std::uint64_t>> headword_items;
    std::map<std::string, std::uint32_t> ids;
    for (const Headword& h : headwords) {
        std::vector<SectionInput> sections;
        for (const PosSection& s : h.sections) sections.push_back({pos_index(s.pos), s.meanings});
        const std::uint64_t offset = h.broken ? std::uint64_t{1} << 40 : payload.size();
        auto record = expect_ok(encode_record(sections), "encode_record");
        payload.insert(payload.end(), record.begin(), record.end());
        ids.emplace(h.headword, static_cast<std::uint32_t>(headword_items.size()));
        headword_items.emplace_back(h.headword, offset);
    }
    images->glosses_fst = expect_ok(build_fst(headword_items), "glosses fst");
    images->glosses_bin = expect_ok(encode_glosses(pos_names, payload, headword_items, 3), "encode_glosses");

    std::vector<MultiEntry> multi;
    std::vector<std::pair<std::string, std::uint64_t>> form_items;
    for (const Form& f : forms) {
        if (f.raw_value) {
            form_items.emplace_back(f.form, *f.raw_value);
            continue;
        }
        MultiEntry base_ids;
        for (const std::string& base : f.bases) {
            auto it = ids.find(base);
            if (it == ids.end()) throw std::runtime_error("fixture base word is not a headword: " + base);
            base_ids.push_back(it->second);
        }
        if (base_ids.size() == 1) {
            form_items.emplace_back(f.form, base_ids.front());
        } else {
            form_items.emplace_back(f.form, multi_value_flag | static_cast<std::uint32_t>(multi.size()));
            multi.push_back(std::move(base_ids));
        }
    }
    images->inflections_fst = expect_ok(build_fst(form_items), "inflections fst");
    images->inflections_multi = expect_ok(encode_multi_table(multi), "encode_multi_table");

    Dictionary dictionary = expect_ok(load_dictionary(images->glosses_fst, images->glosses_bin), "load_dictionary");
    FormIndex form_index = expect_ok(
        load_form_index(images->inflections_fst, images->inflections_multi, dictionary.base_words), "load_form_index");
    DataSet data;
    data.dictionary = std::move(dictionary);
    data.form_index = std::move(form_index);
    data.images = std::move(images);
    return data;
}

// A headword with one section of the given part of speech.
inline Headword word(std::string headword, std::string pos, std::vector<std::string> meanings) {
    return Headword{std::move(headword), {PosSection{std::move(pos), std::move(meanings)}}, false};
}

}  // namespace orvello::fixture
