/*
 * Builds small index images in memory, loads them as a Morphology and checks which base words, or
 * which exact error, each form value resolves to. A value goes from the form index to
 * resolve_value, which reads it as a base word id or, with multi_value_flag set, as the number of
 * an id list in the multi table. A loaded Morphology points into the images it was given, so they
 * must outlive it.
 */
#include <gtest/gtest.h>

#include "core/dictionary.hpp"
#include "core/morphology.hpp"
#include "core/report.hpp"
#include "tests/loading/images.hpp"

namespace orvello {
namespace {

using namespace testimages;

// Base ids follow the key order of the glosses index:
// 0 kissa, 1 olla, 2 on, 3 talo, 4 talossa, 5 äiti.
struct Loaded {
    // Members initialise in declaration order, and the dictionary below is built from these
    // images, so glosses has to stay above it.
    GlossesImages glosses = make_glosses(sample_headwords());
    ByteVec forms = fst_of({
        {"kissa", 0},
        {"on", multi_value_flag | 0},
        {"talo", 3 | 0xABCD'0000'0000ull},  // high bits are not part of the value
        {"talossa", multi_value_flag | 1},
        {"taloton", multi_value_flag | 2},
    });
    // List 0 holds ids 1 and 2, so "on", flagged with 0, resolves to olla and on. List 2 is empty
    // and belongs to "taloton".
    ByteVec multi = must(encode_multi_table({{1, 2}, {3, 4}, {}}));
    Dictionary dictionary = *load_dictionary(glosses.fst, glosses.bin);
};

// Copies the words out for comparison. A resolve error is recorded as a test failure, so the empty
// result expected for "taloton" still proves success.
std::vector<std::string> resolved(const Morphology& m, std::uint64_t value) {
    auto r = resolve_value(m, value);
    EXPECT_TRUE(r) << r.error().message;
    if (!r) return {};
    return {r->begin(), r->end()};
}

TEST(LoadMorphology, BuildsBaseWordsInKeyOrderAndUsesImagesInPlace) {
    Loaded d;
    auto m = load_morphology(d.forms, d.multi, d.dictionary.headword_index);
    ASSERT_TRUE(m) << format_report(m.error());
    EXPECT_EQ(m->base_words,
              (std::vector<std::string>{"kissa", "olla", "on", "talo", "talossa", "\xc3\xa4iti"}));
    EXPECT_EQ(m->base_words.size(), d.dictionary.headword_index.key_count());
    EXPECT_EQ(m->form_index.image.data(), d.forms.data());
    EXPECT_EQ(m->multi.body.data(), d.multi.data() + 9);
    EXPECT_EQ(m->multi.offsets.size(), 3u);

    EXPECT_EQ(resolved(*m, *m->form_index.get("kissa")), std::vector<std::string>{"kissa"});
    EXPECT_EQ(resolved(*m, *m->form_index.get("talo")), std::vector<std::string>{"talo"});
    EXPECT_EQ(resolved(*m, *m->form_index.get("on")), (std::vector<std::string>{"olla", "on"}));
    EXPECT_EQ(resolved(*m, *m->form_index.get("talossa")), (std::vector<std::string>{"talo", "talossa"}));
    EXPECT_TRUE(resolved(*m, *m->form_index.get("taloton")).empty());
    // The views point into the base-word table itself.
    EXPECT_EQ(resolve_value(*m, 5)->front().data(), m->base_words[5].data());
}

TEST(ResolveValue, OutOfRangeValues) {
    Loaded d;
    auto m = load_morphology(d.forms, d.multi, d.dictionary.headword_index);
    ASSERT_TRUE(m);
    Morphology& morph = *m;
    // Valid base ids are 0 to 5. Encoding and loading accept larger ids in a list; resolve_value
    // finds them, and id 6 fails the whole list although id 0 beside it is valid.
    const ByteVec bad_ids = must(encode_multi_table({{0, 6}, {2, 0x7FFF'FFFF}}));
    Morphology with_bad_ids = *load_morphology(d.forms, bad_ids, d.dictionary.headword_index);
    struct Case {
        const Morphology* m;
        std::uint64_t value;
        std::string message;
    };
    // 0x1'0000'0006 is reported as id 6 because the bits above the low 32 are dropped before the
    // range check.
    const Case cases[] = {
        {&morph, 6, "base id 6 out of range"},
        {&morph, 0x7FFF'FFFF, "base id 2147483647 out of range"},
        {&morph, 0x1'0000'0006ull, "base id 6 out of range"},
        {&morph, multi_value_flag | 3, "multi index 3 out of range"},
        {&morph, multi_value_flag | 0x7FFF'FFFF, "multi index 2147483647 out of range"},
        {&with_bad_ids, multi_value_flag | 0, "multi base id 6 out of range"},
        {&with_bad_ids, multi_value_flag | 1, "multi base id 2147483647 out of range"},
    };
    for (const Case& c : cases) {
        auto r = resolve_value(*c.m, c.value);
        ASSERT_FALSE(r) << c.value;
        EXPECT_EQ(r.error().message, c.message) << c.value;
    }
}

TEST(LoadMorphology, Failures) {
    Loaded d;
    auto bad_fst = load_morphology(ByteVec{1, 2, 3}, d.multi, d.dictionary.headword_index);
    ASSERT_FALSE(bad_fst);
    EXPECT_EQ(format_report(bad_fst.error()), "orvello: invalid inflections.fst: FST error\n");

    // The form index is checked first, whatever the multi file holds.
    auto both_bad = load_morphology(ByteVec{}, ByteVec{}, d.dictionary.headword_index);
    ASSERT_FALSE(both_bad);
    EXPECT_EQ(both_bad.error().message, "invalid inflections.fst: FST error");

    ByteVec bad_multi = d.multi;
    bad_multi[0] = 'X';
    auto multi = load_morphology(d.forms, bad_multi, d.dictionary.headword_index);
    ASSERT_FALSE(multi);
    EXPECT_EQ(format_report(multi.error()),
              "orvello: parsing inflections-multi.bin\n\nCaused by:\n    bad multi magic\n");

    // The last list is empty, so the byte cut off belongs to an entry header and not to an id,
    // which decides the expected cause.
    ByteVec cut(d.multi.begin(), d.multi.end() - 1);
    auto truncated = load_morphology(d.forms, cut, d.dictionary.headword_index);
    ASSERT_FALSE(truncated);
    EXPECT_EQ(truncated.error().causes(), std::vector<std::string>{"truncated multi entry header"});
}

TEST(LoadMorphology, NonUtf8HeadwordFailsWithItsContext) {
    // The glosses loader does not look at the keys; the base-word table does.
    GlossesImages glosses = make_glosses({{"ok", {{0, {"fine"}}}}, {"t\xe4lo", {{0, {"house"}}}}});
    // 0xE4 opens a three-byte UTF-8 sequence, but the letter l follows, so the one byte at index 1
    // is invalid.
    auto dict = load_dictionary(glosses.fst, glosses.bin);
    ASSERT_TRUE(dict) << format_report(dict.error());
    Loaded d;
    auto m = load_morphology(d.forms, d.multi, dict->headword_index);
    ASSERT_FALSE(m);
    EXPECT_EQ(format_report(m.error()),
              "orvello: non-utf8 word in glosses.fst\n"
              "\n"
              "Caused by:\n"
              "    invalid utf-8 sequence of 1 bytes from index 1\n");
}

}  // namespace
}  // namespace orvello
