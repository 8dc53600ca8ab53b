/*
 * Feeds actions to an AppState through apply() and checks the fields they leave behind, with no
 * drawing involved. The fixture builds a small dictionary and a list of forms, and the state
 * searches both: an edit of the query refreshes the two lists, the selected row decides the
 * current headword, and the entry follows that headword. Most tests are one long sequence on a
 * single state, so a step often relies on the query, focus or scroll left by the step before it.
 * Expected entries come straight from the dictionary, and a snapshot taken before a group of
 * actions shows that they were ignored.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "format/utf8.hpp"
#include "screen/state.hpp"
#include "tests/support/fixture.hpp"

namespace orvello {
namespace {

using fixture::Form;
using fixture::word;
using Words = std::vector<std::string>;
using Rows = std::vector<InflectionItem>;

// gtest constructs a new fixture for each test, so the tests share no query, focus or generation
// count.
class StateTest : public ::testing::Test {
protected:
    // The words overlap on purpose. "tal" is the start of three headwords; "talossa" and "kuusi"
    // are headwords and also forms of another word; "haamuja" belongs to two base words. The flag
    // on haamu marks a broken record, so its forms are found but lead to no entry. Adding a word
    // or form that starts with "tal" or "kuu" changes the row numbers many tests count on.
    StateTest()
        : data(fixture::make_data_set(
              {
                  word("talo", "noun", {"house"}),
                  word("talossa", "noun", {"— yksikön inessiivi sanasta talo"}),
                  word("talvi", "noun", {"winter"}),
                  word("kuu", "noun", {"moon"}),
                  word("kuusi", "num", {"six"}),
                  fixture::Headword{"haamu", {PosSection{"noun", {"ghost"}}}, true},
              },
              {
                  Form{"talo", {"talo"}, {}},
                  Form{"taloa", {"talo"}, {}},
                  Form{"talossa", {"talo", "talossa"}, {}},
                  Form{"talot", {"talo"}, {}},
                  Form{"talvella", {"talvi"}, {}},
                  Form{"kuusi", {"kuu", "kuusi"}, {}},
                  Form{"haamua", {"haamu"}, {}},
                  Form{"haamuja", {"haamu", "kuu"}, {}},
              })),
          state(fixture::shared(data)) {}

    // Sends one InsertChar per character, not per byte, so each character is a separate action
    // with its own search: type("tal") raises the generation by three. SetQuery does the same
    // change in one action, but differs in full-screen mode, which typing leaves.
    void type(std::string_view text) {
        for (Utf8Char c : Utf8Chars(text)) apply(state, InsertChar{c.value});
    }
    // Reads the dictionary directly, so the expected entry does not come from the state being
    // tested. Use it only for headwords that have a readable entry.
    Entry entry_of(std::string_view headword) const { return lookup_entry(data.dictionary, headword).value(); }

    // Everything an ignored action must leave alone.
    struct Snapshot {
        // The generation is left out because ignored actions are counted too; with it, no two
        // snapshots around an action would be equal.
        std::string query;
        Words matches;
        Rows inflections;
        std::size_t selected_match, selected_lower_row;
        Focus focus;
        bool fullscreen, no_results;
        std::uint16_t entry_scroll;
        std::optional<OverlayDoc> overlay_doc;
        std::uint16_t overlay_scroll;
        std::optional<std::string> current_headword, previous_headword;
        // The defaulted comparison takes in a new field by itself, but snapshot() must fill that
        // field as well: one added at the end and not filled would hold the same default in both
        // snapshots and hide a change.
        bool operator==(const Snapshot&) const = default;
    };
    // Returns copies, so later actions cannot alter an earlier snapshot. The values are matched to
    // the fields by position; swapping two of the same type, such as fullscreen and no_results,
    // would still compile.
    Snapshot snapshot() const {
        return {state.query,
                state.matches,
                state.inflections,
                state.selected_match,
                state.selected_lower_row,
                state.focus,
                state.fullscreen,
                state.no_results,
                state.entry_scroll,
                state.overlay_doc,
                state.overlay_scroll,
                state.current_headword,
                state.previous_headword};
    }

    // Must stay declared before state: members are initialised in the order of declaration, and
    // the state is built from this data.
    fixture::DataSet data;
    AppState state;
};

TEST_F(StateTest, StartsEmptyWithoutSearching) {
    EXPECT_TRUE(state.query.empty());
    EXPECT_TRUE(state.matches.empty());
    EXPECT_TRUE(state.inflections.empty());
    EXPECT_EQ(state.focus, Focus::Matches);
    EXPECT_FALSE(state.current_headword);
    EXPECT_FALSE(state.overlay_doc);
    // Building the state applies no action, so the count starts at zero.
    EXPECT_EQ(state.generation, 0u);
    EXPECT_EQ(state.left_pct, 40);
    EXPECT_EQ(state.matches_pct, 60);
    // percentages are held within 10 and 90 whatever the caller passes
    const AppState wide(fixture::shared(data), LayoutConfig{5, 95});
    // 5 is raised to 10 and 95 lowered to 90, which tries both ends of the range with one state.
    EXPECT_EQ(wide.left_pct, 10);
    EXPECT_EQ(wide.matches_pct, 90);
}

TEST_F(StateTest, TypingFillsBothListsAndDeletingEmptiesThem) {
    type("tal");
    EXPECT_EQ(state.query, "tal");
    EXPECT_EQ(state.matches, (Words{"talo", "talossa", "talvi"}));
    // The data also holds the pairs (talo, talo) and (talossa, talossa), but a form equal to its
    // base word gets no row. "talossa" stays as a form of talo, which leaves four rows.
    EXPECT_EQ(state.inflections,
              (Rows{{"taloa", "talo"}, {"talossa", "talo"}, {"talot", "talo"}, {"talvella", "talvi"}}));
    EXPECT_EQ(state.current_headword, "talo");
    EXPECT_EQ(state.current_entry, entry_of("talo"));
    EXPECT_EQ(state.current_expansions.size(), 1u);
    EXPECT_EQ(state.current_links.size(), 1u);
    EXPECT_FALSE(state.no_results);

    for (int i = 0; i < 3; ++i) apply(state, Backspace{});
    EXPECT_TRUE(state.query.empty());
    EXPECT_TRUE(state.matches.empty());
    EXPECT_TRUE(state.inflections.empty());
    EXPECT_FALSE(state.current_headword);
    EXPECT_FALSE(state.current_entry);
    EXPECT_TRUE(state.current_expansions.empty());
    EXPECT_TRUE(state.current_links.empty());
    EXPECT_FALSE(state.no_results);
    // Three InsertChar actions and three Backspace actions make six.
    EXPECT_EQ(state.generation, 6u);
}

// "ä" is two bytes in UTF-8 and the emoji four. Removing a single byte would leave a broken
// sequence in the query, and the search after it would not be the one for "tal".
TEST_F(StateTest, BackspaceRemovesOneWholeCharacter) {
    type("talä");
    EXPECT_TRUE(state.no_results);
    apply(state, Backspace{});
    EXPECT_EQ(state.query, "tal");
    EXPECT_FALSE(state.no_results);
    type("\U0001F600");
    apply(state, Backspace{});
    EXPECT_EQ(state.query, "tal");
    EXPECT_TRUE(is_valid_utf8(state.query));
}

TEST_F(StateTest, AFormThatIsNoHeadwordLeadsTheMatchesWithItsFormEntry) {
    struct Case {
        std::string query;
        Words matches;
        std::optional<std::string> headword;
        std::vector<std::string> meanings;  // of the shown entry, all sections
        bool no_results;
    };
    // An exact form puts the query itself in the matches list, with an entry made of one "form of"
    // line per base word. An unfinished form such as "talvel" leaves the matches empty, yet it is
    // not a failed search, because the inflections list has a row.
    const std::vector<Case> cases = {
        {"talvella", {"talvella"}, "talvella", {"form of talvi"}, false},
        {"haamuja", {"haamuja"}, "haamuja", {"form of haamu", "form of kuu"}, false},
        // a prefix of a form is no form: the first inflections row's base word is shown
        {"talvel", {}, "talvi", {"winter"}, false},
        {"zz", {}, std::nullopt, {}, true},
    };
    for (const Case& c : cases) {
        apply(state, SetQuery{c.query});
        EXPECT_EQ(state.matches, c.matches) << c.query;
        // This shortcut holds because none of these queries is the start of a headword, so a
        // filled matches list can only be the form row. A case such as "tal" would need its own
        // expected value.
        EXPECT_EQ(state.form_row, !c.matches.empty()) << c.query;
        EXPECT_EQ(state.current_headword, c.headword) << c.query;
        std::vector<std::string> meanings;
        // With no entry the collected list stays empty, which is what the "zz" case expects.
        if (state.current_entry)
            for (const PosSection& section : state.current_entry->sections)
                meanings.insert(meanings.end(), section.meanings.begin(), section.meanings.end());
        EXPECT_EQ(meanings, c.meanings) << c.query;
        EXPECT_EQ(state.no_results, c.no_results) << c.query;
    }
    // Only the base words are links, and only those with an entry: haamu's record is broken.
    apply(state, SetQuery{"haamuja"});
    ASSERT_EQ(state.current_links.size(), 2u);
    EXPECT_TRUE(state.current_links[0].empty());
    // "form of " takes 8 characters, so kuu covers 8 to 11, with the end not included.
    EXPECT_EQ(state.current_links[1], (std::vector<Link>{{"kuu", 8, 11}}));
    ASSERT_EQ(state.current_expansions[1].size(), 1u);
    EXPECT_EQ(state.current_expansions[1][0].phrase, "kuu");
}

TEST_F(StateTest, AHeadwordThatIsAlsoAFormGetsTheFormSectionFirst) {
    // "talossa" is a headword and a form of talo; "kuusi" a headword and a form of kuu
    apply(state, SetQuery{"kuusi"});
    // "kuusi" is found as a headword, so its row is an ordinary match, although the query is a
    // form of kuu too.
    EXPECT_FALSE(state.form_row);
    EXPECT_EQ(state.matches, (Words{"kuusi"}));
    ASSERT_TRUE(state.current_entry);
    ASSERT_EQ(state.current_entry->sections.size(), 2u);
    // The added section has an empty part of speech, and the word's own section follows it
    // unchanged.
    EXPECT_EQ(state.current_entry->sections[0], (PosSection{"", {"form of kuu"}}));
    EXPECT_EQ(state.current_entry->sections[1], entry_of("kuusi").sections[0]);
    EXPECT_EQ(state.current_links, (std::vector<std::vector<Link>>{{{"kuu", 8, 11}}, {}}));
    // the form section belongs to the query only: the same word reached from
    // another query is its plain entry
    apply(state, SetQuery{"kuu"});
    // "kuu" matches kuu and kuusi in that order, so one step down reaches kuusi.
    apply(state, MoveSelection{1});
    EXPECT_EQ(state.current_headword, "kuusi");
    EXPECT_EQ(*state.current_entry, entry_of("kuusi"));
}

TEST_F(StateTest, AQueryThatFindsNothingIsTriedInTheOtherCase) {
    struct Case {
        std::string query;
        std::string searched;
        bool other_case;
        std::optional<std::string> headword;
    };
    // The other spelling is kept only when it finds something. "Zz" is also tried as "zz", finds
    // nothing, and searched goes back to the text as typed. "TALVELLA" would become "tALVELLA",
    // which is no form either.
    const std::vector<Case> cases = {
        {"Talo", "talo", true, "talo"},
        {"TALVELLA", "TALVELLA", false, std::nullopt},  // only the first letter changes
        {"Kuusi", "kuusi", true, "kuusi"},
        {"Zz", "Zz", false, std::nullopt},
        {"talo", "talo", false, "talo"},
    };
    for (const Case& c : cases) {
        apply(state, SetQuery{c.query});
        EXPECT_EQ(state.query, c.query);
        EXPECT_EQ(state.searched, c.searched) << c.query;
        EXPECT_EQ(state.other_case, c.other_case) << c.query;
        EXPECT_EQ(state.current_headword, c.headword) << c.query;
        EXPECT_EQ(state.no_results, !c.headword) << c.query;
    }
    // Enter forgets the spelling with the lists
    apply(state, SetQuery{"Talo"});
    // Enter on a match empties the query, so there is no longer a searched spelling to name.
    apply(state, Accept{});
    EXPECT_FALSE(state.other_case);
    EXPECT_TRUE(state.searched.empty());
}

// A word copied from text finds what the word itself finds; the search line
// keeps what was typed, and the spelling used is the one searched.
TEST_F(StateTest, WordsCopiedFromTextAreCleanedBeforeTheLookup) {
    struct Case {
        std::string query;
        std::string searched;
        std::optional<std::string> headword;
    };
    // Punctuation, quotes and a zero-width space around the word are dropped, and "a" with a
    // combining diaeresis becomes the single letter "ä". A query of nothing but "!" is searched as
    // it stands instead of becoming empty.
    const std::vector<Case> cases = {
        {"talo!", "talo", "talo"},        {"\"talvi\",", "talvi", "talvi"},
        {"\u200btalo", "talo", "talo"},   {"«Talo»", "talo", "talo"},  // cleaned, then tried in the other case
        {"ta\u0308", "tä", std::nullopt}, {"!", "!", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.query);
        apply(state, EditQuery{c.query, std::nullopt});
        EXPECT_EQ(state.query, c.query);
        EXPECT_EQ(state.searched, c.searched);
        EXPECT_EQ(state.current_headword, c.headword);
    }
}

// The input point: where typing, Backspace and Delete act; any other change
// of the query puts it at the end.
TEST_F(StateTest, TheInputPointMovesAndEditsInTheLine) {
    type("tlo");
    EXPECT_EQ(state.cursor, 3u);
    // From 3 back to 1, between "t" and "l", so the typed "a" gives "talo" and moves the point to
    // 2.
    apply(state, MoveCursor{-2});
    type("a");
    EXPECT_EQ(state.query, "talo");
    EXPECT_EQ(state.cursor, 2u);
    EXPECT_EQ(state.current_headword, "talo");
    // Delete takes the "l" after the point and leaves the point at 2; Backspace then takes the "a"
    // before it and moves the point to 1.
    apply(state, DeleteChar{});
    EXPECT_EQ(state.query, "tao");
    apply(state, Backspace{});
    EXPECT_EQ(state.query, "to");
    EXPECT_EQ(state.cursor, 1u);
    apply(state, MoveCursor{-5});
    EXPECT_EQ(state.cursor, 0u);
    apply(state, Backspace{});  // nothing before it
    EXPECT_EQ(state.query, "to");
    type("ä");
    apply(state, MoveCursor{+1});
    EXPECT_EQ(state.cursor, 3u);  // past the two bytes of ä and the t
    // Adding this step to a point that is already above zero would overflow, so the move must be
    // limited before or while it is added.
    apply(state, MoveCursor{std::numeric_limits<std::int64_t>::max()});
    EXPECT_EQ(state.cursor, 4u);
    apply(state, DeleteChar{});  // nothing after it
    EXPECT_EQ(state.query, "äto");
    apply(state, MoveCursor{-1});
    apply(state, SetQuery{"kuusi"});
    EXPECT_EQ(state.cursor, 5u);
    apply(state, EditQuery{"kuu", 1});
    EXPECT_EQ(state.cursor, 1u);
    // Position 1 lies between the two bytes of "ä"; an insertion there would split the character.
    apply(state, EditQuery{"ä", 1});  // not a character's start: the end
    EXPECT_EQ(state.cursor, 2u);
}

TEST_F(StateTest, SelectionStepsAreHeldWithinTheList) {
    type("tal");
    struct Step {
        std::int64_t d;
        std::size_t selected;
        const char* headword;
    };
    // The steps run in sequence on a list of three, each from the selection the last one left. The
    // two extreme values would overflow a plain addition or negation, and must end at the last and
    // the first row.
    const std::vector<Step> steps = {
        {-1, 0, "talo"},
        {1, 1, "talossa"},
        {1, 2, "talvi"},
        {1, 2, "talvi"},
        {std::numeric_limits<std::int64_t>::max(), 2, "talvi"},
        {std::numeric_limits<std::int64_t>::min(), 0, "talo"},
    };
    for (const Step& s : steps) {
        apply(state, MoveSelection{s.d});
        EXPECT_EQ(state.selected_match, s.selected) << s.d;
        EXPECT_EQ(state.current_headword, s.headword) << s.d;
    }
    apply(state, SetQuery{"zz"});
    apply(state, MoveSelection{1});
    // With an empty list the index rests at 0 and points at no row, so code that reads the
    // selected match must check the list first.
    EXPECT_EQ(state.selected_match, 0u);
}

TEST_F(StateTest, FocusMovesOnlyToANonEmptyInflectionsList) {
    // On the empty screen there is nothing to lose: Tab switches, as the titles say.
    apply(state, SwitchFocus{});
    EXPECT_EQ(state.focus, Focus::Inflections);
    apply(state, SwitchFocus{.back = true});
    EXPECT_EQ(state.focus, Focus::Matches);

    // The only form of talvi here is "talvella", which does not start with "talvi", so the lower
    // list is empty while a match is shown. Moving the focus there would leave the entry without a
    // selected row.
    apply(state, SetQuery{"talvi"});  // matches, no inflections
    ASSERT_TRUE(state.inflections.empty());
    apply(state, SwitchFocus{});
    EXPECT_EQ(state.focus, Focus::Matches);
    apply(state, FocusList{Focus::Inflections});
    EXPECT_EQ(state.focus, Focus::Matches);

    apply(state, SetQuery{"tal"});
    apply(state, MoveSelection{1});  // matches: talossa
    apply(state, SwitchFocus{});
    EXPECT_EQ(state.focus, Focus::Inflections);
    EXPECT_EQ(state.current_headword, "talo");  // row 0, (taloa, talo)
    // From row 0 to row 3, (talvella, talvi), the last of the four.
    apply(state, MoveSelection{3});
    EXPECT_EQ(state.selected_lower_row, 3u);
    EXPECT_EQ(state.current_headword, "talvi");
    apply(state, SwitchFocus{});
    EXPECT_EQ(state.focus, Focus::Matches);
    EXPECT_EQ(state.current_headword, "talossa");  // each list keeps its own selection
    apply(state, FocusList{Focus::Inflections});
    EXPECT_EQ(state.current_headword, "talvi");
    // a refresh returns the focus to the matches list
    type("o");
    // "talo" still has inflection rows, so the focus moves because of the new search and not
    // because the list ran empty.
    EXPECT_EQ(state.focus, Focus::Matches);
    EXPECT_EQ(state.selected_lower_row, 0u);
}

// The scroll belongs to the headword shown, not to the row: it is reset only when the selected row
// leads to another word.
TEST_F(StateTest, RowsLeadingToTheSameWordKeepTheScroll) {
    type("talo");
    apply(state, Scroll{3});
    apply(state, SwitchFocus{});  // (taloa, talo): the same word as the first match
    EXPECT_EQ(state.entry_scroll, 3);
    apply(state, MoveSelection{1});  // (talossa, talo)
    EXPECT_EQ(state.entry_scroll, 3);
    apply(state, SwitchFocus{});
    apply(state, MoveSelection{1});  // matches: talossa, another word
    EXPECT_EQ(state.current_headword, "talossa");
    EXPECT_EQ(state.entry_scroll, 0);
}

TEST_F(StateTest, TheShownEntryIsNotRebuiltForTheSameWord) {
    type("talo");
    // No lookup produces this phrase, so it survives only if update_entry() sees the same headword
    // and leaves the expansions alone.
    state.current_expansions.assign(1, {Expansion{"marker", std::nullopt, {}, {}}});
    update_entry(state);
    ASSERT_EQ(state.current_expansions.size(), 1u);
    ASSERT_EQ(state.current_expansions[0].size(), 1u);
    EXPECT_EQ(state.current_expansions[0][0].phrase, "marker");
}

TEST_F(StateTest, EnterOnAnInflectionSearchesItsBaseWord) {
    type("tal");
    // Row 3 is (talvella, talvi). Enter searches the base word, not the form, and unlike Enter on
    // a match it leaves a filled query.
    apply(state, SelectInflection{3});
    EXPECT_EQ(state.focus, Focus::Inflections);
    EXPECT_EQ(state.current_headword, "talvi");
    apply(state, Accept{});
    EXPECT_EQ(state.query, "talvi");
    EXPECT_EQ(state.matches, (Words{"talvi"}));
    EXPECT_EQ(state.focus, Focus::Matches);
    EXPECT_EQ(state.current_headword, "talvi");
}

TEST_F(StateTest, EnterOnAMatchKeepsTheEntryUntilTheQueryChanges) {
    type("talo");
    apply(state, Scroll{2});
    apply(state, Accept{});
    EXPECT_TRUE(state.query.empty());
    EXPECT_TRUE(state.matches.empty());
    EXPECT_TRUE(state.inflections.empty());
    EXPECT_FALSE(state.current_headword);
    EXPECT_FALSE(state.current_entry);
    // The shown entry moves from the current fields to the previous ones, so at most one of the
    // two sets is filled here.
    EXPECT_EQ(state.previous_headword, "talo");
    EXPECT_EQ(state.previous_entry, entry_of("talo"));
    EXPECT_EQ(state.previous_expansions.size(), 1u);
    EXPECT_EQ(state.entry_scroll, 0);

    // nothing shown now: a second Enter leaves the kept entry in place
    apply(state, Accept{});
    // Had the empty current entry been moved again, the kept one would be lost.
    EXPECT_EQ(state.previous_headword, "talo");

    type("k");
    EXPECT_FALSE(state.previous_headword);
    EXPECT_FALSE(state.previous_entry);
    EXPECT_TRUE(state.previous_expansions.empty());

    // Backspace on an empty query also drops it
    apply(state, Backspace{});
    apply(state, SetQuery{"kuu"});
    apply(state, Accept{});
    ASSERT_EQ(state.previous_headword, "kuu");
    // There is no character to remove, but the action still counts as a change of the query and
    // drops the kept entry.
    apply(state, Backspace{});
    EXPECT_TRUE(state.query.empty());
    EXPECT_FALSE(state.previous_headword);
}

TEST_F(StateTest, FullScreenMode) {
    type("tal");
    apply(state, ToggleFullscreen{});
    EXPECT_TRUE(state.fullscreen);
    apply(state, MoveSelection{1});  // scrolls the entry instead of moving the selection
    apply(state, MoveSelection{1});
    EXPECT_EQ(state.selected_match, 0u);
    // Both steps went to the scroll position, one line each, and the list selection beneath stayed
    // where it was.
    EXPECT_EQ(state.entry_scroll, 2);
    apply(state, ToggleFullscreen{});
    EXPECT_FALSE(state.fullscreen);
    EXPECT_EQ(state.entry_scroll, 0);

    // a clicked link keeps full-screen and shows the new word
    apply(state, ToggleFullscreen{});
    // SetQuery is the action a click on a link gives, so it stays in full-screen mode, whereas
    // typing and Backspace return to the lists.
    apply(state, SetQuery{"kuusi"});
    EXPECT_TRUE(state.fullscreen);
    EXPECT_EQ(state.current_headword, "kuusi");

    apply(state, Scroll{4});
    apply(state, Accept{});  // only leaves full-screen
    EXPECT_FALSE(state.fullscreen);
    EXPECT_EQ(state.entry_scroll, 0);
    // Outside full-screen mode the same key would have emptied the query and kept the entry aside.
    EXPECT_EQ(state.query, "kuusi");
    EXPECT_EQ(state.current_headword, "kuusi");

    apply(state, ToggleFullscreen{});
    type("x");
    EXPECT_FALSE(state.fullscreen);
    apply(state, ToggleFullscreen{});
    apply(state, Backspace{});
    EXPECT_FALSE(state.fullscreen);
    EXPECT_EQ(state.query, "kuusi");
}

TEST_F(StateTest, ScrollPositionsSaturate) {
    apply(state, Scroll{-1});
    EXPECT_EQ(state.entry_scroll, 0);
    // Set directly to one below the limit of the 16-bit field: the first step reaches 65535 and
    // the second would wrap to 0. No entry is shown, so the limit here is the field's range and
    // not the length of a text.
    state.entry_scroll = 65534;
    apply(state, Scroll{1});
    apply(state, Scroll{1});
    EXPECT_EQ(state.entry_scroll, 65535);
    apply(state, Scroll{std::numeric_limits<std::int64_t>::min()});
    EXPECT_EQ(state.entry_scroll, 0);
}

TEST_F(StateTest, LegalOverlayTakesOnlyScrollTabAndItsOwnActions) {
    type("tal");
    apply(state, ToggleFullscreen{});
    apply(state, ToggleOverlay{});
    EXPECT_EQ(state.overlay_doc, OverlayDoc::License);
    EXPECT_TRUE(state.fullscreen);

    const Snapshot before = snapshot();
    // Without the overlay these would edit the query, leave full-screen mode or move a selection.
    // They are applied one after another and compared once, so a failure does not say which action
    // got through.
    const std::vector<Action> ignored = {InsertChar{'x'}, Backspace{},        Accept{},
                                         SetQuery{"kuu"}, ToggleFullscreen{}, FocusList{Focus::Inflections},
                                         SelectMatch{1},  SelectInflection{1}};
    for (const Action& a : ignored) apply(state, a);
    EXPECT_EQ(snapshot(), before);

    apply(state, MoveSelection{1});
    apply(state, Scroll{1});
    // MoveSelection scrolls the document as it does a full-screen entry, so the two steps add up
    // to 2.
    EXPECT_EQ(state.overlay_scroll, 2);
    apply(state, MoveSelection{-5});
    EXPECT_EQ(state.overlay_scroll, 0);

    const std::vector<OverlayDoc> order = {OverlayDoc::Privacy, OverlayDoc::Sources, OverlayDoc::Verify,
                                           OverlayDoc::License};
    // Starting from License, four Tabs go once round and end at License again; Help is not in the
    // round. The Scroll before each Tab makes the check for 0 show a real reset.
    for (OverlayDoc doc : order) {
        apply(state, Scroll{1});
        apply(state, SwitchFocus{});
        EXPECT_EQ(state.overlay_doc, doc);
        EXPECT_EQ(state.overlay_scroll, 0);
    }
    // Shift+Tab goes back, past the first to the last.
    apply(state, SwitchFocus{.back = true});
    EXPECT_EQ(state.overlay_doc, OverlayDoc::Verify);
    apply(state, CloseOverlay{});
    EXPECT_FALSE(state.overlay_doc);
    // The first toggle opens the overlay and the second closes it. The query and full-screen mode
    // beneath are as they were before it was first opened.
    apply(state, ToggleOverlay{});
    apply(state, ToggleOverlay{});
    EXPECT_FALSE(state.overlay_doc);
    EXPECT_TRUE(state.fullscreen);
    EXPECT_EQ(state.query, "tal");

    // The help: Tab leaves it where it was, Ctrl+L opens the legal documents.
    apply(state, ToggleHelp{});
    apply(state, Scroll{3});
    apply(state, SwitchFocus{});
    apply(state, SwitchFocus{.back = true});
    EXPECT_EQ(state.overlay_doc, OverlayDoc::Help);
    EXPECT_EQ(state.overlay_scroll, 3);
    // With the help open this action switches documents instead of closing the overlay, and the
    // scroll of 3 does not carry over.
    apply(state, ToggleOverlay{});
    EXPECT_EQ(state.overlay_doc, OverlayDoc::License);
    EXPECT_EQ(state.overlay_scroll, 0);
}

TEST_F(StateTest, EveryActionCountsAGeneration) {
    // Most of these change nothing on an empty state, yet each must count: drawn entry lines are
    // cached per generation, so the number has to move whenever an action might have changed them.
    const std::vector<Action> actions = {CloseOverlay{}, Scroll{0}, SwitchFocus{}, MoveSelection{1}, Accept{}};
    for (const Action& a : actions) apply(state, a);
    EXPECT_EQ(state.generation, actions.size());
}

TEST_F(StateTest, ClickedRowsSelectOnlyRowsThatExist) {
    type("tal");
    apply(state, SelectInflection{1});
    EXPECT_EQ(state.focus, Focus::Inflections);
    EXPECT_EQ(state.selected_lower_row, 1u);
    // A click moves the focus to the list it hits as well as selecting the row.
    apply(state, SelectMatch{2});
    EXPECT_EQ(state.focus, Focus::Matches);
    EXPECT_EQ(state.current_headword, "talvi");

    const Snapshot before = snapshot();
    // Three matches and four inflection rows give last indexes 2 and 3, so both numbers are one
    // past the end. The snapshot shows that the focus does not move either.
    apply(state, SelectMatch{3});
    apply(state, SelectInflection{4});
    EXPECT_EQ(snapshot(), before);

    apply(state, SetQuery{"talvi"});  // no inflections
    // Even index 0 is out of range for an empty list.
    apply(state, SelectInflection{0});
    EXPECT_EQ(state.focus, Focus::Matches);
}

}  // namespace
}  // namespace orvello
