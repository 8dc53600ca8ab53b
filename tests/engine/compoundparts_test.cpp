/*
 * Checks how the parts of a compound are joined into runs that are headwords, first on plain lists
 * of parts and then in place on word analyses. A small set stands in for the dictionary, so each
 * expected split follows from its six words.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "core/compoundparts.hpp"

namespace orvello {
namespace {

using Parts = std::vector<std::string>;

TEST(CompoundParts, TheFewestPartsThatAreHeadwords) {
    const std::set<std::string, std::less<>> headwords = {"ruokatorvi", "kokonainen", "sanakirja", "kirjasovellus",
                                                          "syöpä", "torvisyöpä"};
    const IsHeadword is_headword = [&](std::string_view w) { return headwords.contains(w); };
    const std::vector<std::pair<Parts, Parts>> cases = {
        {{"ruoka", "torvi", "syöpä"}, {"ruokatorvi", "syöpä"}},  // a tie: the longer first run
        {{"koko", "nainen", "luku"}, {"kokonainen", "luku"}},
        {{"sana", "kirja", "sovellus"}, {"sanakirja", "sovellus"}},
        {{"talo", "ovi"}, {"talo", "ovi"}},  // no run is a headword: as given
        {{"talo"}, {"talo"}},
        {{}, {}},
    };
    for (const auto& [parts, fewest] : cases) EXPECT_EQ(fewest_headword_parts(parts, is_headword), fewest);
    // With an empty predicate no run can be looked up, so the parts stay as given, although
    // "kokonainen" is in the set above.
    EXPECT_EQ(fewest_headword_parts(Parts{"koko", "nainen"}, {}), (Parts{"koko", "nainen"}));

    std::vector<WordAnalysis> analyses(2);
    analyses[0].parts = {"koko", "nainen"};  // joins into one word: no compound
    analyses[1].parts = {"koko", "nainen", "luku"};
    // Changes the analyses in place; the set lacks "kokonainenluku", so the second one keeps two
    // parts.
    join_headword_parts(analyses, is_headword);
    EXPECT_TRUE(analyses[0].parts.empty());
    EXPECT_EQ(analyses[1].parts, (Parts{"kokonainen", "luku"}));
}

}  // namespace
}  // namespace orvello
