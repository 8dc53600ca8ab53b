/*
 * Tests for reading a FreeDict dictionary, from the smallest piece to the whole. Index lines carry
 * an offset and a length in base64 digits, which decode_index_number turns into numbers.
 * parse_entry reads the text of one entry into a headword, a tag and senses, or returns the reason
 * it could not. parse_freedict combines both: it cuts the text by the index spans, parses each
 * piece and counts the failures by reason instead of stopping at them.
 */
#include <gtest/gtest.h>

#include "databuild/freedict.hpp"

namespace orvello {
namespace {

// Each digit is worth six bits: "W6" is 22 * 64 + 58 = 1466. An empty string is no number, rather
// than zero.
TEST(IndexNumber, DecodesBase64DigitsMostSignificantFirst) {
    const std::pair<std::string_view, std::uint64_t> cases[] = {
        {"A", 0}, {"B", 1}, {"a", 26}, {"0", 52}, {"+", 62}, {"/", 63}, {"W6", 1466}, {"BH", 71}, {"BAA", 4096},
    };
    for (auto [digits, value] : cases) EXPECT_EQ(decode_index_number(digits), value) << digits;
    EXPECT_EQ(decode_index_number(""), std::nullopt);
    EXPECT_EQ(decode_index_number("A-"), std::nullopt);
    // Every digit here is zero, so the refusal goes by the length of the string, not by its value.
    EXPECT_EQ(decode_index_number("AAAAAAAAAAA"), std::nullopt);  // would overflow
}

// The smallest full entry: a header line, a line of translations, a line of definition. The
// translations stay one string and are not split at the comma here.
TEST(ParseEntry, PlainSense) {
    auto e = parse_entry("talo /tˈalo/ <n>\nhouse, home\nyleensä asuinrakennus\n");
    ASSERT_TRUE(e) << e.error().message;
    EXPECT_EQ(e->headword, "talo");
    EXPECT_EQ(e->tag, "n");
    ASSERT_EQ(e->senses.size(), 1u);
    EXPECT_EQ(e->senses[0].translations, "house, home");
    EXPECT_EQ(e->senses[0].definitions, std::vector<std::string>{"yleensä asuinrakennus"});
}

// A number at the start of the header is part of the headword, and so is a slash inside a word: in
// "D/A-muunnin /dˈeː/" only the slash after the space begins the pronunciation.
TEST(ParseEntry, HeadwordIsTheHeaderTextBeforeThePronunciation) {
    auto e = parse_entry("1. Mooseksen kirja /ˈyksi mˈoːsekseŋ/ <n>\nGenesis\nyksi kirjoista\n");
    ASSERT_TRUE(e);
    EXPECT_EQ(e->headword, "1. Mooseksen kirja");
    auto slash = parse_entry("D/A-muunnin /dˈeː/ <n>\nDAC\nmuunnin\n");
    ASSERT_TRUE(slash);
    EXPECT_EQ(slash->headword, "D/A-muunnin");
    // eng-fin: Wiktionary-style pronunciations, and expressions without a tag.
    auto untagged = parse_entry("above all //əˈbʌv ɔːl// /[x]/\nennen kaikkea\n");
    ASSERT_TRUE(untagged);
    EXPECT_EQ(untagged->headword, "above all");
    // A missing tag is an empty string, not an error.
    EXPECT_EQ(untagged->tag, "");
}

TEST(ParseEntry, NumberedSensesWithMarkersAndMissingDefinitions) {
    // "ässä": sense 1 has two definitions behind a " 2." marker, and the
    // second definition ends in what looks like a marker but is content.
    auto e = parse_entry(
        "ässä /ˈæssæ/ <n>\n1. ace 2.\nkortti, jonka arvo on 1 tai 14.\n 3.\nerinomainen henkilö\n2. "
        "strike\nläpisyöttö\n");
    ASSERT_TRUE(e) << e.error().message;
    ASSERT_EQ(e->senses.size(), 2u);
    // The trailing " 2." announces a second definition and must not end up in the translations.
    EXPECT_EQ(e->senses[0].translations, "ace");
    EXPECT_EQ(e->senses[0].definitions,
              (std::vector<std::string>{"kortti, jonka arvo on 1 tai 14.", "erinomainen henkilö"}));
    EXPECT_EQ(e->senses[1].translations, "strike");
    EXPECT_EQ(e->senses[1].definitions, std::vector<std::string>{"läpisyöttö"});

    // A sense without a gloss shows as the next number directly.
    auto gap = parse_entry("abortion /x/ <n>\n1. keskenmeno, abortti\n2. abortti\ninduced abortion\n");
    ASSERT_TRUE(gap);
    ASSERT_EQ(gap->senses.size(), 2u);
    // The line after "1. keskenmeno, abortti" already starts sense 2, so sense 1 ends with no
    // definitions.
    EXPECT_TRUE(gap->senses[0].definitions.empty());
    EXPECT_EQ(gap->senses[1].definitions, std::vector<std::string>{"induced abortion"});
}

TEST(ParseEntry, LeadingNumberAloneIsContent) {
    // Numbered needs a later "2. " line too; definitions may start with a number.
    auto e = parse_entry("1 Chronicles /x/ <pn>\n1. Aik., Ensimmäinen aikakirja\nbook of the Bible\n");
    ASSERT_TRUE(e);
    ASSERT_EQ(e->senses.size(), 1u);
    EXPECT_EQ(e->senses[0].translations, "1. Aik., Ensimmäinen aikakirja");
    auto day = parse_entry("joulupäivä /x/ <n>\nChristmas Day\n25. joulukuuta, juhlapäivä\n");
    ASSERT_TRUE(day);
    EXPECT_EQ(day->senses[0].definitions, std::vector<std::string>{"25. joulukuuta, juhlapäivä"});
    // A plain entry may also stop after its translations; the sense is kept with an empty list.
    auto none = parse_entry("albuminuria /x/ <n>\nalbuminuria#Englanti\n");
    ASSERT_TRUE(none);
    EXPECT_TRUE(none->senses[0].definitions.empty());
}

// The reasons are compared word for word because parse_freedict uses them as the keys of its
// counts. In the out-of-sequence case the late "2. x" line is what makes the entry numbered at
// all; then 3 turns up where 2 was due.
TEST(ParseEntry, MalformedEntriesFailWithTheirReason) {
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"talo /x/ <n>\nhouse\nrakennus", "entry does not end with a line feed"},
        {"talo /x/ <n>\n", "entry without senses"},
        {" /x/ <n>\nhouse\n", "empty headword"},
        {"talo /x/ <n>\nhouse\nrakennus\nextra\n", "unexpected line after the sense"},
        {"talo /x/ <n>\n1. house\nrakennus\n3. home\nkoti\n2. x\n", "sense numbers out of sequence"},
        {"talo /x/ <n>\nhouse 2.\n", "definition missing after a sense marker"},
        {"talo /x/ <n>\nhouse 2.\nrakennus\n 3.\n", "definition missing after a sense marker"},
        {"talo /x/ <n>\n\xff\xfe\nrakennus\n", "entry is not valid UTF-8"},
    };
    for (auto [text, reason] : cases) {
        auto e = parse_entry(text);
        ASSERT_FALSE(e) << text;
        EXPECT_EQ(e.error().message, reason) << text;
    }
}

// Text and index are built by hand, so that the offsets follow from the lengths of the pieces.
TEST(ParseFreedict, SplitsByIndexSpansSkipsMetaAndCountsMalformed) {
    std::string text = "\n";                               // 0..1: utf8 flag
    std::string talo = "talo /x/ <n>\nhouse\nrakennus\n";  // 1..
    std::string bad = "rikki /x/ <n>\n";                   // no senses
    std::string kissa = "Kissa /x/ <pn>\ncat\n";
    text += talo + bad + kissa;
    // The inverse of decode_index_number. Digits come out lowest first and are therefore inserted
    // at the front: 71 gives "H", then "BH". The do-while makes zero come out as "A" instead of an
    // empty string.
    auto n = [](std::size_t v) {
        std::string digits;
        const char* alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
        do {
            digits.insert(digits.begin(), alphabet[v % 64]);
            v /= 64;
        } while (v);
        return digits;
    };
    // Offsets start at 1, behind the line feed that the 00databaseutf8 span covers.
    std::size_t o1 = 1, o2 = o1 + talo.size(), o3 = o2 + bad.size();
    std::string index = "00databaseutf8\tA\tB\n";
    index += "kissa\t" + n(o3) + "\t" + n(kissa.size()) + "\n";  // key is lower-cased, headword is not
    index += "rikki\t" + n(o2) + "\t" + n(bad.size()) + "\n";
    index += "talo\t" + n(o1) + "\t" + n(talo.size()) + "\n";
    index += "two fields\tA\n";
    // Starts exactly at the end of the text, so even a length of 1 reaches outside.
    index += "outside\t" + n(text.size()) + "\tB\n";
    index += "bad digit\tA*\tB\n";

    auto parse = parse_freedict(index, text);
    ASSERT_TRUE(parse) << parse.error().message;
    EXPECT_EQ(parse->meta_spans, 1u);
    ASSERT_EQ(parse->entries.size(), 2u);
    EXPECT_EQ(parse->entries[0].headword, "talo");  // text order, not key order
    EXPECT_EQ(parse->entries[1].headword, "Kissa");
    // One bad entry and three bad index lines, each under its own reason, while the parse as a
    // whole succeeds.
    EXPECT_EQ(parse->malformed, (std::map<std::string, std::uint64_t>{
                                    {"entry without senses", 1},
                                    {"index line without three fields", 1},
                                    {"index span outside the text", 1},
                                    {"index line with a bad number", 1},
                                }));
    // A line with too few fields was merely counted above; as the only line of an index it fails
    // the whole parse.
    EXPECT_FALSE(parse_freedict("nothing\there\n", text));
}

}  // namespace
}  // namespace orvello
