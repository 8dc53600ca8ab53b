/*
 * Checks a table of words kept as a 32-bit count, count + 1 offsets into the texts, and the texts
 * joined without separators. Word i runs from offset i to offset i + 1. decode_base_words reports
 * a table too short for its count and offsets; bad offset values and bad UTF-8 come to light in
 * base_word, for the one word it fetches.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "format/basewords.hpp"
#include "format/write/glosseswriter.hpp"

namespace orvello {
namespace {

using ByteVec = std::vector<std::uint8_t>;

TEST(BaseWords, RoundTripAndViewsIntoTheTable) {
    // Plain, two-byte and longer sequences: the inline check and the full one.
    const std::vector<std::string> expected = {
        "", "talo", "\xc3\xa4iti", "talossa", "\xe2\x80\x9dsana\xe2\x80\x9d", "\xf0\x9f\x99\x82"};
    const ByteVec table = encode_base_words({expected.begin(), expected.end()});
    auto words = decode_base_words(table);
    ASSERT_TRUE(words) << words.error().message;
    ASSERT_EQ(words->count, expected.size());
    for (std::uint32_t i = 0; i < expected.size(); ++i) EXPECT_EQ(base_word(*words, i), expected[i]);
    // Six words need seven offsets, so the texts start at 4 + 7 * 4 = 32, and word 1 starts there
    // too because word 0 is empty.
    EXPECT_EQ(reinterpret_cast<const std::uint8_t*>(base_word(*words, 1)->data()), table.data() + 4 + 7 * 4);
    EXPECT_TRUE(decode_base_words(encode_base_words({})));
}

// Each damage gives its report when the word is fetched, never a word from
// outside the table.
TEST(BaseWords, DamagedTables) {
    const ByteVec good = encode_base_words({"ab", "cd"});  // W, offsets 0 2 4, "abcd"
    // The low bytes of the count and the three offsets sit at 0, 4, 8 and 12, the texts at 16 to
    // 19. Each case changes a copy, so good stays intact.
    auto patched = [&](std::size_t at, std::uint8_t value) {
        ByteVec t = good;
        t[at] = value;
        return t;
    };
    struct Header {
        ByteVec table;
        std::string message;
    };
    // 15 bytes are one short of the count and three offsets. A count of 4 would need 4 + 5 * 4 =
    // 24 bytes, and the table has 20.
    for (const Header& c : {Header{{}, "truncated base-word table"}, Header{{2, 0, 0}, "truncated base-word table"},
                            Header{ByteVec(good.begin(), good.begin() + 15), "truncated base-word offsets"},
                            Header{patched(0, 4), "truncated base-word offsets"}}) {
        auto r = decode_base_words(c.table);
        ASSERT_FALSE(r) << c.message;
        EXPECT_EQ(r.error().message, c.message);
    }

    struct Fetch {
        ByteVec table;
        std::uint32_t id;
        std::vector<std::string> messages;
    };
    const std::vector<Fetch> cases = {
        {good, 2, {"base id 2 out of range"}},
        {patched(8, 5), 0, {"bad base-word offsets at 0"}},   // a middle offset past the texts spoils both words
        {patched(12, 9), 1, {"bad base-word offsets at 1"}},  // the last end past the texts
        {patched(17, 0xff), 0, {"non-utf8 base word 0", "invalid utf-8 sequence of 1 bytes from index 1"}},
        {patched(16, 0xc3),
         0,
         {"non-utf8 base word 0", "invalid utf-8 sequence of 1 bytes from index 0"}},  // no continuation
        {patched(16, 0xc0),
         0,
         {"non-utf8 base word 0", "invalid utf-8 sequence of 1 bytes from index 0"}},  // overlong lead
    };
    for (const Fetch& c : cases) {
        auto words = decode_base_words(c.table);
        ASSERT_TRUE(words);
        auto r = base_word(*words, c.id);
        ASSERT_FALSE(r) << c.messages[0];
        std::vector<std::string> chain = {r.error().message};
        for (const std::string& cause : r.error().causes()) chain.push_back(cause);
        EXPECT_EQ(chain, c.messages);
    }
    // The offsets are now 0, 5 and 4, so word 1 would start after its own end.
    EXPECT_EQ(base_word(*decode_base_words(patched(8, 5)), 1).error().message, "bad base-word offsets at 1");
}

}  // namespace
}  // namespace orvello
