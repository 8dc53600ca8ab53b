// The command line on the real images, in this process: the JSON of an entry
// holds exactly what the pane shows, which the plain text of the same lookup
// is made from.
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <sstream>

#include <nlohmann/json.hpp>

#include "tests/cli/support.hpp"
#include "tests/support/files.hpp"
#include "tests/support/realdata.hpp"

namespace orvello {
namespace {

using nlohmann::json;

// Read once; an empty set (every lookup failing) when they cannot be read.
const ImageFiles& real_images() {
    static const ImageFiles files =
        read_image_files(ORVELLO_IMAGE_DIR, ORVELLO_MORPHOLOGY_IMAGE).value_or(ImageFiles{});
    return files;
}

// The pane's unwrapped lines, written from the JSON alone.
void expansion_lines(std::string& out, const json& e, int depth) {
    const std::string indent = depth == 2 ? "      " : "  ";
    std::string label = e["phrase"].get<std::string>();
    if (!e["base"].is_null()) label += " -> " + e["base"].get<std::string>();
    const json& sections = e["sections"];
    if (!sections.empty() && !sections[0]["pos"].get<std::string>().empty())
        label += " (" + sections[0]["pos"].get<std::string>() + ")";
    out += indent + "~> " + label + "\n";
    for (const json& s : sections) {
        for (const json& m : s["meanings"])
            out += (depth == 2 ? "          - " : "      - ") + m["text"].get<std::string>() + "\n";
        for (const json& nested : s["expansions"]) expansion_lines(out, nested, 2);
    }
}

// The pane shows every own meaning before any expansion; only an entry that
// is nothing but a form's readings keeps each base word under its reading.
std::string pane_text_from_json(const json& entry) {
    std::string out = entry["headword"].get<std::string>() + "\n\n";
    std::size_t meanings = 0;
    for (const json& s : entry["sections"]) meanings += s["meanings"].size();
    const bool under_meanings = entry.contains("readings") && entry["readings"].size() == meanings;
    std::string after;
    bool first = true;
    for (const json& s : entry["sections"]) {
        if (!first) out += "\n";
        first = false;
        if (!s["pos"].get<std::string>().empty()) out += "(" + s["pos"].get<std::string>() + ")\n";
        for (const json& m : s["meanings"]) {
            out += "- " + m["text"].get<std::string>() + "\n";
            const std::string text = m["text"];
            for (const json& link : m["links"]) {
                const std::size_t start = link["start"], end = link["end"];
                EXPECT_LE(start, end);
                EXPECT_LE(end, text.size());
            }
            for (const json& e : m["expansions"]) expansion_lines(under_meanings ? out : after, e, 1);
        }
    }
    if (!after.empty()) out += "\n" + after;
    return out;
}

TEST(RealData, TheJsonHoldsWhatThePaneShows) {
    const ImageFiles& real = real_images();
    for (const char* word : {"talo", "olla", "kirjasto", "juosta", "menin", "hyvä", "pakettiluettelon", "on"}) {
        const auto text = clitest::run(real.images(), {word});
        const auto as_json = clitest::run(real.images(), {"--json", word});
        ASSERT_EQ(text.status, 0) << word << text.err;
        ASSERT_EQ(as_json.status, 0) << word;
        const json entry = json::parse(as_json.out);
        EXPECT_EQ(entry["query"], word);
        EXPECT_EQ(pane_text_from_json(entry), text.out) << word;
    }
}

// The README's JSON example is what the program prints.
TEST(RealData, TheReadmesJsonExampleIsRealOutput) {
    const ImageFiles& real = real_images();
    const std::string readme = slurp(ORVELLO_SOURCE_DIR "/README.md");
    const std::string command = "orvello --json\nsanelu` prints";
    const std::size_t at = readme.find(command);
    ASSERT_NE(at, std::string::npos);
    const std::size_t start = readme.find("```json\n", at);
    ASSERT_NE(start, std::string::npos);
    const std::size_t end = readme.find("```", start + 8);
    const auto printed = clitest::run(real.images(), {"--json", "sanelu"});
    ASSERT_EQ(printed.status, 0);
    EXPECT_EQ(json::parse(readme.substr(start + 8, end - start - 8)), json::parse(printed.out))
        << "regenerate the example in README.md from: orvello --json sanelu";
}

}  // namespace
}  // namespace orvello

namespace orvello {
namespace {

TEST(RealData, FormEntriesNameTheirReadingsBaseWordsAndParts) {
    const ImageFiles& real = real_images();
    struct Case {
        const char* word;
        std::vector<std::pair<std::string, std::vector<std::string>>> bases;  // per reading: base, parts
    };
    const Case cases[] = {
        {"kuulin", {{"kuula", {}}, {"kuulla", {}}}},
        {"pakettiluettelon", {{"pakettiluettelo", {"paketti", "luettelo"}}}},
        {"menin", {{"mennä", {}}}},
    };
    for (const Case& c : cases) {
        const json entry = json::parse(clitest::run(real.images(), {"--json", c.word}).out);
        std::vector<std::pair<std::string, std::vector<std::string>>> got;
        for (const json& r : entry["readings"]) got.emplace_back(r["base"], r["parts"].get<std::vector<std::string>>());
        EXPECT_EQ(got, c.bases) << c.word;
    }
}

// The command line orders as the pane does: a lookup's readings with their
// likelihood, and a glossary's headwords of a word.
TEST(RealData, LookupsAndGlossariesFollowTheModel) {
    const ImageFiles& real = real_images();
    const json voi = json::parse(clitest::run(real.images(), {"--json", "voi"}).out);
    ASSERT_FALSE(voi["readings"].empty());
    EXPECT_EQ(voi["readings"][0]["base"], "voida");
    EXPECT_FALSE(voi["readings"][0]["mention"].get<bool>());
    double previous = 1;
    for (const json& r : voi["readings"]) {
        EXPECT_LE(r["likelihood"].get<double>(), previous) << r;
        previous = r["likelihood"].get<double>();
    }
    const json kuin = json::parse(clitest::run(real.images(), {"--json", "kuin"}).out);
    EXPECT_EQ(kuin["sections"][0]["pos"], "conj");
    EXPECT_TRUE(kuin["readings"][0]["mention"].get<bool>());

    const auto glossary = clitest::run(real.images(), {"--gloss"}, "on kuin");
    std::vector<std::string> bases;
    std::istringstream lines(glossary.out);
    for (std::string line; std::getline(lines, line) && !line.empty();)
        bases.push_back(line.substr(0, line.find('\t', line.find('\t') + 1)));
    ASSERT_GE(bases.size(), 3u);
    EXPECT_EQ(bases[0], "on\tolla");
    EXPECT_EQ(bases[1], "on\ton");
    EXPECT_EQ(bases[2], "kuin\tkuin");
}

}  // namespace
}  // namespace orvello

namespace orvello {
namespace {

// The glossary finds a word exactly when a one-word lookup shows an entry for
// it: a headword that merely begins with the word counts for neither.
TEST(RealData, TheGlossaryAndALookupAgreeOnEveryWord) {
    const ImageFiles& real = real_images();
    const std::vector<std::string> words = {
        "talo",        "talossa",
        "end",         "Ylä",
        "set",         "po",
        "koiril",      "Enter-näppäintä",
        "HTML-sivun",  "Pythonille",
        "XML:ää",      "tulostus",
        "linkityksen", "sanakirjasovelluksen",
        "Tämä",        "David",
        "FILE",        "qzxqzx",
        "onko",        "kuin",
        "Helsin",      "banaalisti",
    };
    std::string text;
    for (const std::string& w : words) text += w + "\n";
    const auto gloss = clitest::run(real.images(), {"--gloss"}, text);
    ASSERT_EQ(gloss.status, 0) << gloss.err;
    const std::string not_found = gloss.out.substr(gloss.out.find("# not found:"));
    for (const std::string& w : words) {
        const auto lookup = clitest::run(real.images(), {"--", w});
        const bool glossed = not_found.find("\n" + w + "\n") == std::string::npos;
        EXPECT_EQ(lookup.status == 0, glossed) << w << ": " << lookup.err;
    }
}

}  // namespace
}  // namespace orvello
