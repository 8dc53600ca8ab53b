// The commonness model over small fixture images: the image read in place,
// and the order it gives the analyses of a word.

#include <gtest/gtest.h>

#include <numeric>
#include <string>
#include <vector>

#include "core/commonness.hpp"
#include "format/write/commonnesswriter.hpp"
#include "tests/support/fixture.hpp"

namespace orvello {
namespace {

using fixture::reading;

// The number is fixed to singular, so the compounds in these tests differ in base, parts and case.
WordAnalysis compound(std::string base, std::vector<std::string> parts, Case k) {
    WordAnalysis a = reading(std::move(base), WordClass::Noun, k, Number::Singular);
    a.parts = std::move(parts);
    return a;
}

// This and the conjunction below are the two readings of the surface form "kuin": a rare plural
// case of "kuu", and the word itself.
const WordAnalysis kuu_instructive = reading("kuu", WordClass::Noun, Case::Instructive, Number::Plural);
const WordAnalysis kuin_conj = reading("kuin", WordClass::Conjunction);
const WordAnalysis maa_noun = reading("maa", WordClass::Noun, Case::Nominative, Number::Singular);
const WordAnalysis maa_name = reading("Maa", WordClass::PlaceName, Case::Nominative, Number::Singular);
const WordAnalysis kuusi_num = reading("kuusi", WordClass::Numeral, Case::Nominative, Number::Singular);
const WordAnalysis voi_intj = reading("voi", WordClass::Interjection);
// Person, tense and mood are set after reading() has done its part, and the lambda lets the
// finished value still be const.
const WordAnalysis voida_present = [] {
    WordAnalysis a = reading("voida", WordClass::Verb, Case::None, Number::Singular);
    a.person = Person::Third;
    a.tense = Tense::Present;
    a.mood = Mood::Indicative;
    return a;
}();

// Encodes a small set of counts and loads the result before each test, so the tests go through the
// real image format and a test that damages a copy cannot disturb the next.
class CommonnessFixture : public ::testing::Test {
protected:
    void SetUp() override {
        CommonnessCounts counts;
        // Scores are divided by the scale and half a point is added: "kuin" with 20000 weighs
        // 20000 / 10 + 0.5 = 2000.5, and an unknown word 0.5, so no word weighs nothing.
        counts.scale = 10;
        // Evidence below the score: the base word's count less its largest share of one ambiguous form.
        counts.bases = {{"Maa", {9000, 9000}},   {"kuin", {20000, 20000}}, {"kuu", {3000, 3000}},
                        {"kuusi", {500, 500}},   {"maa", {400, 400}},      {"nalle", {90000, 90000}},
                        {"suu", {90000, 90000}}, {"suunta", {50, 50}},     {"voi", {900, 10}},
                        {"voida", {1000, 800}}};
        // The kinds add up by word class: the two noun kinds, 2 and 5000, give the class total of
        // 5002 that ImageIsReadInPlace expects.
        counts.kinds = {{kind_of(kuu_instructive), 2}, {kind_of(maa_noun), 5000}, {kind_of(kuin_conj), 4000},
                        {kind_of(maa_name), 300},      {kind_of(kuusi_num), 100}, {kind_of(voi_intj), 50},
                        {kind_of(voida_present), 300}};
        counts.tokens = 10000;
        auto encoded = encode_commonness(counts);
        ASSERT_TRUE(encoded) << encoded.error().message;
        // The member is filled before loading, because the model reads the image in place and a
        // local buffer would be gone after SetUp.
        bytes = *encoded;
        auto loaded = load_commonness(bytes);
        ASSERT_TRUE(loaded) << loaded.error().message;
        model = *loaded;
    }

    // Takes the analyses by value, so the caller's list keeps its order. A compound is shown by
    // its parts joined with "+", since two analyses can share a base: both splits of
    // "kokonaisluku" do.
    std::vector<std::string> order(std::vector<WordAnalysis> analyses, std::string_view surface,
                                   const IsHeadword& is_headword = {}) const {
        order_analyses(model, analyses, surface, is_headword);
        std::vector<std::string> out;
        for (const WordAnalysis& a : analyses) {
            std::string parts;
            for (const std::string& p : a.parts) parts += (parts.empty() ? "" : "+") + p;
            out.push_back(parts.empty() ? a.base : parts);
        }
        return out;
    }

    // Must live as long as the model below, which looks into these bytes.
    std::vector<std::uint8_t> bytes;
    Commonness model;
};

TEST_F(CommonnessFixture, ImageIsReadInPlace) {
    EXPECT_EQ(base_score(model.image, "kuin"), 20000u);
    EXPECT_EQ(base_score(model.image, "Maa"), 9000u);
    EXPECT_EQ(base_score(model.image, "suunta"), 50u);
    // "kuin" is a key and a prefix of "kuinka", so this shows that a partial match does not count.
    EXPECT_EQ(base_score(model.image, "kuinka"), std::nullopt);
    EXPECT_EQ(base_score(model.image, ""), std::nullopt);
    EXPECT_EQ(class_total(model.image, static_cast<std::uint8_t>(WordClass::Noun)), 5002u);
    EXPECT_EQ(kind_score(model.image, kind_of(kuin_conj)), 4000u);
    EXPECT_DOUBLE_EQ(base_weight(model, "kuin"), 2000.5);
    EXPECT_DOUBLE_EQ(base_weight(model, "tuntematon"), 0.5);
    EXPECT_EQ(base_record(model.image, 0)->base, "Maa");  // byte order: capitals first
    // The evidence is the second number of the pair: "voi" scores 900, but 10 remain without its
    // ambiguous form.
    EXPECT_EQ(base_evidence(model.image, "voi"), 10u);
    // The fixture has ten base words, numbered 0 to 9, so 10 is the first index past the end.
    EXPECT_FALSE(base_record(model.image, 10));
}

TEST_F(CommonnessFixture, DamagedImagesAreRefused) {
    std::vector<std::uint8_t> bad_magic = bytes;
    bad_magic[0] = 'X';
    EXPECT_FALSE(load_commonness(bad_magic));
    // The last cut drops a single byte, so the loader must compare the whole size and not just
    // check that the header fits.
    for (std::size_t cut : {std::size_t{1}, std::size_t{20}, bytes.size() - 1}) {
        const std::vector<std::uint8_t> truncated(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(cut));
        EXPECT_FALSE(load_commonness(truncated)) << cut;
    }
    // Pool offsets pointing backwards give no record rather than a bad read.
    std::vector<std::uint8_t> backwards = bytes;
    // The byte changed lies in the second base record, yet it is record 0 that can no longer be
    // read.
    backwards[kCommonnessHeaderSize + kCommonnessBaseRecord] = 0xFF;
    auto damaged = load_commonness(backwards);
    // The load still succeeds, so offsets are checked when a record is read and not at the start.
    ASSERT_TRUE(damaged);
    EXPECT_FALSE(base_record(damaged->image, 0));
    (void)base_score(damaged->image, "kuu");
}

TEST_F(CommonnessFixture, LikelyReadingsComeFirst) {
    struct Row {
        std::vector<WordAnalysis> analyses;
        std::string surface;
        std::vector<std::string> expected;
    };
    // The counts behind the rows: "kuu" scores 3000, but its instructive plural is 2 of 5002
    // nouns, while "kuin" scores 20000 and has the only conjunction kind. "voi" and "voida" score
    // 900 and 1000, close together, but their evidence is 10 against 800.
    const std::vector<Row> cases = {
        // A rare case of a common noun loses to a conjunction's only form.
        {{kuu_instructive, kuin_conj}, "kuin", {"kuin", "kuu"}},
        // A name never leads for a word written in lower case, however common.
        {{maa_name, maa_noun}, "maa", {"maa", "Maa"}},
        {{maa_noun, maa_name}, "Maa", {"Maa", "maa"}},
        // A word counted mostly from this one ambiguous form is weighed without it.
        {{voi_intj, voida_present}, "voi", {"voida", "voi"}},
        // A split into common parts loses to a word that is no compound.
        {{compound("suunalle", {"suu", "nalle"}, Case::Allative),
          reading("suunta", WordClass::Noun, Case::Allative, Number::Singular)},
         "suunnalle",
         {"suunta", "suu+nalle"}},
        // Fewer parts first.
        {{compound("kokonaisluku", {"koko", "nainen", "luku"}, Case::Nominative),
          compound("kokonaisluku", {"kokonainen", "luku"}, Case::Nominative)},
         "kokonaisluku",
         {"kokonainen+luku", "koko+nainen+luku"}},
    };
    for (const Row& c : cases) EXPECT_EQ(order(c.analyses, c.surface), c.expected) << c.surface;
}

TEST_F(CommonnessFixture, CompoundsPreferPartsThatAreHeadwords) {
    // Accepts any word but "karsi". None of the parts has a count in the fixture, and the losing
    // compound is listed first, so the order has to change for the test to pass.
    const IsHeadword headwords = [](std::string_view w) { return w != "karsi"; };
    const std::vector<WordAnalysis> analyses = {compound("tilikarsi", {"tili", "karsi"}, Case::Partitive),
                                                compound("tilikartta", {"tili", "kartta"}, Case::Nominative)};
    EXPECT_EQ(order(analyses, "tilikartta", headwords), (std::vector<std::string>{"tili+kartta", "tili+karsi"}));
}

// The shares come back in the order of the analyses, so shares[1] belongs to the conjunction
// "kuin". The sum is compared with a tolerance because the shares are rounded fractions.
TEST_F(CommonnessFixture, SharesSumToOne) {
    const std::vector<WordAnalysis> analyses = {kuu_instructive, kuin_conj, kuusi_num};
    const std::vector<double> shares = analysis_shares(model, analyses);
    ASSERT_EQ(shares.size(), 3u);
    EXPECT_NEAR(std::accumulate(shares.begin(), shares.end(), 0.0), 1.0, 1e-12);
    EXPECT_GT(shares[1], 0.95);
    // No analyses give no shares, so the caller needs no special case for an unread word.
    EXPECT_TRUE(analysis_shares(model, {}).empty());
}

TEST_F(CommonnessFixture, OwnWeightIsThatOfTheHeadwordsOwnReadings) {
    const std::vector<WordAnalysis> analyses = {kuu_instructive, kuin_conj};
    // Of the two readings only the conjunction has "kuin" as its base, so the weight of the "kuu"
    // reading must not be added.
    EXPECT_DOUBLE_EQ(own_weight(model, "kuin", analyses), analysis_weight(model, kuin_conj));
    // Not read as itself: its base word alone.
    EXPECT_DOUBLE_EQ(own_weight(model, "kuinka", analyses), 0.5);
}

TEST(Commonness, EmptyModelKeepsTheTransducersOrder) {
    // An empty image is a valid model without counts, whereas an image cut to one byte is refused.
    const Commonness empty = load_commonness({}).value();
    std::vector<WordAnalysis> analyses = {kuu_instructive, kuin_conj, maa_noun};
    // With the fixture's counts "kuin" would move ahead of "kuu". Here nothing speaks for either,
    // so the order given must survive.
    order_analyses(empty, analyses, "kuin");
    EXPECT_EQ(analyses[0], kuu_instructive);
    EXPECT_EQ(analyses[1], kuin_conj);
    EXPECT_EQ(analyses[2], maa_noun);
}

}  // namespace
}  // namespace orvello
