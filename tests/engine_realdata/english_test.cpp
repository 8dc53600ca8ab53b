// The English direction on the images the data build produced.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/english.hpp"
#include "core/state.hpp"
#include "format/utf8.hpp"

namespace orvello {
namespace {

namespace fs = std::filesystem;
using Words = std::vector<std::string>;

// Gives the whole image as bytes. A file that cannot be opened yields an empty vector with no
// error here.
std::vector<std::uint8_t> read_image(const fs::path& name) {
    std::ifstream in(fs::path(ORVELLO_IMAGE_DIR) / name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The images are loaded once for the suite, and every test works on the same AppState. SetUp
// therefore has to undo what the test before left behind.
class RealEnglish : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // Static storage keeps the bytes in place until the program ends, longer than the state
        // built from them. The loads below pick the images by position, so a new one must not
        // shift the others.
        static const std::vector<std::vector<std::uint8_t>> images = {
            read_image("glosses.fst"),     read_image("glosses.bin"), read_image("inflections.fst"),
            read_image("inflections-multi.bin"), read_image("english.fst"), read_image("english-multi.bin"),
            read_image(ORVELLO_MORPHOLOGY),
        };
        auto dictionary = load_dictionary(images[0], images[1]);
        ASSERT_TRUE(dictionary) << dictionary.error().message;
        // Needs the base words of the dictionary, so it has to run before the dictionary is moved
        // into the state.
        auto morphology = load_morphology(images[2], images[3], dictionary->base_words);
        ASSERT_TRUE(morphology) << morphology.error().message;
        auto english = load_english_index(images[4], images[5]);
        ASSERT_TRUE(english) << english.error().message;
        auto analyser = load_analyser(images[6]);
        ASSERT_TRUE(analyser) << analyser.error().message;
        // Reached only when all four loads succeeded: a failed ASSERT returns from this function
        // and leaves the pointer null, which SetUp then reports for each test.
        loaded = new AppState(std::move(*dictionary), std::move(*morphology), std::move(*analyser), 40, 60);
        loaded->english = std::move(*english);
        loaded->direction = Direction::EnglishToFinnish;
    }
    static void TearDownTestSuite() { delete loaded; }
    void SetUp() override {
        ASSERT_NE(loaded, nullptr);
        // A test that presses Enter leaves the direction at Finnish to English. It is set back
        // before the query is cleared, so that the clearing already runs in the direction under
        // test.
        loaded->direction = Direction::EnglishToFinnish;
        apply(*loaded, SetQuery{""});
    }

    static Words finnish(const AppState& s) {
        Words out;
        for (const Translation& t : s.translations) out.push_back(t.headword);
        return out;
    }
    // Replaces the query in one step and returns the headwords in row order, so that a position in
    // the result is a rank.
    Words finnish_for(std::string_view query) {
        apply(*loaded, SetQuery{std::string(query)});
        return finnish(*loaded);
    }

    static AppState* loaded;
};
AppState* RealEnglish::loaded = nullptr;

TEST_F(RealEnglish, HouseListsTaloFirstWithItsMeaningMarked) {
    const Words house = finnish_for("house");
    ASSERT_FALSE(house.empty());
    EXPECT_EQ(house.front(), "talo");
    EXPECT_EQ(loaded->matches.front(), "house");
    EXPECT_EQ(loaded->current_headword, "talo");
    // Stops the test here when nothing is marked, as front() on an empty vector is undefined.
    ASSERT_FALSE(loaded->current_marked.empty());
    EXPECT_EQ(loaded->current_marked.front(), 0u);
    // every listed key begins with the query, in byte order, at most 100
    EXPECT_TRUE(std::is_sorted(loaded->matches.begin(), loaded->matches.end()));
    EXPECT_LE(loaded->matches.size(), 100u);
    for (const std::string& key : loaded->matches) EXPECT_TRUE(key.starts_with("house")) << key;
}

TEST_F(RealEnglish, CommonWordsFindTheirFinnishWords) {
    struct Case {
        std::string query;
        std::string finnish;
        // The position counts from 0 and must be below this: 1 demands the first row, 3 accepts
        // positions 0, 1 and 2.
        std::size_t within;  // among the first this many rows
    };
    const std::vector<Case> cases = {
        {"library", "kirjasto", 1}, {"Library", "kirjasto", 1}, {"run", "juosta", 3},
        {"to run", "juosta", 3},    {"dog", "koira", 3},         {"water", "vesi", 3},
    };
    for (const Case& c : cases) {
        const Words words = finnish_for(c.query);
        const auto at = std::find(words.begin(), words.end(), c.finnish);
        // Ends the whole test at the first missing word, because the distance taken next means
        // nothing for end().
        ASSERT_NE(at, words.end()) << c.query;
        EXPECT_LT(static_cast<std::size_t>(at - words.begin()), c.within) << c.query;
    }
}

TEST_F(RealEnglish, AWordWithoutAFinnishTranslationFindsNothing) {
    apply(*loaded, SetQuery{"quixotic"});
    EXPECT_TRUE(loaded->matches.empty());
    EXPECT_TRUE(loaded->translations.empty());
    EXPECT_FALSE(loaded->current_entry);
    EXPECT_TRUE(loaded->no_results);
}

TEST_F(RealEnglish, EnterLooksTheFinnishWordUp) {
    apply(*loaded, SetQuery{"library"});
    // No row was chosen, so Enter takes the first Finnish word of the selected key.
    apply(*loaded, Accept{});
    EXPECT_EQ(loaded->direction, Direction::FinnishToEnglish);
    EXPECT_EQ(loaded->query, "kirjasto");
    EXPECT_EQ(loaded->current_headword, "kirjasto");
}

}  // namespace
}  // namespace orvello
