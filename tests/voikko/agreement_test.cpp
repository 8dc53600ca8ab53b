// A deterministic sample of (form, base word) pairs from the built images,
// each confirmed with libvoikko's own analyser.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "../support/files.hpp"
#include "format/fst.hpp"
#include "format/multi.hpp"
#include "format/utf8.hpp"
#include "tests/voikko/libvoikko.hpp"

using namespace orvello;
namespace fs = std::filesystem;

namespace {

using oracle::lower;

using Analyser = oracle::VoikkoAnalyser;
using Analysis = oracle::VoikkoAnalysis;

// The verb whose participle an analysis reads: the base form made before the
// participle tag, by the first lemma or the last derivation (the letters
// outside groups before it followed by its text). A tag that follows a
// derivation's group (the agent participle sano|m[Xj]a[X][Rm]) belongs to
// that group, so the base form before it is the verb's. Empty if none.
std::string participle_verb(const std::string& out) {
    std::vector<std::string> bases;
    std::string outside, group;
    enum { None, Lemma, Base, Skip } in = None;
    bool seen_lemma = false, after_group = false;
    for (std::size_t i = 0; i < out.size();) {
        if (out[i] != '[') {
            std::size_t len = static_cast<unsigned char>(out[i]) >= 0xC0 ? 2 : 1;
            if (in == None)
                outside += out.substr(i, len);
            else if (in != Skip)
                group += out.substr(i, len);
            i += len;
            continue;
        }
        std::size_t end = out.find(']', i);
        if (end == std::string::npos) break;
        std::string_view tag(out.data() + i, end + 1 - i);
        i = end + 1;
        if (tag.starts_with("[R")) {
            if (after_group && bases.size() > 1) bases.pop_back();
            return bases.empty() ? std::string() : bases.back();
        }
        after_group = tag == "[X]" && in == Base;
        if (tag == "[Xp]" || tag == "[Xj]") {
            in = seen_lemma ? Base : Lemma;
            seen_lemma = true;
            group.clear();
        } else if (tag == "[Xr]" || tag == "[Xs]") {
            in = Skip;
        } else if (tag == "[X]") {
            std::erase(group, '=');  // boundaries of lexicalised compounds
            if (in == Lemma)
                bases.push_back(group);
            else if (in == Base)
                bases.push_back(outside + group);
            in = None;
        }
    }
    return {};
}

bool is_verb(const Analyser& a, const std::string& word) {
    for (const Analysis& an : a.analyse(word))
        if (an.baseform == word && an.fst_output.rfind("[Lt]") != std::string::npos &&
            an.fst_output.rfind("[L") == an.fst_output.rfind("[Lt]"))
            return true;
    return false;
}

// The analyser agrees when one of its analyses of `form` has `base` as its
// base form, or reads `form` as a participle of the verb `base` (derived or
// not: opeteltu of opetella), or (for a headword the analyser knows only as
// a form of another word, such as talossa or ääntäminen) shares a base form
// with an analysis of `base`.
bool agrees(const Analyser& a, const std::string& form, const std::string& base) {
    auto analyses = a.analyse(form);
    std::string lb = lower(base);
    for (const Analysis& an : analyses)
        if (lower(an.baseform) == lb) return true;
    for (const Analysis& an : analyses)
        if (participle_verb(an.fst_output) == base && is_verb(a, base)) return true;
    auto own = a.analyse(base);
    for (const Analysis& b : own)
        if (lower(b.baseform) == lb) return false;
    for (const Analysis& b : own)
        for (const Analysis& an : analyses)
            if (!b.baseform.empty() && lower(an.baseform) == lower(b.baseform)) return true;
    return false;
}

fs::path image_dir() {
#ifdef ORVELLO_TEST_IMAGE_DIR
    return ORVELLO_TEST_IMAGE_DIR;
#else
    // Built once into a private directory that goes away with the process.
    struct Built {
        fs::path dir = fs::temp_directory_path() / ("orvello-agreement-" + std::to_string(::getpid()));
        bool ok =
            std::system(
                (std::string(ORVELLO_TEST_DATABUILD) + " images --out " + dir.string() + " > /dev/null").c_str()) == 0;
        ~Built() {
            std::error_code ec;
            fs::remove_all(dir, ec);
        }
    };
    static Built built;
    return built.ok ? built.dir : fs::path{};
#endif
}

TEST(Agreement, SampledPairsAreConfirmedByTheAnalyser) {
    Analyser analyser;
    ASSERT_TRUE(analyser.ok()) << "libvoikko: " << analyser.error();
    fs::path dir = image_dir();
    ASSERT_FALSE(dir.empty()) << "the images could not be built";
    std::string glosses = slurp(dir / "glosses.fst"), forms = slurp(dir / "inflections.fst"),
                multi = slurp(dir / "inflections-multi.bin");
    auto heads_map = FstMap::open(as_bytes(glosses));
    auto forms_map = FstMap::open(as_bytes(forms));
    auto table = decode_multi_table(as_bytes(multi));
    ASSERT_TRUE(heads_map && forms_map && table);

    std::vector<std::string> heads;
    auto hs = heads_map->stream_all();
    while (auto item = hs.next()) heads.emplace_back(item->key);

    constexpr std::uint64_t kWanted = 6000;
    std::uint64_t step = std::max<std::uint64_t>(1, forms_map->key_count() / kWanted);
    std::uint64_t index = 0, checked = 0, agreed = 0;
    std::vector<std::string> disagreements;
    auto fs_ = forms_map->stream_all();
    while (auto item = fs_.next()) {
        if (index++ % step) continue;
        std::uint32_t v = static_cast<std::uint32_t>(item->value);
        std::uint32_t id = v;
        if (v & multi_value_flag) {
            auto ids = multi_entry(*table, v & ~multi_value_flag);
            ASSERT_TRUE(ids && !ids->empty());
            id = (*ids)[checked % ids->size()];
        }
        ASSERT_LT(id, heads.size());
        std::string form(item->key);
        ++checked;
        if (agrees(analyser, form, heads[id]))
            ++agreed;
        else
            disagreements.push_back(form + "  ~> " + heads[id]);
    }
    for (const std::string& d : disagreements) std::printf("disagreement: %s\n", d.c_str());
    std::printf("%llu of %llu sampled pairs confirmed by libvoikko (%.2f %%)\n",
                static_cast<unsigned long long>(agreed), static_cast<unsigned long long>(checked),
                checked ? 100.0 * agreed / checked : 0.0);
    EXPECT_GE(checked, 5000u);
    // The sample is the index's own, not text that changes with the packages:
    // every pair must agree, and each one that does not is printed above.
    EXPECT_EQ(agreed, checked);
}

}  // namespace
