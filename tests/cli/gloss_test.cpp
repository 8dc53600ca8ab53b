// Glossaries: cutting a text into words, chunk by chunk, and the glossary of
// a small text with unknown words and invalid UTF-8.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "core/textwords.hpp"
#include "tests/cli/support.hpp"

namespace orvello {
namespace {

using clitest::run;

// What TextWords reported for one text, in order. Each invalid stretch is its offset and its
// length in bytes, and the offset counts from the start of the whole text even when it came in
// chunks.
struct Cut {
    std::vector<std::string> words;
    std::vector<std::pair<std::uint64_t, std::size_t>> invalid;
};

// The text fed in chunks of `chunk` bytes (0: all at once).
Cut cut(std::string_view text, std::size_t chunk = 0) {
    Cut c;
    // Both callbacks write into c by reference, so it is declared before the cutter. Each word is
    // copied into a string of its own.
    TextWords words([&](std::string_view w) { c.words.emplace_back(w); },
                    [&](std::uint64_t at, std::size_t n) { c.invalid.emplace_back(at, n); });
    if (chunk == 0) {
        words.feed(text, true);
        return c;
    }
    // The last chunk may be shorter, as substr stops at the end: 12 bytes in chunks of 7 give 7
    // and 5.
    for (std::size_t i = 0; i < text.size(); i += chunk) words.feed(text.substr(i, chunk), false);
    // No chunk was marked as the last, so this empty one ends a word still open. Without it the
    // "kpl" of "3kpl" at the end of a text could not be known to be complete.
    words.feed({}, true);
    return c;
}

TEST(TextWords, WordsAreLettersWithJoinersInside) {
    struct Case {
        std::string text;
        std::vector<std::string> words;
    };
    // A hyphen, apostrophe or colon joins only with a letter on both sides, so "a--b" is two words
    // and "2010-luvulla" loses its hyphen with its digits. The signs × and ÷ sit among the Latin-1
    // letters but separate words. A word one byte over the limit is not handed on as a word, and
    // one exactly at it is.
    const Case cases[] = {
        {"Talo on iso.", {"Talo", "on", "iso"}},
        {"linja-auto, vaa'an EU:n maa’lle", {"linja-auto", "vaa'an", "EU:n", "maa’lle"}},
        {"-alku loppu- a--b 'x' c:", {"alku", "loppu", "a", "b", "x", "c"}},
        {"2010-luvulla 3kpl", {"luvulla", "kpl"}},
        {"a×b c÷d", {"a", "b", "c", "d"}},
        {"«Hyvä», sanoi hän—ja\u00a0lähti…", {"Hyvä", "sanoi", "hän", "ja", "lähti"}},
        {"Åland ÄÖ ñandú", {"Åland", "ÄÖ", "ñandú"}},
        {"", {}},
        {std::string(max_word_bytes + 1, 'a') + " talo", {"talo"}},
        {std::string(max_word_bytes, 'a'), {std::string(max_word_bytes, 'a')}},
    };
    for (const Case& c : cases) {
        // Chunks of 1 byte split every character of several bytes, and the other sizes move the
        // cuts about. The words must be the same each time.
        for (std::size_t chunk : {0, 1, 2, 3, 7}) {
            const Cut got = cut(c.text, chunk);
            EXPECT_EQ(got.words, c.words) << c.text.substr(0, 40) << " in chunks of " << chunk;
            EXPECT_TRUE(got.invalid.empty());
        }
    }
}

TEST(TextWords, InvalidUtf8IsReportedWithItsOffsetAndEndsAWord) {
    struct Case {
        std::string text;
        std::vector<std::string> words;
        std::vector<std::pair<std::uint64_t, std::size_t>> invalid;
    };
    // Bytes that begin a valid character but break off form one stretch, as in {1, 2}. The bytes
    // of a surrogate or an overlong form are reported one by one. Offsets count bytes, so after
    // "ä" the next is 2.
    const Case cases[] = {
        {"talo\xff koira", {"talo", "koira"}, {{4, 1}}},
        {"ta\xc3lo", {"ta", "lo"}, {{2, 1}}},                // a lead byte without its continuation
        {"a\xe2\x82", {"a"}, {{1, 2}}},                      // cut off by the end of the text
        {"\xed\xa0\x80x", {"x"}, {{0, 1}, {1, 1}, {2, 1}}},  // a surrogate
        {"ä\xc0\xafö", {"ä", "ö"}, {{2, 1}, {3, 1}}},        // an overlong form
    };
    for (const Case& c : cases) {
        for (std::size_t chunk : {0, 1, 2, 5}) {
            const Cut got = cut(c.text, chunk);
            EXPECT_EQ(got.words, c.words) << "chunks of " << chunk;
            EXPECT_EQ(got.invalid, c.invalid) << "chunks of " << chunk;
        }
    }
}

TEST(Gloss, EachWordOnceWithItsBasesAndTheUnknownAtTheEnd) {
    const fixture::DataSet data = clitest::small_set();
    const Images images = clitest::images_of(*data.images);
    // The first line has 32 bytes and the second 24 before the bad ones, with "ä" counted as two,
    // which puts them at 56 and 57. Being neighbours, they share one message.
    const std::string text = "Talo on talossa, kuulin koiran.\nxyzzy talo helsingissä \xff\xfe qwerty xyzzy.";
    const auto o = run(images, {"--gloss"}, text);
    EXPECT_EQ(o.status, 0);
    // "Talo" and "talo" are separate entries here, each glossed as the text spells it. A form with
    // two base words, such as "kuulin", takes two lines.
    EXPECT_EQ(o.out,
              "Talo\ttalo\thouse, home\n"  // found with its first letter small
              "on\tolla\tto be\n"
              "talossa\ttalo\thouse, home\n"
              "kuulin\tkuula\tball, bullet\n"
              "kuulin\tkuulla\tto hear\n"
              "koiran\tkoira\tdog\n"
              "talo\ttalo\thouse, home\n"
              "helsingissä\tHelsinki\tHelsinki, the capital of Finland\n"
              "\n# not found: 2\n"
              "xyzzy\n"
              "qwerty\n");
    EXPECT_EQ(o.err, "orvello: invalid UTF-8 at bytes 56 to 57, skipped\n");

    // Unknown words come last in JSON too: "xyzzy" stands before "koiran" in the text but after it
    // in the output.
    const auto json = run(images, {"--gloss", "-", "--json"}, "kuulin xyzzy koiran");
    EXPECT_EQ(json.out, R"({"word":"kuulin","found":true,"bases":[{"base":"kuula","meaning":"ball, bullet"},)"
                        R"({"base":"kuulla","meaning":"to hear"}]})"
                        "\n"
                        R"({"word":"koiran","found":true,"bases":[{"base":"koira","meaning":"dog"}]})"
                        "\n"
                        R"({"word":"xyzzy","found":false,"bases":[]})"
                        "\n");
}

// A text long enough to be glossed on several threads prints what one would:
// every word in the order of its first appearance.
TEST(Gloss, ALongTextKeepsTheOrderOfItsWords) {
    const fixture::DataSet data = clitest::small_set();
    const std::vector<std::pair<std::string, std::string>> known = {
        {"koiran", "koiran\tkoira\tdog\n"},
        {"talo", "talo\ttalo\thouse, home\n"},
        {"kuulin", "kuulin\tkuula\tball, bullet\nkuulin\tkuulla\tto hear\n"},
        {"on", "on\tolla\tto be\n"},
    };
    // The expected output is built along with the text, each word added where it first appears.
    std::string text, found, unknown;
    int unknown_count = 0;
    for (int i = 0; i < 40000; ++i) {
        // This holds at 5,000, 15,000, 25,000 and 35,000, and the division gives the indices 0 to
        // 3 of the known words.
        if (i % 10000 == 5000) {
            const auto& [word, lines] = known[static_cast<std::size_t>(i / 10000)];
            text += word;
            found += lines;
        } else {
            std::string word = "xq";  // letters only: digits are no part of a word
            for (int n = i % 30000; n > 0; n /= 26) word += static_cast<char>('a' + n % 26);  // the last 10,000 repeat
            text += word;
            // From 30,000 on the words repeat those from 0 on, so they add nothing. Three of the
            // first 30,000 places hold known words, which leaves 29,997 unknown ones.
            if (i < 30000) {
                unknown += word + "\n";
                ++unknown_count;
            }
        }
        // Sentence ends and line breaks fall at changing places, and neither may affect the words.
        text += i % 7 == 0 ? ".\n" : " ";
    }
    const auto o = run(clitest::images_of(*data.images), {"--gloss"}, text);
    EXPECT_EQ(o.status, 0);
    EXPECT_EQ(o.out, found + "\n# not found: " + std::to_string(unknown_count) + "\n" + unknown);
}

// The other case is tried only for a word found in none as written.
TEST(Gloss, AWordFoundAsWrittenIsNotGlossedInTheOtherCase) {
    const fixture::DataSet data =
        fixture::make_data_set({fixture::word("kuu", "noun", {"moon"}), fixture::word("Kuu", "name", {"the Moon"})});
    // Both spellings have entries of their own, so each gives one line and not two. "KUU" stays
    // unknown, as the whole word is not turned to small letters.
    const auto o = run(clitest::images_of(*data.images), {"--gloss"}, "kuu Kuu KUU");
    EXPECT_EQ(o.out, "kuu\tkuu\tmoon\nKuu\tKuu\tthe Moon\n\n# not found: 1\nKUU\n");
}

TEST(Gloss, ManyStretchesOfInvalidUtf8AreCountedAfterTen) {
    const fixture::DataSet data = clitest::small_set();
    std::string text;
    // Each round has 7 bytes with the bad one at 5, so the first message names byte 5. The spaces
    // and words between keep the stretches apart.
    for (int i = 0; i < 25; ++i) text += "talo \xff ";
    const auto o = run(clitest::images_of(*data.images), {"--gloss"}, text);
    EXPECT_EQ(o.status, 0);
    EXPECT_EQ(o.out, "talo\ttalo\thouse, home\n");
    // Ten stretches get a line each and one more line counts the other 15 of the 25.
    EXPECT_EQ(std::count(o.err.begin(), o.err.end(), '\n'), 11);
    EXPECT_THAT(o.err, testing::StartsWith("orvello: invalid UTF-8 at byte 5, skipped\n"));
    EXPECT_THAT(o.err, testing::EndsWith("orvello: 15 more stretches of invalid UTF-8 skipped\n"));
}

TEST(Gloss, AFileThatCannotBeOpenedIsAnError) {
    const fixture::DataSet data = clitest::small_set();
    const auto o = run(clitest::images_of(*data.images), {"--gloss", "/nonexistent/text.txt"});
    // A file that cannot be opened gives 1, not the 2 of a usage error.
    EXPECT_EQ(o.status, 1);
    EXPECT_EQ(o.err, "orvello: cannot open /nonexistent/text.txt: No such file or directory\n");
}

}  // namespace
}  // namespace orvello
