/*
 * Checks the path from a typed query to the entry shown for an inflected form. Word analyses and
 * the bases from the form index become a form entry, whose sections hold readable meanings and
 * whose word places say where the base words stand in them. A query puts that entry ahead of the
 * matching headwords, or repeats the search with the first letter in the other case when nothing
 * is found. Showing the form then turns the named words into links and expansions. The query tests
 * share a small dictionary and a fixed analyser, so each result can be traced to one of the two
 * sources.
 */
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "core/formentry.hpp"
#include "core/query.hpp"
#include "core/search.hpp"
#include "core/spelling.hpp"
#include "tests/support/fixture.hpp"

namespace orvello {
namespace {

using fixture::Form;
using fixture::word;
using Words = std::vector<std::string>;

using fixture::reading;

// Mood and tense are fixed, so every text expected from this helper says "past indicative", also
// the one for "on". The wording comes from these fields and not from the spelling of the form.
WordAnalysis verb(std::string base, Person p, Number n) {
    WordAnalysis a;
    a.base = std::move(base);
    a.word_class = WordClass::Verb;
    a.mood = Mood::Indicative;
    a.tense = Tense::Past;
    a.person = p;
    a.number = n;
    return a;
}

// Cuts out of each meaning the words the form entry marks in it, so a test sees that the ranges
// hit the base words and not merely that ranges exist.
std::vector<std::string> placed_words(const FormEntry& form) {
    std::vector<std::string> out;
    // The word places form one flat list over all sections, so this index runs on from section to
    // section and must not restart.
    std::size_t k = 0;
    for (const PosSection& section : form.entry.sections)
        for (const Meaning& meaning : section.meanings) {
            // at() throws if there are fewer lists of places than meanings. Surplus lists at the
            // end would go unnoticed.
            for (const TextPlace& place : form.words.at(k))
                out.push_back(meaning.substr(place.start, place.end - place.start));
            ++k;
        }
    return out;
}

TEST(FormEntry, OneSectionPerWordClassAndOneMeaningPerDistinctReading) {
    // Sections come in the order their word class is first met, so the verb precedes the noun, and
    // the second noun reading joins the first although a verb stands between them. The repeated
    // "kuulla" reading adds no second meaning.
    const std::vector<WordAnalysis> analyses = {
        verb("kuulla", Person::First, Number::Singular),
        reading("kuula", WordClass::Noun, Case::Instructive, Number::Plural),
        verb("kuulla", Person::First, Number::Singular),  // the same reading by another path
        reading("kuuli", WordClass::Noun, Case::Instructive, Number::Plural),
    };
    // All three bases are already named by a reading, so none of them adds a "form of" line.
    const FormEntry form = build_form_entry("kuulin", analyses, {}, Words{"kuula", "kuulla", "kuuli"}, false);
    EXPECT_EQ(form.entry.sections, (std::vector<PosSection>{
                                       {"verb", {"first-person singular past indicative of kuulla"}},
                                       {"noun", {"instructive plural of kuula", "instructive plural of kuuli"}},
                                   }));
    EXPECT_EQ(placed_words(form), (Words{"kuulla", "kuula", "kuuli"}));
}

TEST(FormEntry, AParticipleIsReadAsItsVerbsWhereTheVerbIsKnown) {
    // The reading's own base is the participle "kirjoittava", but the expected text names
    // "kirjoittaa", which can only come from the word lists passed in. The case and number of the
    // form follow after the comma.
    WordAnalysis participle = reading("kirjoittava", WordClass::Adjective, Case::Inessive, Number::Singular);
    participle.participle = Participle::PresentActive;
    const std::vector<WordAnalysis> analyses = {participle};
    // the form index lists the form under the verb, which the reading names already
    const FormEntry form =
        build_form_entry("kirjoittavassa", analyses, Words{"kirjoittaa"}, Words{"kirjoittaa"}, false);
    EXPECT_EQ(form.entry.sections,
              (std::vector<PosSection>{{"adj", {"present active participle of kirjoittaa, inessive singular"}}}));
    EXPECT_EQ(placed_words(form), (Words{"kirjoittaa"}));
}

TEST(FormEntry, IndexBasesNoAnalysisNamesAndHeadwordsReadAsThemselves) {
    struct Row {
        std::string form;
        std::vector<WordAnalysis> analyses;
        Words bases;
        // Set when the form has an entry of its own. For "on" the noun reading "on" then says
        // nothing new and disappears, while the reading as a form of "olla" stays.
        bool is_headword;
        std::vector<PosSection> sections;
    };
    // Here the form equals its base, which for a simple word such as "parhaiten" gives no entry at
    // all. The parts are what make this reading worth showing.
    WordAnalysis compound = reading("pakettiluettelo", WordClass::Noun, Case::Nominative, Number::Singular);
    compound.parts = {"paketti", "luettelo"};
    // Where case and number are both none, as for "kanssani", the text falls back to "form of".
    // That line already names "kanssa", so the same base from the index is not listed twice. With
    // no analyses there is no word class either, and the section name stays empty.
    const std::vector<Row> cases = {
        // without analyses the form index still says whose form it is
        {"taloja", {}, {"talo", "talot"}, false, {{"", {"form of talo", "form of talot"}}}},
        {"on",
         {verb("olla", Person::Third, Number::Singular),
          reading("on", WordClass::Noun, Case::Nominative, Number::Singular)},
         {"olla"},
         true,
         {{"verb", {"third-person singular past indicative of olla"}}}},
        // a headword that is only its own form has nothing to add
        {"talo", {reading("talo", WordClass::Noun, Case::Nominative, Number::Singular)}, {"talo"}, true, {}},
        // a noun-adjective's section is named as the dictionary names it, and an adposition's
        {"suomalaiset",
         {reading("suomalainen", WordClass::NounAdjective, Case::Nominative, Number::Plural)},
         {"suomalainen"},
         false,
         {{"noun/adj", {"nominative plural of suomalainen"}}}},
        {"kanssani",
         {reading("kanssa", WordClass::Adposition, Case::None, Number::None)},
         {"kanssa"},
         false,
         {{"postp", {"form of kanssa"}}}},
        // a word not listed that reads only as itself says nothing; a compound names its parts
        {"parhaiten", {reading("parhaiten", WordClass::Adverb, Case::None, Number::None)}, {}, false, {}},
        {"pakettiluettelo",
         {compound},
         {},
         false,
         {{"noun", {"nominative singular of pakettiluettelo, a compound of paketti + luettelo"}}}},
    };
    for (const Row& c : cases)
        EXPECT_EQ(build_form_entry(c.form, c.analyses, {}, c.bases, c.is_headword).entry.sections, c.sections)
            << c.form;
}

TEST(Spelling, TheFirstLetterTakesTheOtherCase) {
    // Only the first character changes, and the result is empty when it has no other case: a
    // digit, an empty text, a byte that is not UTF-8. The capital "Š" has an even code point
    // (U+0160) and "Ž" an odd one (U+017D), so one even-odd rule would not serve both. "×" lies
    // among the Latin-1 capitals without being a letter. The "\xFF" literal is split because a, b
    // and c are hex digits and would be read as part of the escape.
    const std::vector<std::pair<std::string, std::optional<std::string>>> cases = {
        {"Tämä", "tämä"},
        {"helsingissä", "Helsingissä"},
        {"äiti", "Äiti"},
        {"Öljy", "öljy"},
        {"šakki", "Šakki"},
        {"Žanr", "žanr"},
        {"ĳ", "Ĳ"},
        {"x", "X"},
        {"1990", std::nullopt},
        {"", std::nullopt},
        {"\xFF"
         "abc",
         std::nullopt},
        {"×a", std::nullopt},
    };
    for (const auto& [text, other] : cases) EXPECT_EQ(other_case_spelling(text), other) << text;
}

// Dictionary, form index and analyser know different words on purpose. "Helsingissä" is only in
// the form index, and with a capital; "pakettiluettelon" is known only to the analyser; "tämän" is
// known to both. Each test gets a fresh copy of the data.
class FindQuery : public ::testing::Test {
protected:
    FindQuery()
        : data(fixture::make_data_set(
              {
                  word("paketti", "noun", {"parcel"}),
                  word("luettelo", "noun", {"list, catalogue"}),
                  word("pakettiauto", "noun", {"van"}),
                  word("tämä", "pron", {"this"}),
                  word("Helsinki", "name", {"Helsinki"}),
              },
              {Form{"Helsingissä", {"Helsinki"}, {}}, Form{"tämän", {"tämä"}, {}}})) {}

    // A stand-in for the analyser, which like Voikko reads a word in any case.
    static void analyse(std::string_view word, std::vector<WordAnalysis>& out) {
        // Clearing first makes an unknown word come back as an empty list, even when the caller
        // reuses one vector for several words.
        out.clear();
        if (word == "pakettiluettelon") {
            WordAnalysis a = reading("pakettiluettelo", WordClass::Noun, Case::Genitive, Number::Singular);
            a.parts = {"paketti", "luettelo"};
            out.push_back(a);
        }
        if (word == "tämä" || word == "Tämä")
            out.push_back(reading("tämä", WordClass::Pronoun, Case::Nominative, Number::Singular));
        if (word == "tämän") out.push_back(reading("tämä", WordClass::Pronoun, Case::Genitive, Number::Singular));
    }

    fixture::DataSet data;
};

TEST_F(FindQuery, FormRowsLeadTheMatchesAndNothingFoundTriesTheOtherCase) {
    struct Row {
        std::string query;
        // The spelling the results belong to. It differs from the query only when the second
        // attempt found something: "Qq" finds nothing as "Qq" or "qq", so the typed spelling is
        // kept and other_case stays false.
        std::string searched;
        bool other_case;
        // Headwords match when they begin with the query, not the reverse, so "pakettiluettelon"
        // does not bring up "paketti". For a form row the first match is the form itself, as with
        // "Helsingissä", which is no headword.
        Words matches;
        bool form_row;
    };
    const std::vector<Row> cases = {
        {"pakettiluettelon", "pakettiluettelon", false, {"pakettiluettelon"}, true},
        {"paketti", "paketti", false, {"paketti", "pakettiauto"}, false},
        // analysed as typed, but the dictionary lists the other spelling
        {"Tämä", "tämä", true, {"tämä"}, false},
        {"helsingissä", "Helsingissä", true, {"Helsingissä"}, true},
        // the prefix of a form finds its rows, so the case stays
        {"tämä", "tämä", false, {"tämä"}, false},
        {"Pake", "pake", true, {"paketti", "pakettiauto"}, false},  // a prefix is a query like any other
        {"Qq", "Qq", false, {}, false},
    };
    for (const Row& c : cases) {
        const QueryResults r = find_query(data.dictionary, data.form_index, analyse, c.query);
        EXPECT_EQ(r.searched, c.searched) << c.query;
        EXPECT_EQ(r.other_case, c.other_case) << c.query;
        EXPECT_EQ(r.matches, c.matches) << c.query;
        EXPECT_EQ(r.form_row, c.form_row) << c.query;
    }
}

TEST_F(FindQuery, AFormEntryLinksAndExpandsOnlyItsBaseWordAndParts) {
    const QueryResults r = find_query(data.dictionary, data.form_index, analyse, "pakettiluettelon");
    ASSERT_EQ(r.form.entry.sections.size(), 1u);
    const ShownEntry shown = show_form(data.dictionary, data.form_index, "pakettiluettelon", r.form, nullptr);
    const std::string& meaning = shown.entry.sections.at(0).meanings.at(0);
    EXPECT_EQ(meaning, "genitive singular of pakettiluettelo, a compound of paketti + luettelo");
    // One list of links per meaning, and this form has a single meaning. The check guards the
    // index below.
    ASSERT_EQ(shown.content.links.size(), 1u);
    std::vector<std::string> linked;
    for (const Link& link : shown.content.links[0]) {
        // The meaning names the words in their base form, so the linked text equals the target. In
        // running text the two can differ.
        EXPECT_EQ(meaning.substr(link.start, link.end - link.start), link.target);
        linked.push_back(link.target);
    }
    // Links follow the text, so "paketti" comes first; expansions put the last part first, so the
    // order expected below is reversed. "pakettiluettelo" is in neither list because the
    // dictionary has no such headword.
    EXPECT_EQ(linked, (Words{"paketti", "luettelo"}));
    ASSERT_EQ(shown.content.expansions.size(), 1u);
    std::vector<std::string> expanded;
    for (const Expansion& e : shown.content.expansions[0]) expanded.push_back(e.phrase);
    // the head first: a compound means what its last part means
    EXPECT_EQ(expanded, (Words{"luettelo", "paketti"}));
}

// The reader asked about the form: its base word is expanded even when it is
// a function word, which running text never expands.
TEST_F(FindQuery, AFormEntryExpandsItsBaseWordEvenAFunctionWord) {
    const QueryResults r = find_query(data.dictionary, data.form_index, analyse, "tämän");
    ASSERT_TRUE(r.form_row);
    const ShownEntry shown = show_form(data.dictionary, data.form_index, "tämän", r.form, nullptr);
    ASSERT_FALSE(shown.content.expansions.empty());
    std::vector<std::string> expanded;
    for (const Expansion& e : shown.content.expansions[0]) expanded.push_back(e.phrase);
    // The index and the analyser both lead from "tämän" to "tämä", yet it is expanded once.
    EXPECT_EQ(expanded, (Words{"tämä"}));
}

// A form row and a full list of headwords make no more rows than the list holds.
TEST(FindQueryLimit, AFormRowTakesTheLastPlaceOfAFullList) {
    std::vector<fixture::Headword> words = {word("talo", "noun", {"house"})};
    // The zero padding makes dictionary order equal number order; without it "talon10" would sort
    // before "talon2". The count must stay at least list_limit, or the headwords alone would not
    // fill the list.
    for (int i = 0; i < 120; ++i) words.push_back(word(fmt::format("talon{:03}", i), "noun", {"x"}));
    const auto data = fixture::make_data_set(words, {Form{"talon", {"talo"}, {}}});
    // No analyser is passed, so the form row rests on the form index alone.
    const QueryResults r = find_query(data.dictionary, data.form_index, nullptr, "talon");
    ASSERT_TRUE(r.form_row);
    ASSERT_EQ(r.matches.size(), list_limit);
    EXPECT_EQ(r.matches.front(), "talon");
    // The form takes row 0, so row i holds number i - 1 and the last row, list_limit - 1, holds
    // list_limit - 2. With a limit of 10 that would be "talon008".
    EXPECT_EQ(r.matches.back(), fmt::format("talon{:03}", list_limit - 2));
}

}  // namespace
}  // namespace orvello
