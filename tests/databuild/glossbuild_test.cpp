/*
 * Runs build_glosses on small hand-written dictionaries and checks the headwords, sections and
 * meaning lines that come out, along with the counters for what was dropped, repaired or split.
 * Finnish–English entries give a headword its own lines; English–Finnish entries are inverted, so
 * their Finnish translations become headwords or add lines to existing ones. The morphology is a
 * table handed to classes(), which makes a word's class an input of the test. Tests share the
 * dictionaries of the Merge fixture or set up their own for a single rule. The last test encodes
 * the fixture's build and reads it back.
 */
#include <gtest/gtest.h>

#include <map>

#include "core/glossblocks.hpp"
#include "databuild/glossbuild.hpp"
#include "format/fst.hpp"
#include "format/glosses.hpp"

namespace orvello {
namespace {

// A sense is written as a translation line followed by its list of glosses; comma-separated
// translations sit inside the one string. Fin-eng entries have a Finnish headword and Finnish
// glosses, eng-fin entries an English headword and English glosses.
DictEntry entry(std::string headword, std::string tag, std::vector<DictSense> senses) {
    return {std::move(headword), std::move(tag), std::move(senses)};
}

// The pointer leads into b.headwords, so it holds only while b lives unchanged. The text is
// compared exactly: Härkä and härkä are different words, and a suffix needs its hyphen.
const BuiltHeadword* find(const GlossBuild& b, std::string_view word) {
    for (const BuiltHeadword& hw : b.headwords)
        if (hw.text == word) return &hw;
    return nullptr;
}

std::string pos(const SectionInput& s) { return gloss_pos_names()[s.pos_idx]; }

// The morphology as far as the tests need it: words and their classes.
ClassifyWords classes(std::map<std::string, WordClasses> known) {
    // The map moves into the lambda, which outlives this call. The answer holds one WordClasses
    // per word, in the order asked, so the two lists can be paired by index.
    return [known = std::move(known)](const std::vector<std::string>& words) {
        std::vector<WordClasses> out;
        for (const std::string& w : words) {
            auto it = known.find(w);
            // An unknown word still takes its place in the answer, with no classes; leaving it out
            // would shift the classes of the words after it.
            out.push_back(it == known.end() ? WordClasses{} : it->second);
        }
        return out;
    };
}

// An empty result means either no such headword or no such section, so comparing with a non-empty
// list checks both at once. An empty section name picks the unnamed section.
std::vector<std::string> meanings_of(const GlossBuild& b, std::string_view word, std::string_view section) {
    for (const BuiltHeadword& hw : b.headwords)
        if (hw.text == word)
            for (const SectionInput& s : hw.sections)
                if (gloss_pos_names()[s.pos_idx] == section) return s.meanings;
    return {};
}

// pos_idx is a position in this table and sections are ordered by it, so moving a name changes
// both what a built section is called and where it stands in its entry.
TEST(GlossPosNames, TableOrderEndingInTheUnnamedSection) {
    const auto& names = gloss_pos_names();
    ASSERT_EQ(names.size(), 25u);
    EXPECT_EQ(names.front(), "noun");
    EXPECT_EQ(names[6], "phrase");
    EXPECT_EQ(names[23], "devlog");
    EXPECT_EQ(names.back(), "");
    const std::pair<std::string_view, std::string_view> tags[] = {
        {"n", "noun"},       {"pn", "name"},     {"", "phrase"},
        {"idiom", "phrase"}, {"article", "det"}, {"abbreviation", "abbrev"},
    };
    for (auto [tag, name] : tags) EXPECT_EQ(names[*section_for_tag(tag)], name) << tag;
    // A section name is not automatically a tag: the verb section is reached through the tag v.
    EXPECT_FALSE(section_for_tag("verb"));
}

// The build is made afresh for each test, but the expected totals cover the whole fixture: one
// more entry here can change the headword list and several counters at once.
class Merge : public ::testing::Test {
protected:
    void SetUp() override {
        // Some words appear in two roles to show how these are kept apart: aika has two sections
        // under one headword, Härkä and härkä are two headwords, and ismi is both a suffix and a
        // noun.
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
        // house and building share one translation line, so the same pair of English words can be
        // followed into talo, which fin-eng has, and into rakennus, which it lacks.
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
        // rakennus gets its noun section from this answer. talo needs none, because its class
        // comes from its own fin-eng entry.
        build = build_glosses(fin, eng, classes({{"rakennus", {{"noun"}, false}}}));
    }
    DictParse fin, eng;
    GlossBuild build;
};

TEST_F(Merge, HeadwordsAreSortedUniqueAndAllHaveMeanings) {
    std::vector<std::string> words;
    for (const BuiltHeadword& hw : build.headwords) {
        words.push_back(hw.text);
        // Other tests of the fixture read sections[0] straight away and so depend on each headword
        // having a section.
        ASSERT_FALSE(hw.sections.empty()) << hw.text;
        for (const SectionInput& s : hw.sections) EXPECT_FALSE(s.meanings.empty()) << hw.text;
    }
    // The order is by bytes, not by the Finnish alphabet: the hyphen (0x2D) sorts before capitals
    // and capitals before small letters, so the suffixes lead and Härkä comes before aika. The
    // image test at the end walks the encoded keys in step with this list.
    EXPECT_EQ(words, (std::vector<std::string>{"-ismi", "-kin", "Härkä", "aika", "ennen kaikkea", "härkä", "ismi",
                                               "karboksyyli", "kerma", "nutria", "rakennus", "talo", "veneen runko"}));
    // 9 + 4 = 13, the length of the list above. outo is missing because of its tag, and the four
    // words that only eng-fin gives are ennen kaikkea, karboksyyli, rakennus and veneen runko.
    EXPECT_EQ(build.from_fin_eng, 9u);
    EXPECT_EQ(build.from_eng_fin_only, 4u);
    // talo is the one fin-eng headword that gains lines, from building and dwelling.
    EXPECT_EQ(build.enriched, 1u);
}

TEST_F(Merge, FinEngSectionsLeadAndInvertedMeaningsMergeWithoutDuplicates) {
    const BuiltHeadword* talo = find(build, "talo");
    ASSERT_TRUE(talo);
    // "house" is already a fin-eng translation; the other English words add to
    // it, one line per English word with the glosses of all its senses (of
    // any English part of speech) joined, in the Finnish word's own section.
    ASSERT_EQ(talo->sections.size(), 1u);
    EXPECT_EQ(pos(talo->sections[0]), "noun");
    // Punctuation tells the two sources apart: a fin-eng line puts its Finnish definitions after a
    // dash, an inverted line puts its English glosses in brackets. A bullet joins several of them
    // in both. The verb entry of dwelling has no gloss and therefore adds nothing to the line.
    EXPECT_EQ(talo->sections[0].meanings,
              (std::vector<std::string>{"house, home — yleensä asuinrakennus", "building [structure]",
                                        "dwelling [place to live • residence]"}));
    // house is kept here although talo drops it: the check against existing translations goes by
    // Finnish word, and fin-eng has no entry for rakennus.
    EXPECT_EQ(meanings_of(build, "rakennus", "noun"),
              (std::vector<std::string>{"house [abode]", "building [structure]"}));

    const BuiltHeadword* aika = find(build, "aika");
    ASSERT_TRUE(aika);
    ASSERT_EQ(aika->sections.size(), 2u);
    EXPECT_EQ(pos(aika->sections[0]), "noun");  // table order, not the source's tag order
    // tense has no definition, so its line is the bare translation without a dash.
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
    // The anchor is recognised with a small letter as well as with the capital that kerma's has.
    EXPECT_EQ(find(build, "nutria")->sections[0].meanings, std::vector<std::string>{"coypu — rämemajava"});
    // A gloss that only repeats the English word is left out.
    EXPECT_EQ(find(build, "karboksyyli")->sections[0].meanings, std::vector<std::string>{"carboxyl"});
    EXPECT_EQ(find(build, "ennen kaikkea")->sections[0].meanings, std::vector<std::string>{"above all"});
    // The class comes from the empty tag of above all, which stands for phrase; the morphology
    // gives no class for these words.
    EXPECT_EQ(pos(find(build, "ennen kaikkea")->sections[0]), "phrase");
}

TEST_F(Merge, SuffixEntriesGetTheirHyphenAndRepairedTranslations) {
    const BuiltHeadword* kin = find(build, "-kin");
    ASSERT_TRUE(kin);
    EXPECT_EQ(pos(kin->sections[0]), "suffix");
    // The source has "lso, oo", with the first letter of each translation lost. The repair touches
    // the translations only, and the Finnish definition passes through unchanged.
    EXPECT_EQ(kin->sections[0].meanings, std::vector<std::string>{"also, too — (liitepartikkeli) myös"});
    // Here the English side takes a hyphen as well, while the translations of -kin stay plain
    // words.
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
    // This is the pair talo ← house. It is counted twice, here among the totals of the build and
    // in the next check under the inversion's own reason.
    EXPECT_EQ(build.dropped.at("inverted meaning already given by fin-eng"), 1u);
    EXPECT_EQ(build.inversion.dropped.at("already a translation in the Finnish–English dictionary"), 1u);
    // A sample reads as the reason, the Finnish item, an arrow and the English headword. Both the
    // wording and the order of the samples are compared, so a reworded reason has to be changed
    // here too.
    EXPECT_EQ(
        build.inversion.dropped_sample,
        (std::vector<std::string>{"Finnish item not usable as a headword (grammar note, lost words, markup): }} ← boat",
                                  "already a translation in the Finnish–English dictionary: talo ← house"}));
    EXPECT_EQ(build.dropped.at("eng-fin Finnish item not usable as a headword"), 1u);  // the lone "}}"
    // The one repair is that of kin; the hyphen set before ism is not counted as one.
    EXPECT_EQ(build.cleaning.touched.at("damaged suffix translation repaired by hand"), 1u);
    // Both anchors of the fixture count here. The one of kerma counts again in the next check,
    // because dropping it leaves its sense without a translation.
    EXPECT_EQ(build.cleaning.touched.at("bare wiki anchor dropped"), 2u);
    EXPECT_EQ(build.cleaning.touched.at("lone wiki anchor replaced by the headword"), 1u);
}

TEST(GlossBuild, SectionsAreCappedAt255Meanings) {
    DictParse fin, eng;
    std::vector<DictSense> senses;
    // The number makes each translation different, so none of the 300 can be lost as a duplicate
    // before the cap applies.
    for (int i = 0; i < 300; ++i) senses.push_back({"word" + std::to_string(i), {}});
    fin.entries = {entry("paljon", "n", senses)};
    GlossBuild b = build_glosses(fin, eng, classes({}));
    ASSERT_EQ(b.headwords.size(), 1u);
    EXPECT_EQ(b.headwords[0].sections[0].meanings.size(), 255u);
    // 300 - 255 = 45: the counter goes up by one for each meaning cut, not once for the section.
    EXPECT_EQ(b.dropped.at("meanings beyond 255 in one section"), 45u);
}

// Shows where an inverted sense gets its section: from the fin-eng entry of the Finnish word if
// there is one, otherwise from the morphology, and otherwise the unnamed section, except for
// sayings.
TEST(Inversion, SensesTakeTheFinnishWordsPartOfSpeech) {
    DictParse fin, eng;
    fin.entries = {
        entry("tämä", "pronoun", {{"this", {"viittaa johonkin lähellä olevaan"}}}),
        entry("ei", "interjection", {{"no", {"kielteinen vastaus"}}}),
        entry("ei", "v", {{"not", {"kieltoverbi"}}}),
    };
    eng.entries = {
        entry("these", "determiner", {{"nämä", {}}}),
        entry("this one", "determiner", {{"tämä", {}}}),
        entry("fail", "v", {{"ei, epäonnistua", {"to not succeed"}}}),
        entry("nope", "adv", {{"ei", {}}}),
        entry("Finn", "n", {{"suomalainen", {"a person from Finland"}}}),
        entry("Finnish", "adj", {{"suomalainen", {"of Finland"}}}),
        entry("Aachen", "pn", {{"Aachen", {}}}),
        entry("make do", "v", {{"tulla toimeen", {}}}),
        entry("easy come, easy go", "proverb", {{"mikä laulaen tulee, se viheltäen menee", {}}}),
    };
    const GlossBuild b = build_glosses(fin, eng,
                                       classes({{"nämä", {{"pron"}, false}},
                                                {"suomalainen", {{"noun", "adj"}, false}},
                                                {"epäonnistua", {{"verb"}, true}}}));
    using M = std::vector<std::string>;
    // fin-eng's class, after its own senses; the English tag only picks among the word's classes
    EXPECT_EQ(meanings_of(b, "tämä", "pron"), (M{"this — viittaa johonkin lähellä olevaan", "this one"}));
    // "nope" (adv) matches neither of ei's classes: the first of them
    EXPECT_EQ(meanings_of(b, "ei", "verb"), (M{"not — kieltoverbi", "fail [to not succeed]", "nope"}));
    // nope is not here although the fixture lists ei as an interjection first, so the first class
    // is not that of the first source entry. fail went to the verb section by its own tag, which
    // is one of the classes of ei.
    EXPECT_EQ(meanings_of(b, "ei", "intj"), (M{"no — kielteinen vastaus"}));
    // The table does have a det section, and the tags of these and this one would fill it if
    // English classes were copied over. Both Finnish words are pronouns.
    for (const BuiltHeadword& hw : b.headwords)
        for (const SectionInput& s : hw.sections) EXPECT_NE(pos(s), "det") << hw.text;
    // The inverted senses joined the two existing sections; nope did not open an unnamed third
    // one.
    EXPECT_EQ(find(b, "ei")->sections.size(), 2u);
    // else the morphology's
    EXPECT_EQ(meanings_of(b, "nämä", "pron"), (M{"these"}));
    // With two classes to choose from, the English tag decides: Finn is a noun and lands here,
    // Finnish is an adjective and goes to the other section.
    EXPECT_EQ(meanings_of(b, "suomalainen", "noun"), (M{"Finn [a person from Finland]"}));
    EXPECT_EQ(meanings_of(b, "suomalainen", "adj"), (M{"Finnish [of Finland]"}));
    EXPECT_EQ(meanings_of(b, "epäonnistua", "verb"), (M{"fail [to not succeed]"}));
    // else none, but a saying is one in both languages
    EXPECT_EQ(meanings_of(b, "Aachen", ""), (M{"Aachen"}));
    // The verb tag of make do is not passed on, since nothing says that the Finnish phrase is a
    // verb.
    EXPECT_EQ(meanings_of(b, "tulla toimeen", ""), (M{"make do"}));
    // Both sides hold a comma. The Finnish saying stays one headword instead of being split at it,
    // and the English one is set in curly quotes, which mark it as one item where commas otherwise
    // separate translations.
    EXPECT_EQ(meanings_of(b, "mikä laulaen tulee, se viheltäen menee", "proverb"), (M{"“easy come, easy go”"}));
}

// Not every mismatch falls back to the word's first class, as nope does with ei. For a determiner
// the adjective is the nearest class, so it wins here although the verb stands first in the list.
TEST(Inversion, AnEnglishClassFinnishLacksTakesTheNearestClassTheWordHas) {
    DictParse fin, eng;
    eng.entries = {entry("least", "determiner", {{"pienin", {"the smallest amount of"}}})};
    // the transducer reads pienin as a verb form before the superlative
    const GlossBuild b = build_glosses(fin, eng, classes({{"pienin", {{"verb", "adj"}, true}}}));
    EXPECT_EQ(meanings_of(b, "pienin", "adj"), (std::vector<std::string>{"least [the smallest amount of]"}));
}

TEST(Inversion, SensesNotToBeTrustedAreDroppedByReason) {
    std::string common;  // talo begins a hundred words of the definitions
    // 50 rounds of two words make the hundred. They become the definition of talo itself, so no
    // other entry has to be padded.
    for (int i = 0; i < 50; ++i) common += "talo talon ";
    DictParse fin, eng;
    fin.entries = {
        entry("päivä", "n", {{"day", {"valoisa aika"}}}), entry("koira", "n", {{"dog", {"kotieläin"}}}),
        entry("talo", "n", {{"house", {common}}}),        entry("paikka", "n", {{"place", {"kohta"}}}),
        entry("huone", "n", {{"room", {"talon osa"}}}),
    };
    eng.entries = {
        entry("Anzac Day", "pn", {{"päivä", {"public holiday"}}}),
        entry("Monday", "n", {{"maanantai", {}}}),
        entry("dog meat", "n", {{"koira, koiran liha", {"dog eaten as meat"}}}),
        entry("dog paddle", "n", {{"koira, koiranuinti", {}}}),
        entry("siheyuan", "n", {{"talo", {"traditional Chinese residence"}}}),
        entry("place", "n", {{"talo, paikka", {}}}),
        entry("abode", "n", {{"huone", {}}}),
    };
    const GlossBuild b = build_glosses(fin, eng, classes({}));
    using M = std::vector<std::string>;
    EXPECT_EQ(meanings_of(b, "päivä", "noun"), (M{"day — valoisa aika"}));  // Day is all päivä gives of the name
    EXPECT_EQ(meanings_of(b, "maanantai", ""), (M{"Monday"}));              // a word fin-eng lacks keeps its name
    // koiran liha, a phrase of two words, displaces koira under dog meat. koiranuinti is a single
    // word and does not, so dog paddle stays.
    EXPECT_EQ(meanings_of(b, "koira", "noun"), (M{"dog — kotieläin", "dog paddle"}));
    EXPECT_EQ(meanings_of(b, "koiran liha", ""), (M{"dog meat [dog eaten as meat]"}));
    // place survives because fin-eng uses it, as the translation of paikka, while siheyuan appears
    // nowhere in fin-eng. The substr cuts the last space of common, which the built line does not
    // keep.
    EXPECT_EQ(meanings_of(b, "talo", "noun"), (M{"house — " + common.substr(0, common.size() - 1), "place"}));
    // abode is as absent from fin-eng as siheyuan is; what saves it is the Finnish word, which is
    // not among the commonest.
    EXPECT_EQ(meanings_of(b, "huone", "noun"), (M{"room — talon osa", "abode"}));  // huone is no common word
    // The keys are looked up in full, with the example in parentheses, and at() throws if one is
    // missing, so a change of wording shows up as a failure here.
    const auto& dropped = b.inversion.dropped;
    EXPECT_EQ(dropped.at("English headword a name that fin-eng's translation of the word is only part of (päivä ← "
                         "Anzac Day)"),
              1u);
    EXPECT_EQ(dropped.at("the English phrase's entry gives a longer item that holds the word (dog meat: koiran liha)"),
              1u);
    EXPECT_EQ(
        dropped.at("English headword fin-eng never uses, for one of the commonest Finnish words (talo ← siheyuan)"),
        1u);
}

TEST(Inversion, FinnishPhrasesStayWholeAcrossTheirCommas) {
    DictParse fin, eng;
    // One line can hold commas of both kinds: "ne, joilla on, rikkaat" gives a phrase and a word,
    // and "kun, sen jälkeen, kun" gives kun and "sen jälkeen, kun". Plain question words such as
    // "mikä, mitä" are an ordinary list.
    eng.entries = {
        entry("I'm rubber, you're glue", "phraseologicalUnit", {{"se, joka haukkuu, on itse", {}}}),
        entry("what doesn't kill you makes you stronger", "proverb", {{"se, mikä ei tapa, vahvistaa", {}}}),
        entry("haves", "n", {{"ne, joilla on, rikkaat", {"the wealthy"}}}),
        entry("sacrament of reconciliation", "n", {{"mennä niin pitkälle, että", {}}}),
        entry("unlovableness", "n", {{"se, ettei }} voi rakastaa", {}}}),
        entry("after", "conjunction", {{"kun, sen jälkeen, kun", {}}}),
        entry("fartee", "n", {{"henkilö, jota päin on pierty, henkilö, jota päin pierrään", {}}}),
        entry("daily", "adv", {{"päivittäin, joka päivä", {}}}),
        entry("what", "pronoun", {{"mikä, mitä", {}}}),
        entry("when", "adv", {{"milloin, koska", {}}}),
    };
    // Only two words that follow joka are known here: haukkuu has no class but its second field
    // set, päivä is a noun. The expected list keeps joka haukkuu inside its phrase and makes joka
    // päivä an item of its own.
    const GlossBuild b = build_glosses(fin, eng, classes({{"haukkuu", {{}, true}}, {"päivä", {{"noun"}, false}}}));
    std::vector<std::string> words;
    for (const BuiltHeadword& hw : b.headwords) words.push_back(hw.text);
    EXPECT_EQ(words, (std::vector<std::string>{
                         "henkilö, jota päin on pierty", "henkilö, jota päin pierrään", "joka päivä", "koska", "kun",
                         "mennä niin pitkälle, että", "mikä", "milloin", "mitä", "ne, joilla on", "päivittäin",
                         "rikkaat", "se, joka haukkuu, on itse", "se, mikä ei tapa, vahvistaa", "sen jälkeen, kun"}))
        << "no word of a phrase gets the phrase's English headword";
    // Seven entries contain such a phrase and fartee has two, which makes eight. The seven are
    // those of rubber, kill, haves, sacrament, unlovableness, after and fartee.
    EXPECT_EQ(b.inversion.phrases_kept_whole, 8u);  // the one with lost words among them
    EXPECT_EQ(b.inversion.dropped.at("Finnish item not usable as a headword (grammar note, lost words, markup)"), 1u);
}

TEST(Inversion, OwnSensesFirstThenFirstTranslationsAtMostTwelve) {
    DictParse fin, eng;
    fin.entries = {entry("laskea", "v", {{"count", {"laskea lukumäärä"}}, {"lower", {}}})};
    for (int i = 0; i < 14; ++i) {
        // every fourth English headword has laskea as its first translation
        std::string line = i % 4 == 0 ? "laskea, arvioida" : "arvioida, laskea";
        // Counting from 10 gives all the names two digits, so their alphabetical order is also the
        // order of i.
        eng.entries.push_back(entry("reckon" + std::to_string(10 + i), "v", {{line, {}}}));
    }
    const GlossBuild b = build_glosses(fin, eng, classes({}));
    const std::vector<std::string> m = meanings_of(b, "laskea", "verb");
    EXPECT_EQ(m, (std::vector<std::string>{"count — laskea lukumäärä", "lower", "reckon10", "reckon14", "reckon18",
                                           "reckon22", "reckon11", "reckon12", "reckon13", "reckon15", "reckon16",
                                           "reckon17", "reckon19", "reckon20"}));
    EXPECT_EQ(b.inversion.entries_cut, 2u);  // arvioida too
    // laskea has 4 first translations and 10 others, so 8 of the others fit and reckon21 and
    // reckon23 go. arvioida has 10 and 4 and loses two as well: 2 + 2 = 4. The two senses from
    // fin-eng do not count towards the twelve, which is why the list above has 14 lines.
    EXPECT_EQ(b.inversion.dropped.at("beyond 12 inverted senses in one entry"), 4u);
    EXPECT_EQ(meanings_of(b, "arvioida", "").size(), 12u);
}

// An English headword that names the word first in any of its senses leads,
// whichever sense comes first; the cap drops from the end of the others.
TEST(Inversion, AFirstTranslationInAnySenseLeadsAndSurvivesTheCap) {
    DictParse fin, eng;
    for (int i = 0; i < 12; ++i)
        eng.entries.push_back(entry("hollow" + std::to_string(10 + i), "n", {{"kuoppa, kolo", {}}}));
    // nook comes last both in the input and in the alphabet, so only its first translation can
    // bring it to the front. Its second sense, where kolo stands second, must not push it back.
    eng.entries.push_back(entry("nook", "n", {{"kolo", {}}, {"soppi, kolo", {}}}));
    const GlossBuild b = build_glosses(fin, eng, classes({}));
    const std::vector<std::string> m = meanings_of(b, "kolo", "");
    ASSERT_EQ(m.size(), 12u);
    EXPECT_EQ(m.front(), "nook");
    // Thirteen English words give kolo. After nook there is room for eleven of the twelve others,
    // hollow10 to hollow20, and hollow21 is cut.
    EXPECT_EQ(m.back(), "hollow20");
    EXPECT_EQ(meanings_of(b, "soppi", "").size(), 1u);
    EXPECT_EQ(meanings_of(b, "kuoppa", "").size(), 12u);
    EXPECT_EQ(b.inversion.entries_cut, 1u);  // kuoppa has twelve: none cut
}

// A gloss that only repeats its English headword, in whatever case, says nothing.
TEST(Inversion, AGlossRepeatingItsHeadwordInAnyCaseIsDropped) {
    DictParse fin, eng;
    eng.entries = {
        entry("heat lightning", "n", {{"kalevantuli", {"Heat lightning"}}}),
        entry("carboxyl", "n", {{"karboksyyli", {"CARBOXYL", "a functional group"}}}),
    };
    const GlossBuild b = build_glosses(fin, eng, classes({}));
    EXPECT_EQ(meanings_of(b, "kalevantuli", ""), (std::vector<std::string>{"heat lightning"}));
    // Glosses are compared one by one: CARBOXYL goes and the other stays. When none is left, as
    // with heat lightning above, the brackets go too.
    EXPECT_EQ(meanings_of(b, "karboksyyli", ""), (std::vector<std::string>{"carboxyl [a functional group]"}));
}

TEST(Inversion, TheCapKeepsTheSensesThatNameTheWordEarliestInTheirEnglishEntry) {
    DictParse fin, eng;
    // Twelve English verbs give kumota first, "undo" last of all in the
    // alphabet; "cancel" gives it first only in its second sense, so it
    // comes later in that entry than in any of the others.
    eng.entries = {entry("cancel", "v", {{"peruuttaa", {}}, {"kumota, mitätöidä", {}}}),
                   entry("lift", "v", {{"nostaa", {}}, {"kohottaa", {}}, {"kumota", {}}})};
    for (const char* english : {"abrogate", "debunk", "defeat", "disprove", "negate", "overrule", "overturn", "quash",
                                "repeal", "rescind", "subvert"})
        eng.entries.push_back(entry(english, "v", {{"kumota", {}}}));
    eng.entries.push_back(entry("undo", "v", {{"kumota", {"to reverse"}}, {"avata", {}}}));
    const GlossBuild b = build_glosses(fin, eng, classes({{"kumota", {{"verb"}, {}}}}));
    const std::vector<std::string> m = meanings_of(b, "kumota", "verb");
    // kumota has 14 candidates: the eleven of the loop, undo, cancel and lift. All of them name it
    // first in some sense, so that rule alone cannot choose, and the place of the sense within its
    // English entry decides.
    ASSERT_EQ(m.size(), 12u);
    EXPECT_EQ(m.back(), "undo [to reverse]");
    // A cut by alphabet would have kept cancel and lift and lost subvert and undo instead.
    EXPECT_EQ(std::count(m.begin(), m.end(), "cancel"), 0);
    EXPECT_EQ(std::count(m.begin(), m.end(), "lift"), 0);
    EXPECT_EQ(b.inversion.dropped.at("beyond 12 inverted senses in one entry"), 2u);
}

// An item is split when each of its words is an eng-fin headword that leads back to the same
// Finnish word, the item stands in a comma list, and eng-fin's glosses do not use the words
// together. Each entry but valita breaks one of these conditions.
TEST(Inversion, RunTogetherTranslationsSplitOnlyWhereEngFinVouchesForEachWord) {
    DictParse fin, eng;
    fin.entries = {
        entry("valita", "v", {{"choose, select elect", {"ottaa jokin vaihtoehdoista"}}}),
        entry("puhelu", "n", {{"call, phone call", {}}}),
        entry("metro", "n", {{"metro, subway train", {}}}),
        entry("asunto", "n", {{"home, dwelling unit", {}}}),
        entry("yksin", "adv", {{"alone by", {}}}),  // no list: nothing lost a comma
    };
    eng.entries = {
        entry("select", "v", {{"valita", {}}}),
        entry("elect", "v", {{"valita", {}}}),
        entry("phone", "n", {{"puhelin", {}}}),
        entry("call", "n", {{"puhelu", {}}}),
        entry("subway", "n", {{"metro", {}}}),
        entry("train", "n", {{"juna", {}}}),
        entry("dwelling", "n", {{"asunto", {"a dwelling unit"}}}),
        entry("unit", "n", {{"asunto", {}}}),
        entry("alone", "adv", {{"yksin", {}}}),
        entry("by", "adv", {{"yksin", {}}}),
    };
    const GlossBuild b = build_glosses(fin, eng, classes({}));
    EXPECT_EQ(meanings_of(b, "valita", "verb").front(), "choose, select, elect — ottaa jokin vaihtoehdoista");
    // call leads back to puhelu, but phone leads to puhelin, so the item stays whole.
    EXPECT_EQ(meanings_of(b, "puhelu", "noun").front(), "call, phone call");
    // The same rule with the other word failing: subway leads to metro, train to juna.
    EXPECT_EQ(meanings_of(b, "metro", "noun").front(), "metro, subway train");
    EXPECT_EQ(meanings_of(b, "asunto", "noun").front(), "home, dwelling unit");  // eng-fin's glosses use the phrase
    // Both alone and by lead back to yksin, so the missing comma is all that prevents a split.
    EXPECT_EQ(meanings_of(b, "yksin", "adv").front(), "alone by");
    EXPECT_EQ(b.items_split, 1u);
}

// Checks the encoded images against the build they came from. The map gives an offset for each
// key, and the record found there must decode to the same sections and meanings.
TEST_F(Merge, ImagesDecodeBackToTheBuild) {
    auto images = encode_gloss_images(build, 3);
    ASSERT_TRUE(images) << images.error().message;
    auto map = FstMap::open(images->fst);
    ASSERT_TRUE(map);
    EXPECT_EQ(map->key_count(), build.headwords.size());
    auto header = decode_glosses_header(images->bin);
    ASSERT_TRUE(header) << header.error().message;
    // A decoded section gets its name from a table like this one, so the names stored in the
    // header must match in order as well as in content.
    EXPECT_EQ(std::vector<std::string>(header->pos_names.begin(), header->pos_names.end()), gloss_pos_names());
    ASSERT_EQ(header->plain_size, images->plain_size);
    auto blocks = read_all_gloss_blocks(*header);
    ASSERT_TRUE(blocks) << blocks.error().message;
    const std::vector<std::uint8_t>& payload = *blocks;

    // Records back to back in key order, each at the offset its key maps to.
    std::size_t expected_offset = 0;
    auto stream = map->stream_all();
    std::size_t i = 0;
    while (auto item = stream.next()) {
        // Stops before the index runs past the build if the map yields more keys than there are
        // headwords.
        ASSERT_LT(i, build.headwords.size());
        const BuiltHeadword& hw = build.headwords[i++];
        EXPECT_EQ(item->key, hw.text);
        ASSERT_EQ(item->value, expected_offset) << hw.text;
        // The subspan has no end, since the map stores only where a record starts; the decoder
        // reports the length itself in consumed.
        auto decoded = decode_entry(Bytes(payload).subspan(item->value), gloss_pos_names());
        ASSERT_TRUE(decoded) << hw.text;
        ASSERT_EQ(decoded->entry.sections.size(), hw.sections.size());
        for (std::size_t s = 0; s < hw.sections.size(); ++s) {
            EXPECT_EQ(decoded->entry.sections[s].pos, pos(hw.sections[s]));
            EXPECT_EQ(decoded->entry.sections[s].meanings, hw.sections[s].meanings);
        }
        expected_offset += decoded->consumed;
    }
    // If the map yielded too few keys, the loop would simply end early without a failure. This
    // check and the next one make sure that no headword is left out and no bytes follow the last
    // record.
    EXPECT_EQ(i, build.headwords.size());
    EXPECT_EQ(expected_offset, payload.size());
}

}  // namespace
}  // namespace orvello
