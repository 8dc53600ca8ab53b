// --json: one object per word that parses and holds what the entry pane shows.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "screen/state.hpp"
#include "tests/cli/support.hpp"

namespace orvello {
namespace {

using clitest::run;
using nlohmann::json;

// Parses each line as a JSON value of its own. Each line must end in a newline, the last one too.
// A line that is not valid JSON makes parse throw, which fails the test.
std::vector<json> lines_of(const std::string& text) {
    std::vector<json> out;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t end = text.find('\n', at);
        out.push_back(json::parse(text.substr(at, end - at)));
        at = end + 1;
    }
    return out;
}

TEST(Json, OneObjectPerWordWithTheStatesEntry) {
    const fixture::DataSet data = clitest::small_set();
    // The four words are one with an entry, one with none, a form, and the beginning of a
    // headword. Each yields an object in the order of the arguments, although two are errors and
    // make the status 1.
    const auto o = run(clitest::images_of(*data.images), {"--json", "talo", "xyz", "on", "tal"});
    EXPECT_EQ(o.status, 1);
    EXPECT_EQ(o.err, "orvello: no entry for \"xyz\"\norvello: no entry for \"tal\" (nearest headword: talo)\n");
    const std::vector<json> objects = lines_of(o.out);
    // The objects are indexed below, so the test stops here if one is missing.
    ASSERT_EQ(objects.size(), 4u);

    EXPECT_EQ(objects[1], json::parse(R"({"query":"xyz","headword":null,"sections":[]})"));
    // a headword that merely begins with the query is named, not shown
    EXPECT_EQ(objects[3], json::parse(R"({"query":"tal","headword":null,"nearest":"talo","sections":[]})"));
    // a form that is no headword is shown as its form entry, its base word linked
    EXPECT_EQ(objects[2]["query"], "on");
    EXPECT_EQ(objects[2]["headword"], "on");
    // "form of " takes 8 bytes, so the link to "olla" runs from 8 up to but not including 12.
    EXPECT_EQ(objects[2]["sections"][0]["meanings"][0]["text"], "form of olla");
    EXPECT_EQ(objects[2]["sections"][0]["meanings"][0]["links"],
              json::parse(R"([{"start":8,"end":12,"target":"olla"}])"));

    // The same query is set in a state over the same data, and the headword and number of sections
    // are compared with it.
    AppState state(fixture::shared(data));
    apply(state, SetQuery{"talo"});
    const json& talo = objects[0];
    EXPECT_EQ(talo["query"], "talo");
    EXPECT_EQ(talo["headword"], *state.current_headword);
    ASSERT_EQ(talo["sections"].size(), state.current_entry->sections.size());
    EXPECT_EQ(talo["sections"][0]["pos"], "noun");
    const json& meanings = talo["sections"][0]["meanings"];
    ASSERT_EQ(meanings.size(), 2u);
    EXPECT_EQ(meanings[0]["text"], "house, home");
    // The link offsets below count bytes: "dwelling " is 9, the dash 3 and the space after it 1,
    // so "rakennus" starts at 13 and ends before 21.
    EXPECT_EQ(meanings[1]["text"], "dwelling — rakennus; paikka jossa asutaan");
    // The link's byte range names its text in the meaning.
    EXPECT_EQ(meanings[1]["links"], json::parse(R"([{"start":13,"end":21,"target":"rakennus"}])"));
    ASSERT_EQ(meanings[1]["expansions"].size(), 1u);
    const json& expansion = meanings[1]["expansions"][0];
    EXPECT_EQ(expansion["phrase"], "rakennus");
    // The key has to be there with the value null, since reading a missing key from a const object
    // is not allowed.
    EXPECT_EQ(expansion["base"], nullptr);
    EXPECT_EQ(expansion["sections"],
              json::parse(R"([{"pos":"noun","meanings":[{"text":"building"}],"expansions":[]}])"));
}

TEST(Json, AFormEntryGivesItsReadingsWithTheirBaseWords) {
    const fixture::DataSet data = clitest::small_set();
    const Images images = clitest::images_of(*data.images);
    // One word gives one object, so the whole output can be parsed at once.
    const json kuulin = json::parse(run(images, {"--json", "kuulin"}).out);
    EXPECT_EQ(kuulin["headword"], "kuulin");
    // The form belongs to two base words, and each reading gets half of the likelihood.
    EXPECT_EQ(kuulin["readings"], json::parse(R"([
        {"pos":"","text":"form of kuula","base":"kuula","parts":[],"likelihood":0.5,"mention":false},
        {"pos":"","text":"form of kuulla","base":"kuulla","parts":[],"likelihood":0.5,"mention":false}])"));
    // The other case, and a headword that is no form: no readings.
    const json helsinki = json::parse(run(images, {"--json", "helsingissä"}).out);
    // The query was found only with a capital, so the spelling that matched is given beside it.
    EXPECT_EQ(helsinki["spelling"], "Helsingissä");
    EXPECT_EQ(helsinki["readings"][0]["base"], "Helsinki");
    const json talous = json::parse(run(images, {"--json", "talous"}).out);
    EXPECT_FALSE(talous.contains("readings"));
    EXPECT_FALSE(talous.contains("spelling"));
}

TEST(Json, BytesThatAreNotUtf8InAQueryDoNotBreakTheObject) {
    const fixture::DataSet data = clitest::small_set();
    const auto o = run(clitest::images_of(*data.images), {"--json", "ta\xff"});
    EXPECT_EQ(o.status, 1);
    // The bad byte becomes U+FFFD, which is EF BF BD in UTF-8. The library's serialiser by default
    // throws on invalid UTF-8, so the query cannot go in unchanged.
    EXPECT_EQ(json::parse(o.out)["query"], "ta\xEF\xBF\xBD");
}

}  // namespace
}  // namespace orvello
