// The English direction on screen: the label in the search box's title and
// its click, the lists' rows and titles, and the marked meanings.

#include <gtest/gtest.h>

#include "screen/layout.hpp"
#include "screen/view.hpp"
#include "tests/support/englishfixture.hpp"
#include "tests/support/viewfixture.hpp"

namespace orvello {
namespace {

using ui::Rect;
using ui::Style;
using viewtest::text_at;
using viewtest::trimmed;

// The same list feeds both directions, so each test can rely on its overlaps: "house" stands in
// talo's first meaning and in kamari's second, which gives two rows for one English word. The
// "rakennus" inside talo's meaning has its own entry here, and the link test needs it as a target.
std::vector<fixture::Headword> words() {
    return {
        fixture::word("talo", "noun", {"house, home — rakennus", "building"}),
        fixture::word("kamari", "noun", {"chamber", "house"}),
        fixture::word("rakennus", "noun", {"building"}),
    };
}

class EnglishScreen : public ::testing::Test {
protected:
    // Members are initialised in declaration order, so data and english must stay declared before
    // state, whose initialiser reads them.
    EnglishScreen()
        : data(fixture::make_data_set(words())),
          english(fixture::make_english(words())),
          state(fixture::shared(fixture::with_english(data, english))) {}

    // Drawing also fills view with the rectangles and links that click_action reads, so a test
    // must draw after a change and before it clicks.
    ui::Frame draw(std::uint16_t width, std::uint16_t height) {
        ui::Frame frame(width, height);
        draw_screen(state, view, frame);
        return frame;
    }

    fixture::DataSet data;
    fixture::EnglishData english;
    AppState state;
    ViewState view;
};

TEST_F(EnglishScreen, TheTitleShowsTheDirectionAndAClickOnItSwitches) {
    ui::Frame f = draw(80, 24);
    EXPECT_EQ(text_at(f, 0, 0, 11), "┌ fi → en ·");
    // The label " fi → en " takes nine columns, 1 to 9, with its spaces. Column 0 is the corner
    // and column 10 the dot, hence the clicks tried at both ends and just past the last one.
    EXPECT_EQ(view.direction_rect, (Rect{1, 0, 9, 1}));
    EXPECT_TRUE(std::holds_alternative<SwitchDirection>(*click_action(view, state, 1, 0)));
    EXPECT_TRUE(std::holds_alternative<SwitchDirection>(*click_action(view, state, 9, 0)));
    EXPECT_FALSE(click_action(view, state, 10, 0));  // the dot and the rest of the title are not the label

    // The action is a std::variant, so an unqualified call would let argument-dependent lookup
    // bring in std::apply as well.
    orvello::apply(state, *click_action(view, state, 5, 0));
    f = draw(80, 24);
    EXPECT_EQ(text_at(f, 0, 0, 11), "┌ en → fi ·");
    EXPECT_EQ(text_at(f, 3, 0, 11), "┌ english ─");
    EXPECT_EQ(text_at(f, 15, 0, 11), "┌ finnish ─");

    // Full-screen keeps the search box, and the label in it.
    apply(state, ToggleFullscreen{});
    f = draw(80, 24);
    EXPECT_EQ(text_at(f, 0, 0, 11), "┌ en → fi ·");
    EXPECT_TRUE(std::holds_alternative<SwitchDirection>(*click_action(view, state, 3, 0)));

    // A box too narrow for the whole label clips its cells with it.
    apply(state, ToggleFullscreen{});
    // Only the side effect on view matters here. The rectangle must shrink with the visible label,
    // or cells outside it would still switch the direction.
    draw(12, 10);
    EXPECT_EQ(view.direction_rect->width, 4);
}

TEST_F(EnglishScreen, RowsNameTheFinnishWordAndDimlyTheEnglishItem) {
    apply(state, SwitchDirection{});
    apply(state, SetQuery{"House"});
    // The capital in the query does not matter: "House" finds the item "house".
    ASSERT_EQ(state.matches, (std::vector<std::string>{"house"}));
    const auto rows = translation_rows(state);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(ui::line_text(rows[0]), "talo  house");
    EXPECT_EQ(ui::line_text(rows[1]), "kamari  house");
    EXPECT_TRUE(rows[0].spans.back().style.dim);
    EXPECT_FALSE(rows[0].spans.front().style.dim);

    const ui::Frame f = draw(80, 24);
    EXPECT_EQ(trimmed(text_at(f, 4, 1, 31)), "> house");
    EXPECT_EQ(trimmed(text_at(f, 16, 1, 31)), "> talo  house");
    EXPECT_EQ(trimmed(text_at(f, 17, 1, 31)), "  kamari  house");
}

TEST_F(EnglishScreen, MeaningsThatCarryTheWordAreMarkedAndBold) {
    apply(state, SwitchDirection{});
    apply(state, SetQuery{"house"});
    // The index counts from zero over the translation rows, so 1 picks kamari, the second Finnish
    // word for "house".
    apply(state, SelectInflection{1});
    ASSERT_EQ(state.current_headword, "kamari");
    const EntryLines lines = render_entry(state, 40);
    ASSERT_GE(lines.lines.size(), 4u);
    EXPECT_EQ(ui::line_text(lines.lines[2]), "(noun)");
    EXPECT_EQ(ui::line_text(lines.lines[3]), "- chamber");
    // The marker takes the place of the dash and is as wide, so the text stays aligned with "-
    // chamber" above it.
    EXPECT_EQ(ui::line_text(lines.lines[4]), "» house");
    EXPECT_TRUE(lines.lines[4].spans.front().style.bold);
    EXPECT_FALSE(lines.lines[3].spans.front().style.bold);
}

TEST_F(EnglishScreen, ALinkLeadsToItsFinnishWordFromFinnish) {
    apply(state, SwitchDirection{});
    apply(state, SetQuery{"house"});
    draw(80, 24);
    std::optional<std::pair<std::uint16_t, std::uint16_t>> cell;
    // Screen cells come from the pane's corner plus one for the border, then the link's column and
    // line. The line index serves directly as a row because nothing has scrolled.
    for (std::size_t line = 0; line < view.line_links.size() && !cell; ++line)
        for (const LinkSpan& span : view.line_links[line])
            if (span.target == "rakennus")
                cell = {static_cast<std::uint16_t>(view.entry_rect.x + 1 + span.start),
                        static_cast<std::uint16_t>(view.entry_rect.y + 1 + line)};
    ASSERT_TRUE(cell);
    const auto action = click_action(view, state, cell->first, cell->second);
    ASSERT_TRUE(action && std::holds_alternative<LookUpFinnish>(*action));
    orvello::apply(state, *action);
    EXPECT_EQ(state.direction, Direction::FinnishToEnglish);
    EXPECT_EQ(state.query, "rakennus");
    EXPECT_EQ(state.current_headword, "rakennus");
}

}  // namespace
}  // namespace orvello
