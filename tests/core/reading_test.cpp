/*
 * Checks how a word analysis is put into words, in a long form for entries and a short one for
 * inflection rows. Small builders make the analyses, and a table pairs each with the text expected
 * from describe() and the abbreviation expected from abbreviate(). A further test cuts the marked
 * words back out of the long text. The last two cover row_reading(), which picks from a form's
 * analyses those that belong to a row's base word and joins their abbreviations.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/reading.hpp"
#include "screen/rowreading.hpp"

namespace orvello {
namespace {

// Fields not set here keep their defaults, so a table row states any further feature through
// with(). Adjectives and participles start here too and then replace the word class.
WordAnalysis noun(std::string base, Case c, Number n) {
    WordAnalysis a;
    a.base = std::move(base);
    a.word_class = WordClass::Noun;
    a.grammatical_case = c;
    a.number = n;
    return a;
}

// The voice is set to active, which the expected texts leave unsaid; passive rows must override
// it. Person and Number are None for forms without an ending of their own, such as sanottiin.
WordAnalysis verb(std::string base, Mood m, Tense t, Person p, Number n) {
    WordAnalysis a;
    a.base = std::move(base);
    a.word_class = WordClass::Verb;
    a.mood = m;
    a.tense = t;
    a.person = p;
    a.number = n;
    a.voice = Voice::Active;
    return a;
}

// Takes the analysis by value and returns the changed copy, so a table row can adjust a builder's
// result inside one expression.
template <class F>
WordAnalysis with(WordAnalysis a, F change) {
    change(a);
    return a;
}

// The trailing underscore keeps the name apart from the Case enum, which the rows use for
// grammatical cases. The last field has a default, so rows that leave it out pass an empty verb to
// describe().
struct Case_ {
    std::string surface;
    WordAnalysis analysis;
    std::string text;
    std::string abbreviation;
    std::string verb = {};  // a participle's verb, when known
};

TEST(Reading, TagSetsAreWordedAsFormOfGlosses) {
    const std::vector<Case_> cases = {
        {"talossa", noun("talo", Case::Inessive, Number::Singular), "inessive singular of talo", "iness. sg."},
        {"talojemme",
         with(noun("talo", Case::Genitive, Number::Plural), [](auto& a) { a.possessive = Possessive::FirstPlural; }),
         "genitive plural of talo, with the possessive suffix of the first person plural", "gen. pl. 1pl. poss."},
        {"menin", verb("mennä", Mood::Indicative, Tense::Past, Person::First, Number::Singular),
         "first-person singular past indicative of mennä", "1sg. past"},
        {"on", verb("olla", Mood::Indicative, Tense::Present, Person::Third, Number::Singular),
         "third-person singular present indicative of olla", "3sg. pres."},
        {"juoksisinko",
         with(verb("juosta", Mood::Conditional, Tense::Present, Person::First, Number::Singular),
              [](auto& a) { a.clitics = CliticKo; }),
         "conditional first-person singular of juosta, with the question particle -ko", "cond. 1sg. -ko"},
        // the particles follow the word's vowels
        {"menisinköhän",
         with(verb("mennä", Mood::Conditional, Tense::Present, Person::First, Number::Singular),
              [](auto& a) { a.clitics = CliticKo | CliticHan; }),
         "conditional first-person singular of mennä, with the question particle -kö and the emphatic particle -hän",
         "cond. 1sg. -kö -hän"},
        {"mene", verb("mennä", Mood::Imperative, Tense::Present, Person::Second, Number::Singular),
         "imperative second-person singular of mennä", "imp. 2sg."},
        {"sanottiin",
         with(verb("sanoa", Mood::Indicative, Tense::Past, Person::None, Number::None),
              [](auto& a) { a.voice = Voice::Passive; }),
         "past passive indicative of sanoa", "pass. past"},
        {"sanottaisiin",
         with(verb("sanoa", Mood::Conditional, Tense::Present, Person::None, Number::None),
              [](auto& a) { a.voice = Voice::Passive; }),
         "conditional passive of sanoa", "cond. pass."},
        {"mene",
         with(verb("mennä", Mood::Indicative, Tense::Present, Person::None, Number::None),
              [](auto& a) { a.negative = Negative::Connegative; }),
         "present indicative connegative of mennä", "conneg."},
        {"aateloitavimmilla",
         with(noun("aateloitava", Case::Adessive, Number::Plural),
              [](auto& a) {
                  // With the verb known, the text names aateloida instead of the base aateloitava,
                  // and the order is participle, comparison, then case and number. The
                  // abbreviation keeps that order but names no word.
                  a.word_class = WordClass::Adjective;
                  a.participle = Participle::PresentPassive;
                  a.comparison = Comparison::Superlative;
              }),
         "present passive participle of aateloida, superlative, adessive plural",
         "pres. pass. ptcp. superl. adess. pl.", "aateloida"},
        // without its verb, a participle is named as a word of its own
        {"määritelty",
         with(noun("määritelty", Case::Nominative, Number::Singular),
              [](auto& a) {
                  // Here the long text starts with case and number and puts the participle last,
                  // while the abbreviation still starts with the participle.
                  a.word_class = WordClass::Adjective;
                  a.participle = Participle::PastPassive;
              }),
         "nominative singular of määritelty, a past passive participle", "past pass. ptcp. nom. sg."},
        // the article as it is said
        {"kirjoittama",
         with(noun("kirjoittama", Case::Nominative, Number::Singular),
              [](auto& a) {
                  a.word_class = WordClass::Adjective;
                  a.participle = Participle::Agent;
              }),
         "nominative singular of kirjoittama, an agent participle", "agent ptcp. nom. sg."},
        {"isommassa",
         with(noun("iso", Case::Inessive, Number::Singular),
              [](auto& a) {
                  // A comparison leads the text and pushes case and number behind the base word,
                  // unlike the plain "inessive singular of iso" of the positive.
                  a.word_class = WordClass::Adjective;
                  a.comparison = Comparison::Comparative;
              }),
         "comparative of iso, inessive singular", "comp. iness. sg."},
        // the positive goes without saying
        {"isossa",
         with(noun("iso", Case::Inessive, Number::Singular), [](auto& a) { a.comparison = Comparison::Positive; }),
         "inessive singular of iso", "iness. sg."},
        {"sanomassa",
         with(verb("sanoa", Mood::MaInfinitive, Tense::None, Person::None, Number::None),
              [](auto& a) { a.grammatical_case = Case::Inessive; }),
         "third infinitive of sanoa, inessive", "3rd inf. iness."},
        {"sanoa",
         with(verb("sanoa", Mood::AInfinitive, Tense::None, Person::None, Number::None),
              [](auto& a) { a.grammatical_case = Case::Nominative; }),
         "first infinitive of sanoa", "1st inf."},
        {"pakettiluettelon",
         with(noun("pakettiluettelo", Case::Genitive, Number::Singular),
              [](auto& a) {
                  // The parts appear in the long text only; the abbreviation is that of any
                  // genitive singular.
                  a.parts = {"paketti", "luettelo"};
              }),
         "genitive singular of pakettiluettelo, a compound of paketti + luettelo", "gen. sg."},
        {"kauniisti",
         with(noun("kaunis", Case::StiAdverb, Number::None), [](auto& a) { a.word_class = WordClass::Adjective; }),
         "-sti adverb of kaunis", "-sti adv."},
        {"ylös",
         with(WordAnalysis{},
              [](auto& a) {
                  // With no case, number or other feature to name, the text falls back to "form
                  // of" and the abbreviation is empty.
                  a.base = "ylös";
                  a.word_class = WordClass::Adverb;
              }),
         "form of ylös", ""},
        {"talossakin", with(noun("talo", Case::Inessive, Number::Singular), [](auto& a) { a.clitics = CliticKin; }),
         "inessive singular of talo, with the focus particle -kin", "iness. sg. -kin"},
        {"talossanikin",
         with(noun("talo", Case::Inessive, Number::Singular),
              [](auto& a) {
                  // A possessive suffix and a particle share one "with ... and ..." phrase, in the
                  // order in which they stand in the word: -ni, then -kin.
                  a.possessive = Possessive::FirstSingular;
                  a.clitics = CliticKin;
              }),
         "inessive singular of talo, with the possessive suffix of the first person singular and the focus particle "
         "-kin",
         "iness. sg. 1sg. poss. -kin"},
        // a derived word the dictionary lacks is told by its root
        {"tulostus", with(noun("tulostus", Case::Nominative, Number::Singular), [](auto& a) { a.root = "tulostaa"; }),
         "a noun derived from tulostaa", "nom. sg."},
        {"linkityksen", with(noun("linkitys", Case::Genitive, Number::Singular), [](auto& a) { a.root = "linkittää"; }),
         "genitive singular of linkitys, a noun derived from linkittää", "gen. sg."},
    };
    // The verb goes to describe() alone, so abbreviations cannot depend on it. The surface labels
    // a failure, but "mene" stands in two rows, told apart by their expected texts.
    for (const Case_& c : cases) {
        EXPECT_EQ(describe(c.analysis, c.surface, c.verb).text, c.text) << c.surface;
        EXPECT_EQ(abbreviate(c.analysis, c.surface), c.abbreviation) << c.surface;
    }
}

TEST(Reading, TheBaseWordAndThePartsArePlacedInTheText) {
    // The places are expected with the base word first and then the parts in order. Each is a
    // half-open range: pakettiluettelo runs from 21 to 36 in the text, so end minus start gives
    // its length of 15.
    const Reading reading = describe(with(noun("pakettiluettelo", Case::Genitive, Number::Singular),
                                          [](auto& a) {
                                              a.parts = {"paketti", "luettelo"};
                                          }),
                                     "pakettiluettelon");
    std::vector<std::string> words;
    for (const TextPlace& place : reading.words)
        words.push_back(reading.text.substr(place.start, place.end - place.start));
    EXPECT_EQ(words, (std::vector<std::string>{"pakettiluettelo", "paketti", "luettelo"}));
}

TEST(RowReading, OnlyTheAnalysesOfTheRowsBaseWordAreRead) {
    const WordAnalysis talo_nom = noun("talo", Case::Nominative, Number::Plural);
    const WordAnalysis talo_acc = noun("talo", Case::Accusative, Number::Plural);
    const WordAnalysis talot = noun("talot", Case::Nominative, Number::Singular);
    // The analysis has the participle kirjoittava as its base, while the row lists the form under
    // the verb kirjoittaa, so comparing bases for equality would not find it.
    WordAnalysis participle = noun("kirjoittava", Case::Inessive, Number::Singular);
    participle.participle = Participle::PresentActive;
    struct Row {
        std::vector<WordAnalysis> analyses;
        InflectionItem row;
        std::string reading;
    };
    // In the first row talo_nom comes twice but is read once, and talot is passed over because its
    // base is not the row's. Readings keep the order of the analyses, joined by " / ". When
    // nothing fits, or there are no analyses, the result is an empty string.
    const std::vector<Row> rows = {
        {{talo_nom, talot, talo_acc, talo_nom}, {"talot", "talo"}, "nom. pl. / acc. pl."},
        {{talo_nom, talot}, {"talot", "talot"}, "nom. sg."},
        // a participle listed under its verb
        {{participle}, {"kirjoittavassa", "kirjoittaa"}, "pres. act. ptcp. iness. sg."},
        {{talot}, {"talot", "talo"}, ""},
        {{}, {"talot", "talo"}, ""},
    };
    for (const Row& r : rows) EXPECT_EQ(row_reading(r.analyses, r.row), r.reading) << r.row.form;
}

// A row under a plural headword ("taloihin  ~> talot") reads the form's
// plural readings of the word that headword is the plural of.
TEST(RowReading, RowsOfAPluralHeadwordReadThePluralOfItsSingular) {
    // The analyser gives taloihin the base talo, which never equals the row's base talot. The
    // third argument supplies the singular that links the two.
    const WordAnalysis illative_plural = noun("talo", Case::Illative, Number::Plural);
    const WordAnalysis illative_singular = noun("talo", Case::Illative, Number::Singular);
    const InflectionItem row{"taloihin", "talot"};
    EXPECT_EQ(row_reading(std::vector{illative_plural}, row), "");
    // Both analyses have the base talo, but only the plural one may speak for a plural headword,
    // so the singular is dropped here and leaves nothing in the next check.
    EXPECT_EQ(row_reading(std::vector{illative_plural, illative_singular}, row, "talo"), "ill. pl.");
    EXPECT_EQ(row_reading(std::vector{illative_singular}, row, "talo"), "");
    // A singular that is not the base of the analysis gives no reading, even though the number is
    // plural.
    EXPECT_EQ(row_reading(std::vector{illative_plural}, row, "kala"), "");
}

}  // namespace
}  // namespace orvello
