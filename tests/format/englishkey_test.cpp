// Keys of the English index and their encoding.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/english.hpp"
#include "format/englishkey.hpp"
#include "format/multi.hpp"
#include "format/write/englishwriter.hpp"

namespace orvello {
namespace {

using Keys = std::vector<std::string>;

TEST(EnglishKeys, NormalisedAsUsersTypeThem) {
    struct Case {
        std::string item;
        bool verb;
        Keys keys;
    };
    // The lists are compared in order, and the full text comes first. For the verb run (move
    // quickly) that is the folded text, the same with to in front, then both again without the
    // bracketed part. A text that already starts with to gives the bare verb even when the flag is
    // false.
    const std::vector<Case> cases = {
        {"house", false, {"house"}},
        {"House", false, {"house"}},
        {"  ÉCOLE Ärger ", false, {"école ärger"}},
        {"ΣΟΦΙΑ, Москва", false, {"σοφια, москва"}},
        {"to run", false, {"to run", "run"}},
        {"run", true, {"run", "to run"}},
        {"to run", true, {"to run", "run"}},
        {"run (move quickly)", true, {"run (move quickly)", "to run (move quickly)", "run", "to run"}},
        {"(intransitive) to sleep", false, {"(intransitive) to sleep", "to sleep", "sleep"}},
        {"\"hello!\"", false, {"hello"}},
        {"“well…”", false, {"well"}},
        {"'cause", false, {"'cause"}},                    // an apostrophe of the word stays
        {"'quoted'", false, {"quoted"}},                  // quotes do not
        {"(aside)", false, {"aside"}},                    // enclosing brackets go
        {"(a) or (b)", false, {"(a) or (b)", "(a) or"}},  // the qualifier at the end goes first
        {"-ness", false, {"-ness"}},                      // a suffix keeps its hyphen
        {"?!", false, {}},
        {"to ", false, {"to"}},
        {"", false, {}},
    };
    for (const Case& c : cases) EXPECT_EQ(english_keys(c.item, c.verb), c.keys) << c.item;
    // Text that is not UTF-8 yields no keys and no error.
    EXPECT_TRUE(english_keys("\xff", false).empty());
}

TEST(EnglishKeys, QueryIsFoldedLikeTheKeys) {
    EXPECT_EQ(english_query("  To R"), "to r");
    EXPECT_EQ(english_query("Straße "), "straße ");  // a trailing space may be the next word's start
    // İ becomes a plain i, without the combining dot that full Unicode lower-casing adds.
    EXPECT_EQ(fold_case("ĲŸİĞ"), "ĳÿiğ");
}

TEST(EnglishWriter, KeysMapToTheirHeadwordsWithAscendingMultiEntries) {
    // A headword's id is its place in this list. The comma splits the first text into two items,
    // which makes five in all; house then belongs to headwords 0 and 1 and is the one key that
    // needs a list.
    const std::vector<EnglishSource> headwords = {
        {{"house, home", false}},
        {{"room", false}, {"house", false}},
        {{"to live", true}},
    };
    const EnglishImages images = encode_english_index(headwords).value();
    EXPECT_EQ(images.items, 5u);
    EXPECT_EQ(images.keys, 5u);  // home, house, live, room, to live
    EXPECT_EQ(images.multi_entries, 1u);
    const EnglishIndex index = load_english_index(images.fst, images.multi).value();
    EXPECT_EQ(index.keys.get("home"), 0u);
    EXPECT_EQ(index.keys.get("live"), 2u);
    const auto house = index.keys.get("house").value();
    // A value without the flag is the headword id itself, as with home; with it, the remaining
    // bits are an index into the multi table.
    ASSERT_NE(house & multi_value_flag, 0u);
    EXPECT_EQ(multi_entry(index.multi, static_cast<std::uint32_t>(house) & ~multi_value_flag).value(),
              (MultiEntry{0, 1}));
}

TEST(EnglishWriter, AKeyOfMoreThan255HeadwordsKeepsThoseWhereItComesFirst) {
    // 300 headwords carry "go": the first 100 in their second meaning, the rest in their first.
    std::vector<EnglishSource> headwords(300);
    for (std::size_t i = 0; i < headwords.size(); ++i) {
        if (i < 100) headwords[i].push_back({"walk", false});
        headwords[i].push_back({"go", false});
    }
    const EnglishImages images = encode_english_index(headwords).value();
    // Only go exceeds 255 headwords; walk has 100. largest is counted before the cut, hence 300
    // and not 255.
    EXPECT_EQ(images.capped, 1u);
    EXPECT_EQ(images.largest, 300u);
    const EnglishIndex index = load_english_index(images.fst, images.multi).value();
    const auto go = index.keys.get("go").value();
    const MultiEntry ids = multi_entry(index.multi, static_cast<std::uint32_t>(go) & ~multi_value_flag).value();
    ASSERT_EQ(ids.size(), 255u);
    // The choice goes by rank, but the stored list is in id order: 0 to 54, then 100 to 299, which
    // is 55 + 200 = 255 ids.
    EXPECT_TRUE(std::is_sorted(ids.begin(), ids.end()));
    // The 200 that have it first, then 55 of the others in id order.
    EXPECT_EQ(ids[54], 54u);
    EXPECT_EQ(ids[55], 100u);
    EXPECT_EQ(ids.back(), 299u);
}

TEST(EnglishIndexLoading, DamagedImagesAreReportedLikeTheOthers) {
    const EnglishImages images = encode_english_index({{{"house", false}}}).value();
    // Ten bytes are enough for the nine-byte header of the multi table, so its failure is the
    // magic and not truncation.
    const std::vector<std::uint8_t> junk = {'n', 'o', 'p', 'e', 0, 0, 0, 0, 0, 0};
    const auto bad_fst = load_english_index(junk, images.multi);
    ASSERT_FALSE(bad_fst);
    EXPECT_EQ(bad_fst.error().message, "invalid english.fst: FST error");
    const auto bad_multi = load_english_index(images.fst, junk);
    ASSERT_FALSE(bad_multi);
    EXPECT_EQ(bad_multi.error().message, "parsing english-multi.bin");
    EXPECT_EQ(bad_multi.error().causes(), (std::vector<std::string>{"bad multi magic"}));
}

}  // namespace
}  // namespace orvello
