#include <gtest/gtest.h>

#include "screen/layout.hpp"
#include "screen/view.hpp"
#include "tests/support/viewfixture.hpp"

namespace orvello {
namespace {

using ui::Color;
using ui::Rect;
using ui::Style;
using viewtest::row_text;
using viewtest::text_at;
using viewtest::trimmed;

constexpr Style cyan = ui::fg(Color::Cyan);
constexpr Style grey = ui::fg(Color::DarkGrey);
constexpr Style red = ui::fg(Color::Red);

class Screen : public ::testing::Test {
protected:
    viewtest::StateHolder holder = viewtest::make_state(3, 2);
    AppState& state = *holder.state;
    ViewState view;

    ui::Frame draw(std::uint16_t width, std::uint16_t height) {
        ui::Frame frame(width, height);
        draw_screen(state, view, frame);
        return frame;
    }
};

TEST_F(Screen, DefaultSplitAt80By24) {
    const ui::Frame f = draw(80, 24);
    EXPECT_EQ(view.screen_rect, (Rect{0, 0, 80, 24}));
    EXPECT_EQ(view.matches_rect, (Rect{0, 3, 32, 12}));
    EXPECT_EQ(view.inflections_rect, (Rect{0, 15, 32, 9}));
    EXPECT_EQ(view.entry_rect, (Rect{32, 0, 48, 24}));

    // Search box: the direction, the name and the help hint; the counts do not fit 32 columns.
    EXPECT_EQ(text_at(f, 0, 0, 32), "┌ fi → en · orvello · F1 help ─┐");
    EXPECT_EQ(trimmed(text_at(f, 1, 0, 31)), "│>");
    EXPECT_EQ(f.cursor(), (ui::CursorPosition{3, 1}));  // the terminal's cursor after the prompt
    EXPECT_EQ(text_at(f, 2, 0, 1), "└");
    // Lists: the hint titles are too long for 32 columns.
    EXPECT_EQ(text_at(f, 3, 0, 11), "┌ matches ─");
    EXPECT_EQ(f.at(0, 3).style, cyan);     // focused
    EXPECT_EQ(f.at(1, 3).style, Style{});  // the title is in default colours
    EXPECT_EQ(text_at(f, 15, 0, 15), "┌ inflections ─");
    EXPECT_EQ(f.at(0, 15).style, grey);
    EXPECT_EQ(text_at(f, 23, 0, 1), "└");
    EXPECT_EQ(text_at(f, 23, 31, 32), "┘");
    // Entry pane with the first screen's lines on what to do.
    EXPECT_EQ(text_at(f, 0, 32, 80), "┌ entry (ctrl+f or click here to fullscreen) ──┐");
    EXPECT_EQ(trimmed(text_at(f, 1, 33, 79)), "Type a Finnish word, or any form of one:");
    EXPECT_EQ(f.at(32, 0).style, Style{});

    // With room, the counts in words.
    const ui::Frame wide = draw(150, 24);
    EXPECT_EQ(text_at(wide, 0, 0, 50), "┌ fi → en · orvello · 3 words · 2 forms · F1 help ");
}

// Without colours the focus, and an entry that goes on below, still show.
TEST_F(Screen, WithoutColoursTheFocusedTitleIsMarked) {
    view.colour = false;
    ui::Frame f = draw(80, 24);
    EXPECT_EQ(text_at(f, 3, 0, 13), "┌ ▸ matches ─");
    EXPECT_TRUE(f.at(4, 3).style.bold);
    EXPECT_EQ(text_at(f, 15, 0, 15), "┌ inflections ─");  // not focused: as ever
    EXPECT_FALSE(f.at(3, 15).style.bold);
    apply(state, SetQuery{"sana"});
    apply(state, SwitchFocus{});
    f = draw(80, 24);
    EXPECT_EQ(text_at(f, 3, 0, 11), "┌ matches ─");
    EXPECT_EQ(text_at(f, 15, 0, 17), "┌ ▸ inflections ─");

    view.colour = true;
    f = draw(80, 24);
    EXPECT_EQ(text_at(f, 15, 0, 15), "┌ inflections ─");  // the cyan border says it
}

TEST_F(Screen, AnEntryThatGoesOnSaysSoInItsBottomBorder) {
    apply(state, SetQuery{"sana0"});
    ui::Frame f = draw(80, 5);  // three lines of the entry's four
    EXPECT_EQ(text_at(f, 4, 67, 80), "── ↓ 1 more ┘");
    apply(state, Scroll{1});
    f = draw(80, 5);
    EXPECT_EQ(text_at(f, 4, 67, 80), "────────────┘");
}

TEST_F(Screen, NarrowScreensAndNoInflectionIndex) {
    draw(39, 8);
    EXPECT_EQ(view.matches_rect, (Rect{0, 3, 19, 2}));
    EXPECT_EQ(view.inflections_rect, (Rect{0, 5, 19, 3}));
    EXPECT_EQ(view.entry_rect, (Rect{19, 0, 20, 8}));

    auto plain = viewtest::make_state(3, 0);
    ViewState v;
    ui::Frame f(80, 24);
    draw_screen(*plain.state, v, f);
    EXPECT_EQ(v.matches_rect, (Rect{0, 3, 32, 21}));
    EXPECT_FALSE(v.inflections_rect);
    EXPECT_EQ(text_at(f, 23, 0, 1), "└");

    // Every size draws without touching cells outside the frame.
    for (std::uint16_t w : {0, 1, 2, 3, 5}) {
        for (std::uint16_t hgt : {0, 1, 2, 3, 4}) {
            ui::Frame tiny(w, hgt);
            draw_screen(state, view, tiny);
        }
    }
}

TEST_F(Screen, SearchBoxTurnsRedWhenNothingIsFound) {
    state.query = "xyzzy";
    state.no_results = true;
    ui::Frame f = draw(80, 24);
    EXPECT_EQ(trimmed(text_at(f, 1, 1, 31)), "> xyzzy");
    for (std::uint16_t c : {0, 1, 5, 31}) EXPECT_EQ(f.at(c, 0).style, red) << c;  // border and title
    EXPECT_EQ(f.at(0, 1).style, red);
    EXPECT_EQ(f.at(1, 1).style, red);
    EXPECT_EQ(f.at(3, 1).style, red);
    EXPECT_EQ(f.at(3, 2).style, red);
    EXPECT_EQ(trimmed(text_at(f, 1, 33, 79)), "(no matches)");

    state.no_results = false;
    state.matches = {"sana0"};
    ++state.generation;  // as every applied action does; the entry lines are cached per generation
    f = draw(80, 24);
    EXPECT_EQ(f.at(0, 0).style, Style{});
    EXPECT_EQ(f.at(3, 1).style, Style{});
    EXPECT_EQ(trimmed(text_at(f, 1, 33, 79)), "(no entry)");

    // The query is cut at the box's right border.
    state.query = std::string(40, 'a');
    f = draw(80, 24);
    EXPECT_EQ(text_at(f, 1, 31, 32), "│");
}

TEST_F(Screen, AFormRowIsMarkedAndAnotherSpellingIsNamedInTheSearchBoxTitle) {
    apply(state, SetQuery{"sanan0"});
    ui::Frame f = draw(80, 24);
    EXPECT_EQ(trimmed(text_at(f, 4, 1, 31)), "> sanan0  (form)");
    EXPECT_EQ(f.at(11, 4).style, grey.with_reverse());    // the mark, on the highlighted row
    EXPECT_EQ(trimmed(text_at(f, 1, 33, 79)), "sanan0");  // its form entry
    EXPECT_EQ(trimmed(text_at(f, 3, 33, 79)), "- form of sana0");
    EXPECT_EQ(trimmed(text_at(f, 4, 33, 79)), "  ~> sana0 (noun)");

    apply(state, SetQuery{"Sana"});
    f = draw(80, 24);
    EXPECT_EQ(trimmed(text_at(f, 1, 1, 31)), "> Sana");  // the query as typed
    EXPECT_EQ(text_at(f, 0, 0, 26), "┌ fi → en · found as sana ");
    EXPECT_EQ(trimmed(text_at(f, 4, 1, 31)), "> sana0");
    // wide enough, the title keeps the name and the help hint too
    f = draw(120, 24);
    EXPECT_EQ(text_at(f, 0, 0, 46), "┌ fi → en · found as sana · orvello · F1 help ");
}

TEST_F(Screen, ListsShowSelectionFocusAndStyledInflectionRows) {
    state.query = "s";
    state.matches = {"sana", "sanoa", "satama"};
    state.selected_match = 1;
    state.inflections = {{"sanan", "sana"}, {"sanat", "sana"}};
    state.selected_lower_row = 0;
    ui::Frame f = draw(80, 24);

    EXPECT_EQ(trimmed(text_at(f, 4, 1, 31)), "  sana");
    EXPECT_EQ(trimmed(text_at(f, 5, 1, 31)), "> sanoa");
    for (std::uint16_t c = 1; c < 31; ++c) EXPECT_TRUE(f.at(c, 5).style.reverse) << c;  // whole row
    EXPECT_FALSE(f.at(3, 4).style.reverse);

    // Unfocused: the marker stays, the highlight goes.
    EXPECT_EQ(trimmed(text_at(f, 16, 1, 31)), "> sanan  ~> sana");
    EXPECT_FALSE(f.at(1, 16).style.reverse);
    EXPECT_EQ(f.at(3, 16).style, Style{});  // form
    EXPECT_EQ(f.at(8, 16).style, grey);     // "  ~> "
    EXPECT_EQ(f.at(13, 16).style, cyan);    // base word
    EXPECT_EQ(trimmed(text_at(f, 17, 1, 31)), "  sanat  ~> sana");

    state.focus = Focus::Inflections;
    f = draw(80, 24);
    EXPECT_EQ(f.at(0, 15).style, cyan);
    EXPECT_EQ(f.at(0, 3).style, grey);
    EXPECT_EQ(f.at(13, 16).style, cyan.with_reverse());
    EXPECT_TRUE(f.at(30, 16).style.reverse);
    EXPECT_FALSE(f.at(3, 5).style.reverse);
    EXPECT_EQ(trimmed(text_at(f, 5, 1, 31)), "> sanoa");

    // An empty list draws nothing inside its box.
    state.inflections.clear();
    state.focus = Focus::Matches;
    f = draw(80, 24);
    EXPECT_EQ(trimmed(text_at(f, 16, 1, 31)), "");
}

TEST_F(Screen, ListWindowFollowsASelectionBelowTheFirstScreenful) {
    state.query = "i";
    for (int i = 0; i < 30; ++i) state.matches.push_back("item" + std::to_string(i));
    state.selected_match = 25;
    // 16 list rows at 90% give 14, held at 13: a matches pane with 11 inner rows.
    state.matches_pct = 90;
    ui::Frame f = draw(80, 19);
    const std::uint16_t inner_rows = static_cast<std::uint16_t>(view.matches_rect.height - 2);
    const std::size_t first = 25 - inner_rows + 1;
    EXPECT_EQ(trimmed(text_at(f, 4, 1, 31)), "  item" + std::to_string(first));
    EXPECT_EQ(trimmed(text_at(f, static_cast<std::uint16_t>(3 + inner_rows), 1, 31)), "> item25");

    // A click on a row selects the item drawn there, not the inner row's index.
    EXPECT_EQ(viewtest::describe(click_action(view, state, 5, 4)), "SelectMatch " + std::to_string(first));
}

// A list says what lies below its window, and that it was cut at its limit.
TEST_F(Screen, ListsSayWhenThereIsMore) {
    state.query = "i";
    for (int i = 0; i < 30; ++i) state.matches.push_back("item" + std::to_string(i));
    ui::Frame f = draw(80, 24);  // 10 inner rows
    EXPECT_EQ(text_at(f, 14, 17, 32), "─── ↓ 20 more ┘");
    EXPECT_EQ(text_at(f, 3, 0, 11), "┌ matches ─");
    state.selected_match = 29;  // the window at the end: nothing below
    f = draw(80, 24);
    EXPECT_EQ(text_at(f, 14, 17, 32), "──────────────┘");
    state.selected_match = 0;
    while (state.matches.size() < 100) state.matches.push_back("item" + std::to_string(state.matches.size()));
    f = draw(80, 24);
    EXPECT_EQ(text_at(f, 3, 0, 19), "┌ matches · 100+ ──");
    EXPECT_EQ(text_at(f, 14, 17, 32), "─── ↓ 90 more ┘");
    f = draw(24, 24);  // a 12-column list: the count alone
    EXPECT_EQ(text_at(f, 3, 0, 8), "┌ 100+ ─");
}

// Text that does not fit ends in "…"; titles drop whole pieces first, and
// "(form)" stays whole or goes.
TEST_F(Screen, NothingIsCutWithoutAMark) {
    apply(state, SetQuery{"sanan0"});
    for (std::uint16_t width = 20; width <= 200; ++width) {
        SCOPED_TRACE(width);
        const ui::Frame f = draw(width, 15);
        for (std::uint16_t row = 0; row < f.height(); ++row) {
            const std::string line = row_text(f, row);
            for (const char* piece : {" orv ", " orve ", "F1 h ", "F1 he "})
                EXPECT_EQ(line.find(piece), std::string::npos) << line;
            for (std::size_t at = line.find("(f"); at != std::string::npos; at = line.find("(f", at + 1)) {
                const std::string mark = line.substr(at, 8);
                EXPECT_TRUE(mark.starts_with("(form)") || mark.find("…") != std::string::npos) << line;
            }
        }
        // The form row: whole with its mark, or the mark dropped whole.
        const std::string row = trimmed(text_at(f, 4, 1, static_cast<std::uint16_t>(view.matches_rect.width - 1)));
        EXPECT_TRUE(row == "> sanan0  (form)" || row == "> sanan0" || row.ends_with("…")) << row;
    }
    // A word longer than its list's row ends in the mark.
    state.query = "s";
    state.form_row = false;
    state.matches = {"sana" + std::string(40, 'x')};
    const ui::Frame f = draw(50, 15);
    const std::string row = text_at(f, 4, 1, static_cast<std::uint16_t>(view.matches_rect.width - 1));
    EXPECT_TRUE(row.ends_with("x…")) << row;
}

// The entry kept after Enter is named in its title, for terminals that cannot dim it.
TEST_F(Screen, TheKeptEntryIsNamedAndTheHelpHintIsClickable) {
    apply(state, SetQuery{"sana1"});
    apply(state, Accept{});
    ui::Frame f = draw(80, 24);
    EXPECT_EQ(text_at(f, 0, 32, 46), "┌ kept entry (");
    EXPECT_EQ(trimmed(text_at(f, 1, 33, 79)), "sana1");
    // "F1 help" in the search box's title opens the help.
    const ui::Rect help = view.help_rect.value();
    EXPECT_EQ(text_at(f, 0, help.x, help.right()), "F1 help");
    EXPECT_EQ(viewtest::describe(click_action(view, state, help.x, 0)), "other");
    orvello::apply(state, *click_action(view, state, static_cast<std::uint16_t>(help.x + 6), 0));
    EXPECT_EQ(state.overlay_doc, OverlayDoc::Help);
    // Narrow, the hint gives way and the click with it.
    state.overlay_doc.reset();
    f = draw(40, 24);
    EXPECT_FALSE(view.help_rect);
}

TEST(ListWindow, ThirtyItemsTenRowsSelectionTwentyFive) {
    std::vector<ui::Line> rows;
    for (int i = 0; i < 30; ++i) rows.push_back(ui::line_of(std::to_string(i)));
    ui::Frame f(10, 10);
    ui::draw_list(f, Rect{0, 0, 10, 10}, rows, 25, true);
    EXPECT_EQ(trimmed(row_text(f, 0)), "  16");
    EXPECT_EQ(trimmed(row_text(f, 9)), "> 25");
    EXPECT_EQ(ui::list_first_shown(9, 10), 0u);
    EXPECT_EQ(ui::list_first_shown(10, 10), 1u);
}

TEST_F(Screen, FullscreenEntryUnderTheSearchBox) {
    state.fullscreen = true;
    ui::Frame f = draw(80, 24);
    EXPECT_EQ(view.entry_rect, (Rect{0, 3, 80, 21}));
    EXPECT_EQ(view.matches_rect, Rect{});
    EXPECT_FALSE(view.inflections_rect);
    EXPECT_EQ(text_at(f, 3, 0, 61), "┌ entry (esc, ctrl+f, click here, enter, or type to return) ─");
    // No list pane can be hit and no border grabbed; the title row toggles back.
    EXPECT_EQ(viewtest::describe(click_action(view, state, 5, 5)), "none");
    EXPECT_EQ(viewtest::describe(click_action(view, state, 40, 3)), "ToggleFullscreen");
    EXPECT_FALSE(begin_drag(view, state, 31, 10));
}

TEST_F(Screen, ClickActionsFromTheLastFrame) {
    state.query = "sa";
    state.matches = {"sana0", "sana1"};
    state.inflections = {{"sanan0", "sana0"}};
    state.current_headword = "sana0";
    state.current_entry = Entry{{PosSection{"noun", {"word of talo"}}}};
    state.current_expansions = {{}};
    state.current_links = {{Link{"talo", 8, 12}}};
    draw(80, 24);
    // Entry lines: "sana0", "", "(noun)", "- word of talo": the link spans columns 10..13.
    struct Case {
        std::uint16_t c, r;
        std::string expected;
    };
    const Case cases[] = {
        {5, 4, "SelectMatch 0"},
        {5, 5, "SelectMatch 1"},
        {5, 6, "FocusList Matches"},  // empty row
        {0, 3, "FocusList Matches"},  // border
        {5, 16, "SelectInflection 0"},
        {5, 17, "FocusList Inflections"},
        {43, 4, "SetQuery talo"},     // first column of the link
        {46, 4, "SetQuery talo"},     // last column
        {47, 4, "none"},              // just after it
        {42, 4, "none"},              // the space before it
        {33, 1, "none"},              // the headword line
        {32, 0, "ToggleFullscreen"},  // corner of the entry title row
        {79, 0, "ToggleFullscreen"},
        {20, 0, "none"},  // the search box
        {80, 4, "none"},  // off screen
    };
    for (const Case& c : cases)
        EXPECT_EQ(viewtest::describe(click_action(view, state, c.c, c.r)), c.expected) << c.c << "," << c.r;

    // Links follow the scroll position.
    state.entry_scroll = 3;
    EXPECT_EQ(viewtest::describe(click_action(view, state, 43, 1)), "SetQuery talo");
}

TEST_F(Screen, LegalOverlayHidesEverythingElse) {
    state.overlay_doc = OverlayDoc::Privacy;
    state.query = "sana";
    const ui::Frame f = draw(80, 24);
    EXPECT_EQ(view.matches_rect, Rect{});
    EXPECT_EQ(view.entry_rect, Rect{});
    EXPECT_FALSE(view.inflections_rect);
    EXPECT_EQ(text_at(f, 0, 0, 21), "┌ Privacy Policy  ·  ");
    // The heading drawn bold, without its Markdown underline row.
    EXPECT_EQ(trimmed(text_at(f, 1, 1, 79)), "Privacy Policy");
    EXPECT_TRUE(f.at(1, 1).style.bold);
    EXPECT_EQ(trimmed(text_at(f, 2, 1, 79)), "");
    EXPECT_FALSE(f.at(1, 3).style.bold);
    for (std::uint16_t row = 1; row < 23; ++row) EXPECT_EQ(row_text(f, row).find("==="), std::string::npos);
    EXPECT_EQ(viewtest::describe(click_action(view, state, 5, 5)), "none");
}

}  // namespace
}  // namespace orvello
