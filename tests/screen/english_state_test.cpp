// The English direction: prefix search over the English index, the ranking
// of its Finnish headwords, the marked meanings, and the state's switch.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "core/english.hpp"
#include "format/utf8.hpp"
#include "screen/searchline.hpp"
#include "screen/state.hpp"
#include "tests/support/englishfixture.hpp"
#include "tests/support/fixture.hpp"
#include "tests/support/fixtureimages.hpp"

namespace orvello {
namespace {

using fixture::word;
using Words = std::vector<std::string>;

std::vector<fixture::Headword> english_words() {
    return {
        word("talo", "noun", {"house, home — rakennus", "household"}),
        word("asumus", "noun", {"house [a dwelling]"}),
        word("kamari", "noun", {"chamber, house"}),
        word("huone", "noun", {"room", "house [one of the twelve divisions of an astrological chart]"}),
        word("kotikissa", "noun", {"house cat"}),
        word("talous", "noun", {"economy, household"}),
        word("asua", "verb", {"to live, to dwell"}),
        word("elää", "verb", {"live"}),
        word("juosta", "verb", {"run (move quickly) — liikkua nopeasti"}),
        word("juoksu", "noun", {"running, run"}),
        word("talvi", "noun", {"winter"}),
        word("kynä", "noun", {"quill, pen"}),
        word("sakko", "noun", {"penalty", "pen"}),
        word("kahvila", "noun", {"café, caf"}),
        word("hinta", "noun", {"price, caf"}),
        fixture::Headword{"haamu", {PosSection{"noun", {"ghost"}}}, true},
    };
}

class English : public ::testing::Test {
protected:
    English()
        : data(fixture::make_data_set(english_words())),
          english(fixture::make_english(english_words())),
          state(fixture::shared(fixture::with_english(data, english))) {}

    void type(std::string_view text) {
        for (Utf8Char c : Utf8Chars(text)) apply(state, InsertChar{c.value});
    }
    Words headwords_of(std::string_view key) const {
        Words out;
        for (const Translation& t : translations_of(english.index, data.dictionary, data.form_index, key))
            out.push_back(t.headword);
        return out;
    }
    Words translation_words() const {
        Words out;
        for (const Translation& t : state.translations) out.push_back(t.headword);
        return out;
    }

    fixture::DataSet data;
    fixture::EnglishData english;
    AppState state;
};

TEST_F(English, PrefixSearchOverTheKeysInByteOrder) {
    struct Case {
        std::string query;
        Words keys;
    };
    const std::vector<Case> cases = {
        {"hou", {"house", "house cat", "household"}},
        {"HOUSE C", {"house cat"}},  // the query is folded like the keys
        {"  win", {"winter"}},       // leading spaces do not count
        {"to l", {"to live"}},       // a verb's item is found with "to " too
        {"liv", {"live"}},           // and without it
        {"run", {"run", "run (move quickly)", "running"}},
        {"x", {}},
        {"", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(english_matches(english.index, c.query, 100), c.keys) << c.query;
    EXPECT_EQ(english_matches(english.index, "hou", 2), (Words{"house", "house cat"}));
    EXPECT_TRUE(english_matches(EnglishIndex{}, "house", 100).empty());  // never loaded
}

TEST_F(English, HeadwordsRankedByWhereTheirEntriesCarryTheWord) {
    struct Case {
        std::string key;
        Words headwords;
    };
    const std::vector<Case> cases = {
        // the first item of a first meaning, the dictionary's own sense before an
        // inverted one; then second items and the inverted senses of later meanings
        {"house", {"talo", "asumus", "kamari", "huone"}},
        {"household", {"talous", "talo"}},
        {"to live", {"asua", "elää"}},
        {"live", {"asua", "elää"}},
        {"run", {"juosta", "juoksu"}},
        {"to run", {"juosta"}},  // juoksu is a noun
        {"run (move quickly)", {"juosta"}},
        {"pen", {"kynä", "sakko"}},     // "penalty" does not begin with the word "pen"
        {"caf", {"hinta", "kahvila"}},  // nor "café" with "caf": a letter outside ASCII goes on the word
        {"ghost", {}},                  // its only headword has no entry
        {"hous", {}},                   // not a key
    };
    for (const Case& c : cases) EXPECT_EQ(headwords_of(c.key), c.headwords) << c.key;

    // Each row names the item as its entry writes it.
    const auto live = translations_of(english.index, data.dictionary, data.form_index, "to live");
    EXPECT_EQ(live, (std::vector<Translation>{{"asua", "to live"}, {"elää", "live"}}));
}

TEST_F(English, MeaningsThatCarryTheWordAcrossSections) {
    const Entry entry{{PosSection{"noun", {"house, home", "room", "house (building), house"}},
                       PosSection{"verb", {"house", "to lodge"}}}};
    EXPECT_EQ(meanings_with(entry, "house"), (std::vector<std::size_t>{0, 2, 3}));  // each meaning once
    EXPECT_EQ(meanings_with(entry, "to house"), (std::vector<std::size_t>{3}));
    EXPECT_EQ(meanings_with(entry, "lodge"), (std::vector<std::size_t>{4}));
    EXPECT_TRUE(meanings_with(entry, "hous").empty());
}

TEST_F(English, TheSwitchSearchesTheQueryTheOtherWay) {
    type("house");
    EXPECT_TRUE(state.matches.empty());  // no Finnish headword begins with it
    EXPECT_TRUE(state.no_results);

    apply(state, SwitchDirection{});
    EXPECT_EQ(state.direction, Direction::EnglishToFinnish);
    EXPECT_EQ(state.query, "house");
    EXPECT_EQ(state.matches, (Words{"house", "house cat", "household"}));
    EXPECT_TRUE(state.inflections.empty());
    EXPECT_EQ(translation_words(), (Words{"talo", "asumus", "kamari", "huone"}));
    EXPECT_EQ(state.current_headword, "talo");
    EXPECT_EQ(state.current_marked, (std::vector<std::size_t>{0}));
    EXPECT_FALSE(state.no_results);

    apply(state, SwitchDirection{});
    EXPECT_EQ(state.direction, Direction::FinnishToEnglish);
    EXPECT_TRUE(state.translations.empty());
    EXPECT_TRUE(state.current_marked.empty());
}

TEST_F(English, SelectionFocusAndEnter) {
    apply(state, SwitchDirection{});
    type("house");

    // Another key: its own translations, the first selected.
    apply(state, MoveSelection{+2});
    EXPECT_EQ(state.selected_match, 2u);
    EXPECT_EQ(translation_words(), (Words{"talous", "talo"}));
    EXPECT_EQ(state.current_headword, "talous");
    EXPECT_EQ(state.current_marked, (std::vector<std::size_t>{0}));

    // The lower list takes the focus, selection and clicks like the inflections list.
    apply(state, SwitchFocus{});
    EXPECT_EQ(state.focus, Focus::Inflections);
    apply(state, MoveSelection{+5});
    EXPECT_EQ(state.selected_lower_row, 1u);
    EXPECT_EQ(state.current_headword, "talo");
    EXPECT_EQ(state.current_marked, (std::vector<std::size_t>{1}));
    apply(state, SelectInflection{7});  // no such row
    EXPECT_EQ(state.selected_lower_row, 1u);
    apply(state, SelectMatch{0});
    EXPECT_EQ(state.focus, Focus::Matches);
    EXPECT_EQ(translation_words(), (Words{"talo", "asumus", "kamari", "huone"}));
    apply(state, SelectInflection{3});
    EXPECT_EQ(state.current_headword, "huone");
    EXPECT_EQ(state.current_marked, (std::vector<std::size_t>{1}));

    // Enter looks the Finnish word up from Finnish.
    apply(state, Accept{});
    EXPECT_EQ(state.direction, Direction::FinnishToEnglish);
    EXPECT_EQ(state.query, "huone");
    EXPECT_EQ(state.matches, (Words{"huone"}));
    EXPECT_EQ(state.current_headword, "huone");
    EXPECT_TRUE(state.current_marked.empty());
}

TEST_F(English, EnterOnTheEnglishListTakesTheFirstFinnishWord) {
    apply(state, SwitchDirection{});
    type("to d");
    ASSERT_EQ(state.matches, (Words{"to dwell"}));
    apply(state, Accept{});
    EXPECT_EQ(state.direction, Direction::FinnishToEnglish);
    EXPECT_EQ(state.query, "asua");

    // In full-screen Enter only returns, as from Finnish.
    apply(state, SwitchDirection{});
    apply(state, ToggleFullscreen{});
    apply(state, Accept{});
    EXPECT_FALSE(state.fullscreen);
    EXPECT_EQ(state.direction, Direction::EnglishToFinnish);
}

// A value of the English index that names an id past the headwords is
// damaged as a whole: it names no headword, not even its sound ids.
TEST_F(English, ADamagedValueNamesNoHeadword) {
    std::uint32_t talo = 0;
    while (base_word(data.form_index.base_words, talo).value_or("") != "talo") ++talo;
    const auto multi = testimages::must(encode_multi_table({{talo, data.form_index.base_words.count}}));
    const auto keys = testimages::fst_of({{"home", talo}, {"house", multi_value_flag | 0}});
    const EnglishIndex damaged = fixture::expect_ok(load_english_index(keys, multi), "load_english_index");
    const auto headwords = [&](std::string_view key) {
        Words out;
        for (const Translation& t : translations_of(damaged, data.dictionary, data.form_index, key))
            out.push_back(t.headword);
        return out;
    };
    EXPECT_EQ(headwords("home"), Words{"talo"});
    EXPECT_TRUE(headwords("house").empty());
}

TEST_F(English, NothingFoundIsTheUsualEmptyState) {
    apply(state, SwitchDirection{});
    type("zebra");
    EXPECT_TRUE(state.matches.empty());
    EXPECT_TRUE(state.translations.empty());
    EXPECT_FALSE(state.current_headword);
    EXPECT_TRUE(state.no_results);
    apply(state, SwitchFocus{});  // an empty lower list takes no focus
    EXPECT_EQ(state.focus, Focus::Matches);
    apply(state, Accept{});  // nothing to look up
    EXPECT_EQ(state.direction, Direction::EnglishToFinnish);

    // A key whose only headword has no entry: listed, but nothing to show.
    apply(state, SetQuery{"ghost"});
    EXPECT_EQ(state.matches, (Words{"ghost"}));
    EXPECT_TRUE(state.translations.empty());
    EXPECT_FALSE(state.no_results);
}

// The ranking rule, the forms and the spellings over a second fixture, with
// the commonness of the Finnish words given.
std::vector<fixture::Headword> ranked_words() {
    return {
        word("talo", "noun", {"house, home — rakennus", "household"}),
        word("asumus", "noun", {"house [a dwelling]"}),  // inverted: one headword, its glosses as notes
        word("kamari", "noun", {"chamber, house"}),
        word("huone", "noun", {"room — tila", "house [astrological]"}),
        word("talous", "noun", {"economy, household"}),
        word("juosta", "verb", {"run — liikkua nopeasti"}),
        word("juoksuttaa", "verb", {"run — saada juoksemaan"}),
        word("käyttää", "verb", {"use — hyödyntää", "run — pitää käynnissä"}),
        word("juoksu", "noun", {"run, running"}),
        word("sivu", "noun", {"side — reuna", "page — kirjan lehti"}),
        word("paaši", "noun", {"page — hovipoika"}),
        word("väri", "noun", {"colour, hue — sävy"}),
        word("kulööri", "noun", {"color [hue]"}),
        word("harmaa", "adj", {"gray — musta ja valkoinen sekaisin"}),
        word("avata", "verb", {"open — aukaista"}),
        word("avoin", "adj", {"open — auki oleva"}),
        word("tiedosto", "noun", {"file — tietojen kokoelma"}),
        word("viilata", "verb", {"file — tasoittaa"}),
        word("kirja", "noun", {"book — teos"}),
        word("varata", "verb", {"book, reserve — tilata"}),
        word("kirjanpito", "noun", {"books, accounts"}),
        word("lasi", "noun", {"glass — aine"}),
        word("silmälasit", "noun", {"glasses — näön apuväline"}),
    };
}

EnglishWordData ranked_links() {
    const std::uint64_t noun = english_link_form | english_link_noun, verb = english_link_form | english_link_verb;
    EnglishWordData words;
    words.links = {
        {"colour", "color", english_link_spelling},
        {"color", "colour", english_link_spelling},
        {"grey", "gray", english_link_spelling},
        {"files", "file", noun | verb},
        {"opened", "open", verb},
        {"books", "book", noun | verb},
        {"glasses", "glass", noun | english_link_own_word},
        {"files", "filed", verb},  // no such key: left out
    };
    words.parts_of_speech = {{"run", {1, 9, 0, 0}}};  // mostly a verb
    return words;
}

double commonness(std::string_view headword) {
    static const std::map<std::string, double, std::less<>> weights = {
        {"talo", 40},      {"asumus", 1},   {"kamari", 5},      {"huone", 70},  {"talous", 30},     {"juosta", 28},
        {"juoksuttaa", 2}, {"käyttää", 60}, {"juoksu", 5},      {"sivu", 500},  {"paaši", 3},       {"väri", 160},
        {"kulööri", 1},    {"harmaa", 50},  {"avata", 100},     {"avoin", 100}, {"tiedosto", 20},   {"viilata", 20},
        {"kirja", 100},    {"varata", 100}, {"kirjanpito", 10}, {"lasi", 50},   {"silmälasit", 10},
    };
    auto it = weights.find(headword);
    return it == weights.end() ? 1 : it->second;
}

class EnglishRanking : public ::testing::Test {
protected:
    EnglishRanking()
        : data(fixture::make_data_set(ranked_words())),
          english(fixture::make_english(ranked_words(), ranked_links())) {}

    Words ranked(std::string_view key, std::uint64_t parts_of_speech = 0) const {
        Words out;
        for (const Translation& t :
             translations_of(english.index, data.dictionary, data.form_index, key, commonness, parts_of_speech))
            out.push_back(t.headword);
        return out;
    }

    fixture::DataSet data;
    fixture::EnglishData english;
};

TEST_F(EnglishRanking, CentralityOwnSensesPartOfSpeechAndCommonnessTogether) {
    struct Case {
        std::string key;
        std::uint64_t parts_of_speech;
        Words headwords;
    };
    const std::vector<Case> cases = {
        // the first item of an own first meaning; then a second item of an own
        // sense before an inverted one of a later meaning, though huone is commoner;
        // an inverted first meaning last
        {"house", 0, {"talo", "kamari", "huone", "asumus"}},
        // a second item of an own sense beats an inverted later meaning
        {"household", 0, {"talous", "talo"}},
        // a first meaning beats a later one of a commoner word, and a commoner
        // word an equally central one; the verb senses first, "run" being mostly a verb
        {"run", 0, {"juosta", "käyttää", "juoksuttaa", "juoksu"}},
        // a much commoner word overtakes a rarer one whose first meaning it is
        {"page", 0, {"sivu", "paaši"}},
        // the other spelling is the word itself: väri's "colour" is its first item
        {"color", 0, {"väri", "kulööri"}},
        {"colour", 0, {"väri", "kulööri"}},
        // the part of speech of the form typed, else a tie of equal commonness in byte order
        {"open", english_link_verb, {"avata", "avoin"}},
        {"open", english_link_adjective, {"avoin", "avata"}},
        {"open", 0, {"avata", "avoin"}},
        {"file", english_link_noun, {"tiedosto", "viilata"}},
        {"file", english_link_verb, {"viilata", "tiedosto"}},
        {"book", 0, {"kirja", "varata"}},
    };
    for (const Case& c : cases) EXPECT_EQ(ranked(c.key, c.parts_of_speech), c.headwords) << c.key;
    // Without commonness the rule still orders by place.
    const auto plain = translations_of(english.index, data.dictionary, data.form_index, "house");
    EXPECT_EQ(plain.front().headword, "talo");
    // The row names the item as the entry writes it, in its spelling.
    const auto color = translations_of(english.index, data.dictionary, data.form_index, "color", commonness);
    EXPECT_EQ(color.front(), (Translation{"väri", "colour"}));
    EXPECT_EQ(meanings_with(lookup_entry(data.dictionary, "väri").value(), english_spellings(english.index, "color")),
              (std::vector<std::size_t>{0}));
}

TEST_F(EnglishRanking, FormsAndSpellingsLeadTheEnglishList) {
    struct Case {
        std::string query;
        Words keys;
        std::string found_as;
        std::uint64_t found_by;
    };
    const std::uint64_t noun_verb = english_link_form | english_link_noun | english_link_verb;
    const std::vector<Case> cases = {
        {"files", {"file"}, "file", noun_verb},  // not a key: its base leads
        {"opened", {"open"}, "open", english_link_form | english_link_verb},
        {"grey", {"gray"}, "gray", english_link_spelling},  // the other spelling
        {"books", {"book", "books"}, "book", noun_verb},    // only a form of "book"
        {"glasses", {"glasses", "glass"}, "", 0},           // a word of its own
        {"colour", {"colour"}, "", 0},                      // a key: "color" ranks with it
        {"col", {"color", "colour"}, "", 0},                // a prefix: the keys as they are
        {"xyz", {}, "", 0},
    };
    for (const Case& c : cases) {
        const EnglishMatches rows = english_rows(english.index, c.query, 100);
        EXPECT_EQ(rows.keys, c.keys) << c.query;
        EXPECT_EQ(rows.found_as, c.found_as) << c.query;
        EXPECT_EQ(rows.found_by, c.found_by) << c.query;
    }
    EXPECT_EQ(english_links(english.index, "files"), (std::vector<EnglishLink>{{"file", noun_verb}}));
    EXPECT_EQ(english_rows(english.index, "books", 1).keys, (Words{"book"}));
    // The links are no words to list, whatever is typed.
    EXPECT_TRUE(english_matches(english.index, std::string(1, english_link_mark), 100).empty());
}

TEST_F(EnglishRanking, TheSearchLineSaysWhichWordWasUsed) {
    AppState state(fixture::shared(fixture::with_english(data, english)));
    apply(state, SwitchDirection{});
    apply(state, SetQuery{"files"});
    EXPECT_EQ(state.matches, (Words{"file"}));
    EXPECT_EQ(state.english_found_as, "file");
    EXPECT_NE(search_titles(state).front().find("found as file"), std::string::npos);
    ASSERT_FALSE(state.translations.empty());
    EXPECT_EQ(state.translations.front().headword, "tiedosto");  // a noun's form: the noun first
    apply(state, SetQuery{"file"});
    EXPECT_TRUE(state.english_found_as.empty());
    EXPECT_EQ(search_titles(state).front().find("found as"), std::string::npos);
}

TEST_F(English, TheSwitchWaitsBehindTheLegalOverlay) {
    apply(state, ToggleOverlay{});
    apply(state, SwitchDirection{});
    EXPECT_EQ(state.direction, Direction::FinnishToEnglish);
    apply(state, CloseOverlay{});
    apply(state, SwitchDirection{});
    EXPECT_EQ(state.direction, Direction::EnglishToFinnish);
}

}  // namespace
}  // namespace orvello
