/*
 * Checks loading the form index from its two byte images and turning a stored value into base
 * words. A form's key gives a value that is either a base id or, with the flag set, the number of
 * a list of ids in the multi table; both end in the dictionary's base-word table. The index points
 * into the buffers it was loaded from, so these must outlive it. Loading checks only the outer
 * structure, and bad ids, cut entries and damaged words surface when a value is resolved.
 */
#include <gtest/gtest.h>

#include "core/dictionary.hpp"
#include "core/formindex.hpp"
#include "format/report.hpp"
#include "tests/support/fixtureimages.hpp"

namespace orvello {
namespace {

using namespace testimages;

// Base ids follow the key order of the glosses index:
// 0 kissa, 1 olla, 2 on, 3 talo, 4 talossa, 5 äiti.
struct Loaded {
    GlossesImages glosses = make_glosses(sample_headwords());
    // Three of the values name lists in the table below: "on" takes list 0 and gives olla and on,
    // "talossa" takes list 1 and gives talo and talossa, and "taloton" takes list 2, which is
    // empty.
    ByteVec forms = fst_of({
        {"kissa", 0},
        {"on", multi_value_flag | 0},
        {"talo", 3 | 0xABCD'0000'0000ull},  // high bits are not part of the value
        {"talossa", multi_value_flag | 1},
        {"taloton", multi_value_flag | 2},
    });
    ByteVec multi = must(encode_multi_table({{1, 2}, {3, 4}, {}}));
    // Must stay below glosses: members are initialised in the order they are declared, and this
    // one is built from those images.
    Dictionary dictionary = *load_dictionary(glosses.fst, glosses.bin);
};

std::vector<std::string> resolved(const FormIndex& m, std::uint64_t value) {
    auto r = resolve_value(m, value);
    // A failure also returns an empty list, so this check is what separates it from a form that
    // has no bases.
    EXPECT_TRUE(r) << r.error().message;
    if (!r) return {};
    return {r->begin(), r->end()};
}

TEST(LoadFormIndex, BaseWordsInKeyOrderAndImagesInPlace) {
    Loaded d;
    auto m = load_form_index(d.forms, d.multi, d.dictionary.base_words);
    ASSERT_TRUE(m) << format_report(m.error());
    std::vector<std::string> words;
    for (std::uint32_t id = 0; id < m->base_words.count; ++id) words.emplace_back(*base_word(m->base_words, id));
    // The order is by bytes, which puts "äiti" last: its first byte, 0xC3, is above all ASCII
    // letters.
    EXPECT_EQ(words, (std::vector<std::string>{"kissa", "olla", "on", "talo", "talossa", "\xc3\xa4iti"}));
    // Ids are positions in the headword index, so both tables must have the same length.
    EXPECT_EQ(m->base_words.count, d.dictionary.headword_index.key_count());
    // Equal addresses show that nothing was copied. In the multi image the offsets start after 9
    // bytes, and three offsets of four bytes put the body at byte 21.
    EXPECT_EQ(m->keys.image.data(), d.forms.data());
    EXPECT_EQ(m->multi.offsets.data(), d.multi.data() + 9);
    EXPECT_EQ(m->multi.body.data(), d.multi.data() + 9 + 3 * 4);
    EXPECT_EQ(m->multi.count, 3u);

    EXPECT_EQ(resolved(*m, *m->keys.get("kissa")), std::vector<std::string>{"kissa"});
    EXPECT_EQ(resolved(*m, *m->keys.get("talo")), std::vector<std::string>{"talo"});
    EXPECT_EQ(resolved(*m, *m->keys.get("on")), (std::vector<std::string>{"olla", "on"}));
    EXPECT_EQ(resolved(*m, *m->keys.get("talossa")), (std::vector<std::string>{"talo", "talossa"}));
    EXPECT_TRUE(resolved(*m, *m->keys.get("taloton")).empty());
    // The views point into the base-word table itself.
    EXPECT_EQ(resolve_value(*m, 5)->front().data(), base_word(m->base_words, 5)->data());
}

TEST(ResolveValue, OutOfRangeValues) {
    Loaded d;
    auto m = load_form_index(d.forms, d.multi, d.dictionary.base_words);
    ASSERT_TRUE(m);
    FormIndex& morph = *m;
    // With six base words the valid ids are 0 to 5. The list {0, 6} starts with a good id, yet the
    // value as a whole fails. The table needs a name because the index loaded from it keeps
    // pointing into it.
    const ByteVec bad_ids = must(encode_multi_table({{0, 6}, {2, 0x7FFF'FFFF}}));
    FormIndex with_bad_ids = *load_form_index(d.forms, bad_ids, d.dictionary.base_words);
    struct Case {
        const FormIndex* m;
        std::uint64_t value;
        std::string message;
    };
    // Each kind of number has its own message, and the first value past the end is tried as well
    // as a very large one. 0x1'0000'0006 is reported as 6, since the high bits are dropped before
    // the check.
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

TEST(LoadFormIndex, Failures) {
    Loaded d;
    auto bad_fst = load_form_index(ByteVec{1, 2, 3}, d.multi, d.dictionary.base_words);
    ASSERT_FALSE(bad_fst);
    EXPECT_EQ(format_report(bad_fst.error()), "orvello: invalid inflections.fst: FST error\n");

    // The form index is checked first, whatever the multi file holds.
    auto both_bad = load_form_index(ByteVec{}, ByteVec{}, d.dictionary.base_words);
    ASSERT_FALSE(both_bad);
    EXPECT_EQ(both_bad.error().message, "invalid inflections.fst: FST error");

    ByteVec bad_multi = d.multi;
    bad_multi[0] = 'X';
    auto multi = load_form_index(d.forms, bad_multi, d.dictionary.base_words);
    ASSERT_FALSE(multi);
    EXPECT_EQ(format_report(multi.error()),
              "orvello: parsing inflections-multi.bin\n\nCaused by:\n    bad multi magic\n");

    // Only the header is read at load: a file cut in its offsets fails there,
    // one cut in its body when the entry is fetched.
    ByteVec in_offsets(d.multi.begin(), d.multi.begin() + 9 + 4 * 3 - 1);
    auto truncated = load_form_index(d.forms, in_offsets, d.dictionary.base_words);
    ASSERT_FALSE(truncated);
    EXPECT_EQ(truncated.error().causes(), std::vector<std::string>{"truncated multi offsets"});
    ByteVec in_body(d.multi.begin(), d.multi.end() - 1);
    auto loaded = load_form_index(d.forms, in_body, d.dictionary.base_words);
    ASSERT_TRUE(loaded);
    // The lost byte belongs to the last list, the empty one, so even that list takes space in the
    // body. The list before it still resolves.
    EXPECT_EQ(resolve_value(*loaded, multi_value_flag | 2).error().message, "truncated multi entry");
    EXPECT_EQ(resolved(*loaded, multi_value_flag | 1), (std::vector<std::string>{"talo", "talossa"}));
}

// The table is read in place, so a damaged word is found when a value names it.
TEST(ResolveValue, NonUtf8BaseWordFailsWithItsContext) {
    Loaded d;
    ByteVec bin = d.glosses.bin;
    const GlossesHeader header = *decode_glosses_header(bin);
    // The texts follow four bytes and seven offsets of four bytes each, one more offset than there
    // are words, so they start 32 bytes into the table.
    const std::size_t texts = static_cast<std::size_t>(header.base_words.data() - bin.data()) + 4 + 7 * 4;
    // In UTF-8 0xE4 opens a three-byte sequence, but an "s" follows, so the error covers one byte
    // at index 1.
    bin[texts + 1] = 0xE4;  // "kissa" → "k\xe4ssa"
    auto dict = load_dictionary(d.glosses.fst, bin);
    ASSERT_TRUE(dict) << format_report(dict.error());
    auto m = load_form_index(d.forms, d.multi, dict->base_words);
    ASSERT_TRUE(m);
    auto r = resolve_value(*m, 0);
    ASSERT_FALSE(r);
    EXPECT_EQ(format_report(r.error()),
              "orvello: non-utf8 base word 0\n"
              "\n"
              "Caused by:\n"
              "    invalid utf-8 sequence of 1 bytes from index 1\n");
    // The damage stays with id 0; its neighbour resolves as before.
    EXPECT_EQ(resolved(*m, 1), std::vector<std::string>{"olla"});
}

}  // namespace
}  // namespace orvello
