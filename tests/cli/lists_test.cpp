// --prefix and --forms, with and without --limit, as text and as JSON.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/cli/support.hpp"

namespace orvello {
namespace {

using clitest::run;

// Runs the command line in-process on a small fixture and compares exit status, output and error
// text exactly. Prefix lists print one headword a row, form lists a form, a tab and its base word.
// A list with no match prints nothing, reports on the error stream and exits with 1. The second
// test generates its own larger word set to measure the default limit.
TEST(Lists, MatchesAndFormsForOtherTools) {
    const fixture::DataSet data = clitest::small_set();
    const Images images = clitest::images_of(*data.images);
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string out;
        std::string err;
    };
    const Case cases[] = {
        {{"--prefix", "ta"}, 0, "talo\ntalous\n", ""},
        {{"--prefix", "ta", "--limit", "1"}, 0, "talo\n", ""},
        {{"--limit=0", "--prefix", "k"}, 0, "koira\nkuula\nkuulla\n", ""},
        {{"--prefix", "x"}, 1, "", "orvello: no headwords begin with \"x\"\n"},
        {{"--forms", "tal"}, 0, "talon\ttalo\ntalossa\ttalo\ntalot\ttalo\n", ""},  // "talo" is listed under itself only
        {{"--forms", "kuul"}, 0, "kuulin\tkuula\nkuulin\tkuulla\n", ""},
        {{"--forms", "kuul", "--limit", "1"}, 0, "kuulin\tkuula\n", ""},
        {{"--forms", "talo", "--limit", "2"}, 0, "talon\ttalo\n", ""},  // two forms looked at, one row
        {{"--forms", "zz"}, 1, "", "orvello: no word forms begin with \"zz\"\n"},
        {{"--json", "--prefix", "ta"}, 0, "{\"headword\":\"talo\"}\n{\"headword\":\"talous\"}\n", ""},
        {{"--json", "--forms", "koi"}, 0, "{\"form\":\"koiran\",\"base\":\"koira\"}\n", ""},
    };
    for (const Case& c : cases) {
        const auto o = run(images, c.args);
        // The message names a case by its second argument, so every row needs at least two.
        EXPECT_EQ(o.status, c.status) << c.args[1];
        EXPECT_EQ(o.out, c.out) << c.args[1];
        EXPECT_EQ(o.err, c.err) << c.args[1];
    }
}

TEST(Lists, TheLimitIsAHundredUnlessSaidOtherwise) {
    std::vector<fixture::Headword> words;
    // Counting from 1000 gives 150 distinct headwords, sana1000 to sana1149, more than either
    // limit below.
    for (int i = 0; i < 150; ++i) words.push_back(fixture::word("sana" + std::to_string(1000 + i), "noun", {"word"}));
    const fixture::DataSet data = fixture::make_data_set(words);
    const Images images = clitest::images_of(*data.images);
    auto rows = [](const std::string& text) { return std::count(text.begin(), text.end(), '\n'); };
    EXPECT_EQ(rows(run(images, {"--prefix", "sana"}).out), 100);
    // Zero lifts the limit instead of asking for no rows.
    EXPECT_EQ(rows(run(images, {"--prefix", "sana", "--limit", "0"}).out), 150);
    EXPECT_EQ(rows(run(images, {"--prefix", "sana", "--limit", "120"}).out), 120);
}

}  // namespace
}  // namespace orvello
