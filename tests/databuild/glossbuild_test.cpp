#include <gtest/gtest.h>
#include <zstd.h>

#include "databuild/glossbuild.hpp"
#include "format/fst.hpp"
#include "format/glosses.hpp"

namespace orvello {
namespace {

DictEntry entry(std::string headword, std::string tag, std::vector<DictSense> senses) {
    return {std::move(headword), std::move(tag), std::move(senses)};
}

const BuiltHeadword* find(const GlossBuild& b, std::string_view word) {
    for (const BuiltHeadword& hw : b.headwords)
        if (hw.text == word) return &hw;
    return nullptr;
}

std::string pos(const SectionInput& s) { return gloss_pos_names()[s.pos_idx]; }

TEST(GlossPosNames, TwentyFourNamesInTableOrder) {
    const auto& names = gloss_pos_names();
    ASSERT_EQ(names.size(), 24u);
    EXPECT_EQ(names.front(), "noun");
    EXPECT_EQ(names[6], "phrase");
    EXPECT_EQ(names.back(), "devlog");
    const std::pair<std::string_view, std::string_view> tags[] = {
        {"n", "noun"}, {"pn", "name"}, {"", "phrase"}, {"idiom", "phrase"}, {"article", "det"}, {"abbreviation", "abbrev"},
    };
    for (auto [tag, name] : tags) EXPECT_EQ(names[*section_for_tag(tag)], name) << tag;
    EXPECT_FALSE(section_for_tag("verb"));
}

class Merge : public ::testing::Test {
protected:
    void SetUp() override {
        fin.entries = {
            entry("talo", "n", {{"house, home", {"yleensä asuinrakennus"}}}),
            entry("aika", "adv", {{"quite", {"melko"}}}),
            entry("aika", "n", {{"time", {"ajan kulku"}}, {"tense", {}}}),
            entry("Härkä", "pn", {{"Taurus", {"(tähtitiede) tähdistö", "horoskooppimerkki"}}}),
            entry("härkä", "n", {{"ox", {"nauta"}}}),
            entry("kin", "suffix", {{"lso, oo", {"(liitepartikkeli) myös"}}}),
            entry("ismi", "suffix", {{"ism", {"aatteiden nimissä"}}}),
            entry("ismi", "n", {{"ism", {"aate"}}}),
            entry("kerma", "n", {{"cream", {"maidon rasva"}}, {"#Englanti", {"säteilyn suure"}}}),
            entry("nutria", "n", {{"#englanti, coypu", {"rämemajava"}}}),
            entry("outo", "mystery", {{"odd", {}}}),
        };
        eng.entries = {
            entry("house", "n", {{"talo, rakennus", {"abode"}}}),
            entry("building", "n", {{"talo, rakennus", {"structure"}}}),
            entry("dwelling", "n", {{"talo", {"place to live"}}, {"talo", {"residence"}}}),
            entry("dwelling", "v", {{"talo", {}}}),
            entry("above all", "", {{"ennen kaikkea", {}}}),
            entry("able", "suffix", {{"tava, astavalittu", {"capable of"}}}),
            entry("boat", "n", {{"[[vene|veneen]] runko, }}", {"hull"}}}),
            entry("carboxyl", "n", {{"karboksyyli", {"carboxyl"}}}),
        };
        build = build_glosses(fin, eng);
    }
    DictParse fin, eng;
    GlossBuild build;
};

TEST_F(Merge, HeadwordsAreSortedUniqueAndAllHaveMeanings) {
    std::vector<std::string> words;
    for (const BuiltHeadword& hw : build.headwords) {
        words.push_back(hw.text);
        ASSERT_FALSE(hw.sections.empty()) << hw.text;
        for (const SectionInput& s : hw.sections) EXPECT_FALSE(s.meanings.empty()) << hw.text;
    }
    EXPECT_EQ(words, (std::vector<std::string>{"-ismi", "-kin", "Härkä", "aika", "ennen kaikkea", "härkä", "ismi",
                                               "karboksyyli", "kerma", "nutria", "rakennus", "talo", "veneen runko"}));
    EXPECT_EQ(build.from_fin_eng, 9u);
    EXPECT_EQ(build.from_eng_fin_only, 4u);
    EXPECT_EQ(build.enriched, 1u);
}

TEST_F(Merge, FinEngSectionsLeadAndInvertedMeaningsMergeWithoutDuplicates) {
    const BuiltHeadword* talo = find(build, "talo");
    ASSERT_TRUE(talo);
    ASSERT_EQ(talo->sections.size(), 2u);
    EXPECT_EQ(pos(talo->sections[0]), "noun");
    // "house" is already a fin-eng translation; the other English words add to it,
    // one line per English word with its glosses joined.
    EXPECT_EQ(talo->sections[0].meanings,
              (std::vector<std::string>{"house, home — yleensä asuinrakennus", "building [structure]",
                                        "dwelling [place to live • residence]"}));
    EXPECT_EQ(pos(talo->sections[1]), "verb");
    EXPECT_EQ(talo->sections[1].meanings, std::vector<std::string>{"dwelling"});

    const BuiltHeadword* aika = find(build, "aika");
    ASSERT_TRUE(aika);
    ASSERT_EQ(aika->sections.size(), 2u);
    EXPECT_EQ(pos(aika->sections[0]), "noun");  // table order, not the source's tag order
    EXPECT_EQ(aika->sections[0].meanings, (std::vector<std::string>{"time — ajan kulku", "tense"}));
    EXPECT_EQ(pos(aika->sections[1]), "adv");
}

TEST_F(Merge, MeaningLinesJoinDefinitionsAndKeepCaseVariantsApart) {
    const BuiltHeadword* name = find(build, "Härkä");
    const BuiltHeadword* ox = find(build, "härkä");
    ASSERT_TRUE(name && ox);
    EXPECT_EQ(name->sections[0].meanings,
              std::vector<std::string>{"Taurus — (tähtitiede) tähdistö • horoskooppimerkki"});
    EXPECT_EQ(ox->sections[0].meanings, std::vector<std::string>{"ox — nauta"});
    // A lone anchor stands for the headword; beside other words it is dropped.
    EXPECT_EQ(find(build, "kerma")->sections[0].meanings,
              (std::vector<std::string>{"cream — maidon rasva", "kerma — säteilyn suure"}));
    EXPECT_EQ(find(build, "nutria")->sections[0].meanings, std::vector<std::string>{"coypu — rämemajava"});
    // A gloss that only repeats the English word is left out.
    EXPECT_EQ(find(build, "karboksyyli")->sections[0].meanings, std::vector<std::string>{"carboxyl"});
    EXPECT_EQ(find(build, "ennen kaikkea")->sections[0].meanings, std::vector<std::string>{"above all"});
    EXPECT_EQ(pos(find(build, "ennen kaikkea")->sections[0]), "phrase");
}

TEST_F(Merge, SuffixEntriesGetTheirHyphenAndRepairedTranslations) {
    const BuiltHeadword* kin = find(build, "-kin");
    ASSERT_TRUE(kin);
    EXPECT_EQ(pos(kin->sections[0]), "suffix");
    EXPECT_EQ(kin->sections[0].meanings, std::vector<std::string>{"also, too — (liitepartikkeli) myös"});
    EXPECT_EQ(find(build, "-ismi")->sections[0].meanings, std::vector<std::string>{"-ism — aatteiden nimissä"});
    // The noun "ismi" stays its own headword.
    EXPECT_EQ(find(build, "ismi")->sections[0].meanings, std::vector<std::string>{"ism — aate"});
    // eng-fin suffix entries are damaged beyond repair and not inverted.
    EXPECT_FALSE(find(build, "tava"));
    EXPECT_FALSE(find(build, "astavalittu"));
}

TEST_F(Merge, DroppedMaterialIsCountedByReason) {
    EXPECT_EQ(build.dropped.at("fin-eng entry with unknown tag <mystery>"), 1u);
    EXPECT_EQ(build.dropped.at("eng-fin suffix entry (damaged upstream), not inverted"), 1u);
    EXPECT_EQ(build.dropped.at("inverted meaning already given by fin-eng"), 1u);
    EXPECT_EQ(build.dropped.at("eng-fin Finnish item not usable as a headword"), 1u);  // the lone "}}"
    EXPECT_EQ(build.cleaning.touched.at("damaged suffix translation repaired by hand"), 1u);
    EXPECT_EQ(build.cleaning.touched.at("bare wiki anchor dropped"), 2u);
    EXPECT_EQ(build.cleaning.touched.at("lone wiki anchor replaced by the headword"), 1u);
}

TEST(GlossBuild, SectionsAreCappedAt255Meanings) {
    DictParse fin, eng;
    std::vector<DictSense> senses;
    for (int i = 0; i < 300; ++i) senses.push_back({"word" + std::to_string(i), {}});
    fin.entries = {entry("paljon", "n", senses)};
    GlossBuild b = build_glosses(fin, eng);
    ASSERT_EQ(b.headwords.size(), 1u);
    EXPECT_EQ(b.headwords[0].sections[0].meanings.size(), 255u);
    EXPECT_EQ(b.dropped.at("meanings beyond 255 in one section"), 45u);
}

TEST_F(Merge, ImagesDecodeBackToTheBuild) {
    auto images = encode_gloss_images(build, 3);
    ASSERT_TRUE(images) << images.error().message;
    auto map = FstMap::open(images->fst);
    ASSERT_TRUE(map);
    EXPECT_EQ(map->key_count(), build.headwords.size());
    auto header = decode_glosses_header(images->bin);
    ASSERT_TRUE(header) << header.error().message;
    EXPECT_EQ(std::vector<std::string>(header->pos_names.begin(), header->pos_names.end()), gloss_pos_names());
    ASSERT_EQ(header->plain_size, images->plain_size);
    std::vector<std::uint8_t> payload(header->plain_size);
    ASSERT_EQ(ZSTD_decompress(payload.data(), payload.size(), header->payload.data(), header->payload.size()),
              payload.size());

    // Records back to back in key order, each at the offset its key maps to.
    std::size_t expected_offset = 0;
    auto stream = map->stream_all();
    std::size_t i = 0;
    while (auto item = stream.next()) {
        ASSERT_LT(i, build.headwords.size());
        const BuiltHeadword& hw = build.headwords[i++];
        EXPECT_EQ(item->key, hw.text);
        ASSERT_EQ(item->value, expected_offset) << hw.text;
        auto decoded = decode_entry(Bytes(payload).subspan(item->value), gloss_pos_names());
        ASSERT_TRUE(decoded) << hw.text;
        ASSERT_EQ(decoded->entry.sections.size(), hw.sections.size());
        for (std::size_t s = 0; s < hw.sections.size(); ++s) {
            EXPECT_EQ(decoded->entry.sections[s].pos, pos(hw.sections[s]));
            EXPECT_EQ(decoded->entry.sections[s].meanings, hw.sections[s].meanings);
        }
        expected_offset += decoded->consumed;
    }
    EXPECT_EQ(i, build.headwords.size());
    EXPECT_EQ(expected_offset, payload.size());
}

}  // namespace
}  // namespace orvello
