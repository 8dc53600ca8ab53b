/*
 * Checks the built dictionary against its own index and against a sample of words with known
 * meanings. The walk over the records streams the headword index in key order and decodes the
 * payload beside it, carrying a running offset from one record to the next and comparing each
 * result with lookup_entry. The other tests sample the part-of-speech table or look up single
 * words. All of them read the one shared dictionary().
 */
#include <gtest/gtest.h>

#include <set>

#include "format/utf8.hpp"
#include "tests/realdata/images.hpp"

namespace orvello {
namespace {

using realdata::dictionary;

TEST(RealGlosses, TableAndSize) {
    const Dictionary& d = dictionary();
    // Asserted, not expected: the checks below index up to 24, the last valid index of 25 names.
    ASSERT_EQ(d.pos_names.size(), 25u);
    EXPECT_EQ(d.pos_names[0], "noun");
    EXPECT_EQ(d.pos_names[13], "conj");
    EXPECT_EQ(d.pos_names[14], "character");
    EXPECT_EQ(d.pos_names[23], "devlog");
    EXPECT_EQ(d.pos_names[24], "");  // senses of words with no known part of speech
    EXPECT_GE(d.headword_index.key_count(), 95'000u);
}

// Every record, walked in key order through the whole payload: back to back,
// decodable, the same through the block path a lookup takes, and free of the
// debris the cleaning exists to remove.
TEST(RealGlosses, EveryRecordIsCleanAndInPlace) {
    const Dictionary& d = dictionary();
    auto whole = read_all_gloss_blocks(d.glosses);
    ASSERT_TRUE(whole) << whole.error().message;
    const std::vector<std::uint8_t>& payload = *whole;
    static constexpr std::string_view kDebris[] = {
        "#Englanti", "#englanti", "[[", "]]", "{{", "}}", "&ndash;", "()", "( )", "  ", "\u00ad", "\u200e", "w:en:"};
    std::uint64_t offset = 0, records = 0, meanings = 0;
    auto stream = d.headword_index.stream_all();
    while (auto item = stream.next()) {
        std::string key(item->key);
        ASSERT_TRUE(is_valid_utf8(key));
        EXPECT_FALSE(key.empty() || key.front() == ' ' || key.back() == ' ') << '"' << key << '"';
        // The index value is the byte offset of the record. If the first record consumes 12 bytes,
        // the second key must hold 12, so a gap, an overlap or a wrong order fails here.
        ASSERT_EQ(item->value, offset) << key;
        // The span runs to the end of the payload, so the record's length is known only from what
        // decoding consumed.
        auto decoded = decode_entry(Bytes(payload).subspan(offset), d.pos_names);
        ASSERT_TRUE(decoded) << key;
        ASSERT_EQ(lookup_entry(d, key), decoded->entry) << key;
        offset += decoded->consumed;
        ++records;
        ASSERT_FALSE(decoded->entry.sections.empty()) << key;
        std::set<std::string> seen_pos;
        for (const PosSection& s : decoded->entry.sections) {
            EXPECT_TRUE(seen_pos.insert(s.pos).second) << key << ": " << s.pos << " twice";
            ASSERT_FALSE(s.meanings.empty()) << key;
            // Fresh for each section: the same meaning may stand under two parts of speech, but
            // not twice under one.
            std::set<std::string> seen;
            for (const Meaning& m : s.meanings) {
                ++meanings;
                EXPECT_TRUE(seen.insert(m).second) << key << ": repeated \"" << m << '"';
                ASSERT_FALSE(m.empty()) << key;
                EXPECT_NE(m.front(), ' ') << key;
                EXPECT_NE(m.back(), ' ') << key;
                // Control characters such as tab and newline lie below 0x20 and fail; the plain
                // space is 0x20 and passes.
                for (Utf8Char c : Utf8Chars(m)) ASSERT_GE(c.value, 0x20u) << key << ": " << m;
                for (std::string_view debris : kDebris)
                    EXPECT_EQ(m.find(debris), std::string::npos) << key << ": " << m;
            }
        }
    }
    // Offsets that match one by one don't rule out bytes left over after the last record; this
    // does.
    EXPECT_EQ(offset, payload.size());
    EXPECT_EQ(records, d.headword_index.key_count());
    EXPECT_GE(meanings, records);
}

TEST(RealGlosses, CommonWordsHaveTheirMeanings) {
    struct Case {
        const char* word;
        const char* pos;
        const char* in_a_meaning;
    };
    const Case cases[] = {
        {"talo", "noun", "house"},
        {"kissa", "noun", "cat"},
        {"koira", "noun", "dog"},
        {"olla", "verb", "be"},
        {"juosta", "verb", "run"},
        {"hyvä", "adj", "good"},
        {"ja", "conj", "and"},
        {"-kin", "suffix", "also"},
        {"Suomi", "name", "Finland"},
        {"kiitos", "intj", "thank"},
        {"ennen kaikkea", "adv", "above all"},
        {"-ismi", "suffix", "-ism"},
        {"vesi", "noun", "water"},
        {"syödä", "verb", "eat"},
    };
    for (const Case& c : cases) {
        auto entry = lookup_entry(dictionary(), c.word);
        ASSERT_TRUE(entry) << c.word;
        bool found = false;
        // Sections with another part of speech are passed over, so the right text under the wrong
        // one doesn't count.
        for (const PosSection& s : entry->sections)
            if (s.pos == c.pos)
                for (const Meaning& m : s.meanings) found = found || m.find(c.in_a_meaning) != std::string::npos;
        EXPECT_TRUE(found) << c.word << " has no " << c.pos << " meaning with \"" << c.in_a_meaning << '"';
    }
}

TEST(RealGlosses, CaseVariantsAreSeparateHeadwords) {
    auto name = lookup_entry(dictionary(), "Härkä");
    auto ox = lookup_entry(dictionary(), "härkä");
    ASSERT_TRUE(name && ox);
    EXPECT_EQ(name->sections[0].pos, "name");
    EXPECT_EQ(ox->sections[0].pos, "noun");
    // Index keys are not headwords: nothing was lower-cased or stripped.
    EXPECT_TRUE(lookup_entry(dictionary(), "1. Mooseksen kirja"));
    // Differs from the headword in two ways, the missing full stop and the small m.
    EXPECT_FALSE(lookup_entry(dictionary(), "1 mooseksen kirja"));
}

}  // namespace
}  // namespace orvello
