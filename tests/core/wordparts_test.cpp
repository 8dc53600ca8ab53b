// Readings fitted to the dictionary, words no analysis knows, and the one
// reading an expansion is shown in.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/expand.hpp"
#include "core/query.hpp"
#include "core/unknownword.hpp"
#include "core/wordparts.hpp"
#include "screen/state.hpp"
#include "screen/view.hpp"
#include "tests/support/fixture.hpp"

namespace orvello {
namespace {

using fixture::Form;
using fixture::word;
using Words = std::vector<std::string>;

fixture::DataSet words() {
    return fixture::make_data_set(
        {
            word("sana", "noun", {"word"}),
            word("kirja", "noun", {"book"}),
            word("sanakirja", "noun", {"dictionary"}),
            word("sovellus", "noun", {"application"}),
            word("ala", "noun", {"field"}),
            word("alkaa", "verb", {"to begin"}),
            word("alanuoli", "noun", {"down arrow"}),
            word("nuoli", "noun", {"arrow"}),
            word("nuolinäppäin", "noun", {"arrow key"}),
            word("näppäin", "noun", {"key"}),
            word("kirjastonhoitaja", "noun", {"librarian"}),
            word("tulostaa", "verb", {"to print"}),
            word("USB", "abbrev", {"Universal Serial Bus"}),
            word("Enter", "noun", {"Enter key"}),
            word("voi", "noun", {"butter"}),
            word("voida", "verb", {"can"}),
            word("talo", "noun", {"house"}),
            word("talous", "noun", {"economy"}),
            word("Helsinki", "name", {"Helsinki"}),
        },
        {Form{"ala", {"ala", "alkaa"}, {}}, Form{"voi", {"voi", "voida"}, {}}});
}

TEST(GroupParts, TheFewestPartsThatAreHeadwordsWithTheLongestHead) {
    const auto data = words();
    struct Case {
        std::string base;
        Words parts, expected;
    };
    const std::vector<Case> cases = {
        {"sanakirjasovellus", {"sana", "kirja", "sovellus"}, {"sanakirja", "sovellus"}},
        // as few either way: what joins is the modifier, the head stays the last part
        {"alanuolinäppäin", {"ala", "nuoli", "näppäin"}, {"alanuoli", "näppäin"}},
        // an earlier part stands as written in the whole ("kirjaston")
        {"kirjastonhoitajakoulutus", {"kirjasto", "hoitaja", "koulutus"}, {"kirjastonhoitaja", "koulutus"}},
        // no grouping is a headword: the transducer's parts
        {"paperisovellus", {"paperi", "sovellus"}, {"paperi", "sovellus"}},
        {"sanakirja", {"sana", "kirja"}, {"sanakirja"}},
    };
    for (const Case& c : cases) EXPECT_EQ(group_parts(data.dictionary, c.base, c.parts), c.expected) << c.base;
}

TEST(FitToDictionary, PartsRegroupedAndARootOnlyWhereTheDerivedWordLacksAnEntry) {
    const auto data = words();
    std::vector<WordAnalysis> analyses(4);
    analyses[0].base = "sanakirjasovellus";
    analyses[0].parts = {"sana", "kirja", "sovellus"};
    analyses[1].base = "tulostus";
    analyses[1].root = "tulostaa";
    analyses[2].base = "talous";  // a headword of its own: no root is named
    analyses[2].root = "talo";
    analyses[3].base = "USB-tikku";  // read as one word, split at its hyphen
    fit_to_dictionary(data.dictionary, analyses);
    EXPECT_EQ(analyses[0].parts, (Words{"sanakirja", "sovellus"}));
    EXPECT_EQ(analyses[1].root, "tulostaa");
    EXPECT_EQ(analyses[2].root, "");
    EXPECT_EQ(analyses[3].parts, (Words{"USB", "tikku"}));
}

// A stand-in for the analyser: näppäintä alone.
void analyse(std::string_view word, std::vector<WordAnalysis>& out) {
    out.clear();
    if (word != "näppäintä") return;
    WordAnalysis a;
    a.base = "näppäin";
    a.word_class = WordClass::Noun;
    a.grammatical_case = Case::Partitive;
    a.number = Number::Singular;
    out.push_back(a);
}

TEST(ReadUnknownWord, ByTheLastPartOfAHyphenatedWordOrByACaseEnding) {
    const auto data = words();
    const Commonness model;
    struct Case {
        std::string word;
        std::string pos, reading;  // empty: no reading
        Words placed;
    };
    const std::vector<Case> cases = {
        {"Enter-näppäintä", "noun", "partitive singular of näppäin, in Enter-näppäintä", {"näppäin", "Enter"}},
        {"Esc-näppäintä", "noun", "partitive singular of näppäin, in Esc-näppäintä", {"näppäin"}},
        {"Firefoxin", "name", "genitive of Firefox (a name or foreign word)", {}},
        {"Pythonille", "name", "allative of Python (a name or foreign word)", {}},
        {"Wikipediassa", "name", "inessive of Wikipedia (a name or foreign word)", {}},
        {"Wikipediaan", "name", "illative of Wikipedia (a name or foreign word)", {}},
        {"USB:n", "abbrev", "genitive of USB", {"USB"}},
        {"XML:ää", "abbrev", "partitive of XML (a name or foreign word)", {}},
        {"USB:t", "abbrev", "nominative plural of USB", {"USB"}},
        {"firefoxin", "", "", {}},  // a common word written small is no name
        {"Xy", "", "", {}},
        {"USB:xyz", "", "", {}},
        {"-näppäintä", "", "", {}},
    };
    for (const Case& c : cases) {
        const FormEntry form = read_unknown_word(data.dictionary, data.form_index, model, analyse, c.word);
        if (c.reading.empty()) {
            EXPECT_TRUE(form.entry.sections.empty()) << c.word;
            continue;
        }
        ASSERT_EQ(form.entry.sections.size(), 1u) << c.word;
        EXPECT_EQ(form.entry.sections[0].pos, c.pos) << c.word;
        ASSERT_EQ(form.entry.sections[0].meanings, (Words{c.reading})) << c.word;
        Words placed;
        for (const TextPlace& p : form.words.at(0)) placed.push_back(c.reading.substr(p.start, p.end - p.start));
        EXPECT_EQ(placed, c.placed) << c.word;
    }
}

TEST(ReadUnknownWord, AFormRowOnlyOnceNothingBeginsWithTheName) {
    const auto data = words();
    // "Helsin" reads as the genitive of a name Hels, but it is Helsinki being typed
    EXPECT_FALSE(find_query(data.dictionary, data.form_index, analyse, "Helsin").form_row);
    const QueryResults r = find_query(data.dictionary, data.form_index, analyse, "Firefoxin");
    EXPECT_TRUE(r.form_row);
    EXPECT_EQ(r.matches, (Words{"Firefoxin"}));
    EXPECT_TRUE(find_query(data.dictionary, data.form_index, analyse, "Enter-näppäintä").form_row);
    // As copied from a text: the punctuation around it goes, as for a listed word.
    for (std::string_view copied : {"Enter-näppäintä,", "\"Firefoxin\"."}) {
        const QueryResults c = find_query(data.dictionary, data.form_index, analyse, copied);
        EXPECT_TRUE(c.form_row) << copied;
        EXPECT_EQ(c.searched.find_first_of(",\"."), std::string::npos) << copied;
    }
}

std::string expanded(const EntryContent& content) {
    std::string out;
    for (const auto& list : content.expansions)
        for (const Expansion& e : list) out += (out.empty() ? "" : " ") + e.phrase + "->" + e.base.value_or("");
    return out;
}

TEST(BuildEntryContent, OnceInTheReadingTheModelFindsLikeliest) {
    const auto data = words();
    const Entry entry{{PosSection{"noun", {"— voi", "— ala"}}}};
    // without a model, a headword is expanded as itself only
    EXPECT_EQ(expanded(build_entry_content(data.dictionary, data.form_index, "x", entry)), "voi-> ala->");
    // the model's choice: voida for voi, the own entry for ala
    const ChooseReading choose = [](std::string_view phrase, std::span<const std::string_view> bases) {
        EXPECT_EQ(bases.size(), 2u) << phrase;
        return phrase == "voi" ? std::size_t{1} : std::size_t{0};
    };
    EXPECT_EQ(expanded(build_entry_content(data.dictionary, data.form_index, "x", entry, choose)), "voi->voida ala->");
}

TEST(BuildEntryContent, ACompoundsPartsAsThemselvesTheHeadFirst) {
    const auto data = words();
    // "ala" is a headword and a form of alkaa: as a part it is only itself
    const std::string reading = "partitive singular of alanuolinäppäin, a compound of ala + nuolinäppäin";
    const auto at = [&](std::string_view word, std::size_t from) {
        const std::size_t start = reading.find(word, from);
        return Word{std::string_view(reading).substr(start, word.size()), start, start + word.size()};
    };
    const std::vector<std::vector<Word>> placed = {
        {at("alanuolinäppäin", 0), at("ala", reading.find("of ala")), at("nuolinäppäin", reading.find("+"))}};
    const Entry entry{{PosSection{"noun", {reading}}}};
    EXPECT_EQ(expanded(build_entry_content(data.dictionary, data.form_index, "x", entry, placed)),
              "nuolinäppäin-> ala->");
}

TEST(NearestHeadword, OnlyTheFirstHeadwordThatBeginsWithTheQuery) {
    auto data = words();
    AppState state(fixture::shared(data));
    const auto nearest = [&](std::string query) {
        apply(state, SetQuery{std::move(query)});
        return nearest_headword(state);
    };
    EXPECT_EQ(nearest("tal"), "talo");
    EXPECT_EQ(nearest("talo"), std::nullopt);
    EXPECT_EQ(nearest("ala"), std::nullopt);  // a headword, also a form
    apply(state, SetQuery{"tal"});
    apply(state, MoveSelection{1});  // a row chosen is the entry asked for
    EXPECT_EQ(state.current_headword, "talous");
    EXPECT_EQ(nearest_headword(state), std::nullopt);
    EXPECT_EQ(entry_titles(false, "tal").front(), " entry · begins with tal ");
}

}  // namespace
}  // namespace orvello
