// --en: every mode from English to Finnish, over the same state the
// interactive program switches with its key.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "app/cli/styled.hpp"
#include "format/englishkey.hpp"
#include "screen/state.hpp"
#include "screen/view.hpp"
#include "tests/cli/support.hpp"

namespace orvello {
namespace {

using clitest::run;
using testing::HasSubstr;

// The tests run the program over in-memory images and compare its output with literal text or with
// an AppState made from the same data. Members are initialised in the order they are declared, so
// the images, which need both data sets, come last.
class English : public testing::Test {
protected:
    fixture::DataSet data = clitest::small_set();
    // The two links lead "dogs" to "dog" and "homes" to "home", and the test of word forms rests
    // on them.
    fixture::EnglishData english =
        fixture::make_english(clitest::small_words(), {{{"dogs", "dog", english_link_form | english_link_noun},
                                                        {"homes", "home", english_link_form | english_link_noun}},
                                                       {}});
    Images images = clitest::images_of(*data.images, english.images.get());

    // The direction is switched before the query is set, so that the query is looked up as an
    // English word.
    AppState english_state(const std::string& query) {
        AppState state(fixture::shared(fixture::with_english(data, english)));
        apply(state, SwitchDirection{});
        apply(state, SetQuery{query});
        return state;
    }
};

TEST_F(English, ALookupPrintsThePanesEntryWithTheMeaningsThatCarryTheWordMarked) {
    AppState state = english_state("home");
    ASSERT_TRUE(state.current_entry);
    const auto o = run(images, {"--en", "home"});
    EXPECT_EQ(o.status, 0);
    // The expected text is rendered from the state itself, so a new layout of the pane changes
    // both sides alike; only the mark is checked literally.
    EXPECT_EQ(o.out, cli::styled_text(render_entry(state, 0xFFFF).lines, cli::Styling::Plain));
    EXPECT_THAT(o.out, HasSubstr("\u00bb "));  // the pane's mark

    // One word found does not hide one missing: the status is 1, and only the missing word is
    // named.
    const auto missing = run(images, {"--en", "home", "qqq"});
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(missing.err, "orvello: no entry for \"qqq\"\n");

    const nlohmann::json j = nlohmann::json::parse(run(images, {"--en", "--json", "dog"}).out);
    EXPECT_EQ(j["query"], "dog");
    EXPECT_EQ(j["headword"], "koira");
    EXPECT_EQ(j["sections"][0]["meanings"][0]["marked"], true);
}

TEST_F(English, ListsAreTheEnglishWordsAndTheTranslationsOfTheFirst) {
    AppState state = english_state("home");
    std::string translations;
    for (const Translation& t : state.translations) translations += t.headword + "\t" + t.english + "\n";
    // With fewer than two translations the case with --limit 1 below would have nothing to cut
    // off.
    ASSERT_EQ(state.translations.size(), 2u);

    struct Case {
        std::vector<std::string> args;
        int status;
        std::string out;
    };
    // The limited case expects the first line with its newline: in "a\tb\nc\td\n" the newline is
    // at 3, so the first 4 bytes are kept.
    const Case cases[] = {
        {{"--en", "--prefix", "ho"}, 0, "home\nhouse\n"},
        {{"--en", "--prefix", "ho", "--limit", "1"}, 0, "home\n"},
        {{"--en", "--prefix", "HO"}, 0, "home\nhouse\n"},  // folded as the index is
        {{"--en", "--forms", "home"}, 0, translations},
        {{"--en", "--forms", "home", "--limit", "1"}, 0, translations.substr(0, translations.find('\n') + 1)},
        {{"--en", "--json", "--prefix", "dog"}, 0, "{\"english\":\"dog\"}\n"},
        {{"--en", "--json", "--forms", "dog"}, 0, "{\"headword\":\"koira\",\"english\":\"dog\"}\n"},
        {{"--en", "--prefix", "zz"}, 1, ""},
        {{"--en", "--forms", "zz"}, 1, ""},
    };
    for (const Case& c : cases) {
        const auto o = run(images, c.args);
        // Each case has at least three arguments. The third is the word looked up, or the mode's
        // option where --json comes before it.
        EXPECT_EQ(o.status, c.status) << c.args[2];
        EXPECT_EQ(o.out, c.out) << c.args[2];
    }
}

TEST_F(English, AGlossaryOfAnEnglishText) {
    // "The" and "the" count once, in the spelling met first, so three words are not found and not
    // four.
    const auto o = run(images, {"--en", "--gloss"}, "The dog, the house; a xyzzy dog.");
    EXPECT_EQ(o.status, 0);
    EXPECT_THAT(o.out, HasSubstr("dog\tkoira\tdog\n"));
    EXPECT_THAT(o.out, HasSubstr("house\ttalo\thouse, home\n"));
    // Words differing only in case are one word from English.
    EXPECT_EQ(o.out, "dog\tkoira\tdog\nhouse\ttalo\thouse, home\n\n# not found: 3\nThe\na\nxyzzy\n");
}

TEST_F(English, AWordFormIsFoundThroughItsBaseWordAndTheJsonSaysSo) {
    // The answer names the base word "dog" under "english", and "found_by" tells that the query
    // was a form of it. A query that is itself the key leaves "found_by" out.
    const nlohmann::json j = nlohmann::json::parse(run(images, {"--en", "--json", "dogs"}).out);
    EXPECT_EQ(j["headword"], "koira");
    EXPECT_EQ(j["english"], "dog");
    EXPECT_EQ(j["found_by"], "form");
    const nlohmann::json key = nlohmann::json::parse(run(images, {"--en", "--json", "dog"}).out);
    EXPECT_EQ(key["english"], "dog");
    EXPECT_FALSE(key.contains("found_by"));

    // A form typed in full lists its base word, although "dog" does not begin with "dogs".
    EXPECT_EQ(run(images, {"--en", "--prefix", "dogs"}).out, "dog\n");
    EXPECT_EQ(run(images, {"--en", "--forms", "homes"}).out, run(images, {"--en", "--forms", "home"}).out);
    // The first column keeps the word as the text has it, and "homes" gets one line for each of
    // its two translations.
    EXPECT_EQ(run(images, {"--en", "--gloss"}, "Dogs and homes").out,
              "Dogs\tkoira\tdog\nhomes\tasunto\tflat, home\nhomes\ttalo\thouse, home\n\n# not found: 1\nand\n");
}

TEST_F(English, VersionAndHelpTakeNoDirection) {
    // The status is 2, as for other mistakes of usage, instead of --en being ignored.
    EXPECT_EQ(run(images, {"--en", "--version"}).status, 2);
    EXPECT_THAT(run(images, {"--help"}).out, HasSubstr("--en"));
}

}  // namespace
}  // namespace orvello
