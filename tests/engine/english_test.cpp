// The English direction: prefix search over the English index, the ranking
// of its Finnish headwords, the marked meanings, and the state's switch.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/english.hpp"
#include "core/state.hpp"
#include "englishfixture.hpp"
#include "fixture.hpp"
#include "format/utf8.hpp"

namespace orvello {
namespace {

using fixture::word;
using Words = std::vector<std::string>;

std::vector<fixture::Headword> english_words() {
    return {
        word("talo", "noun", {"house, home — rakennus", "household"}),
        word("asumus", "noun", {"house, dwelling"}),
        word("kamari", "noun", {"chamber, house"}),
        word("huone", "noun", {"room", "house [one of the twelve divisions of an astrological chart]"}),
        word("kotikissa", "noun", {"house cat"}),
        word("talous", "noun", {"economy, household"}),
        word("asua", "verb", {"to live, to dwell"}),
        word("elää", "verb", {"live"}),
        word("juosta", "verb", {"run (move quickly) — liikkua nopeasti"}),
        word("juoksu", "noun", {"run, running"}),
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
          state(data.dictionary, data.morphology, data.analyser, 40, 60) {
        state.english = english.index;
    }

    void type(std::string_view text) {
        for (Utf8Char c : Utf8Chars(text)) apply(state, InsertChar{c.value});
    }
    Words headwords_of(std::string_view key) const {
        Words out;
        for (const Translation& t : translations_of(english.index, data.dictionary, data.morphology, key))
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
        // first meanings that begin with the word, the dictionary's own sense (with
        // a Finnish definition) before an inverted one; then by the meaning and
        // the item that carries it
        {"house", {"talo", "asumus", "kamari", "huone"}},
        {"household", {"talous", "talo"}},
        {"to live", {"asua", "elää"}},
        {"live", {"asua", "elää"}},
        {"run", {"juosta", "juoksu"}},
        {"to run", {"juosta"}},  // juoksu is a noun
        {"run (move quickly)", {"juosta"}},
        {"pen", {"kynä", "sakko"}},  // "penalty" does not begin with the word "pen"
        {"caf", {"hinta", "kahvila"}},  // nor "café" with "caf": a letter outside ASCII goes on the word
        {"ghost", {}},  // its only headword has no entry
        {"hous", {}},   // not a key
    };
    for (const Case& c : cases) EXPECT_EQ(headwords_of(c.key), c.headwords) << c.key;

    // Each row names the item as its entry writes it.
    const auto live = translations_of(english.index, data.dictionary, data.morphology, "to live");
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
    EXPECT_EQ(state.selected_inflection, 1u);
    EXPECT_EQ(state.current_headword, "talo");
    EXPECT_EQ(state.current_marked, (std::vector<std::size_t>{1}));
    apply(state, SelectInflection{7});  // no such row
    EXPECT_EQ(state.selected_inflection, 1u);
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

TEST_F(English, TheSwitchWaitsBehindTheLegalOverlay) {
    apply(state, ToggleLegal{});
    apply(state, SwitchDirection{});
    EXPECT_EQ(state.direction, Direction::FinnishToEnglish);
    apply(state, CloseLegal{});
    apply(state, SwitchDirection{});
    EXPECT_EQ(state.direction, Direction::EnglishToFinnish);
}

}  // namespace
}  // namespace orvello
