#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/search.hpp"
#include "tests/support/fixture.hpp"

namespace orvello {
namespace {

using Words = std::vector<std::string>;

// Only the keys matter to the search; a bare index stands in for the dictionary.
Dictionary dictionary_of_keys(std::vector<std::uint8_t>& image, Words keys) {
    std::sort(keys.begin(), keys.end());
    std::vector<std::pair<std::string, std::uint64_t>> items;
    for (const std::string& k : keys) items.emplace_back(k, 0);
    image = fixture::expect_ok(build_fst(items), "fst");
    Dictionary dictionary;
    dictionary.headword_index = fixture::expect_ok(FstMap::open(image), "open");
    return dictionary;
}

TEST(SearchMatches, PrefixRuleAndByteOrder) {
    std::vector<std::uint8_t> image;
    const Words keys = {"Talo", "tal", "talo", "talo ja", "taloissa", "talot", "talä", "taló", "tammi"};
    const Dictionary dictionary = dictionary_of_keys(image, keys);
    struct Case {
        std::string query;
        Words expected;
    };
    const std::vector<Case> cases = {
        {"", {}},
        // the exact headword first, then longer ones; multi-byte letters after ASCII
        {"tal", {"tal", "talo", "talo ja", "taloissa", "talot", "talä", "taló"}},
        {"talo", {"talo", "talo ja", "taloissa", "talot"}},
        // case matters both ways
        {"Talo", {"Talo"}},
        {"TALO", {}},
        // a trailing space is an ordinary character
        {"talo ", {"talo ja"}},
        {"talä", {"talä"}},
        {"tala", {}},
        {"taloissaan", {}},
        {"u", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(search_matches(dictionary, c.query, list_limit), c.expected) << c.query;
}

TEST(SearchMatches, StopsAtTheLimitInByteOrder) {
    std::vector<std::uint8_t> image;
    Words keys;
    for (int i = 0; i < 150; ++i) keys.push_back(fmt::format("aa{:03}", i));
    keys.push_back("ab");
    const Dictionary dictionary = dictionary_of_keys(image, keys);

    const Words got = search_matches(dictionary, "a", list_limit);
    ASSERT_EQ(got.size(), 100u);
    EXPECT_EQ(got.front(), "aa000");
    EXPECT_EQ(got.back(), "aa099");
    EXPECT_EQ(search_matches(dictionary, "aa1", 3), (Words{"aa100", "aa101", "aa102"}));
    EXPECT_EQ(search_matches(dictionary, "a", 0), Words{});
}

TEST(SearchMatches, InvalidUtf8KeysAreSkippedWithoutTakingASlot) {
    std::vector<std::uint8_t> image;
    // the bad keys sort between the good ones, so counting them would cut the list short
    const Words keys = {"ab", "ab\x01\xff", "abc", "abd\xff", "abe", "ab\x80", "ab\xc3"};
    const Dictionary dictionary = dictionary_of_keys(image, keys);
    EXPECT_EQ(search_matches(dictionary, "ab", list_limit), (Words{"ab", "abc", "abe"}));
    EXPECT_EQ(search_matches(dictionary, "ab", 3), (Words{"ab", "abc", "abe"}));
}

}  // namespace
}  // namespace orvello
