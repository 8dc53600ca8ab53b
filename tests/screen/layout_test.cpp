/*
 * Checks in terminal cells how the screen is cut into panes and how the pointer moves the borders
 * between them. The splitting tests turn percentages into rectangles, and the border tests go the
 * other way, from a pointer cell back to a border and then to a percentage. Most cases are tables
 * of literal sizes chosen at the points where a limit starts to hold. The last test joins the
 * steps: begin_drag records the held border in ViewState, and continue_drag uses it to change the
 * percentage in AppState.
 */
#include <gtest/gtest.h>

#include "screen/layout.hpp"
#include "tests/support/viewfixture.hpp"

namespace orvello {
namespace {

using ui::Rect;

// From 40 columns up, the left pane keeps at least 16 columns and the right at least 24. At
// exactly 40 the two limits meet, so 10 and 90 per cent both give 16.
TEST(SplitColumns, WidthsFollowThePercentageWithinBounds) {
    struct Case {
        std::uint16_t width, pct, left;
    };
    const Case cases[] = {
        {80, 40, 32},                   // defaults
        {39, 90, 19},                   // narrow screens halve whatever the percentage
        {39, 10, 19},  {40, 90, 16},    // held at width - 24
        {40, 10, 16},                   // held at 16
        {100, 50, 50}, {200, 95, 176},  // 95 counts as 90, then width - 24
        {200, 5, 20},                   // 5 counts as 10
        {0, 40, 0},
    };
    for (const Case& c : cases) {
        // The origin is away from zero so that a split which ignored x or y would fail.
        const auto [left, right] = split_columns(c.pct, Rect{2, 1, c.width, 24});
        EXPECT_EQ(left, (Rect{2, 1, c.left, 24})) << c.width << " " << c.pct;
        // The right pane starts where the left one ends and takes the remaining columns, with no
        // gap or overlap. The casts are needed because the arithmetic yields int, which braces
        // refuse to narrow.
        EXPECT_EQ(right,
                  (Rect{static_cast<std::uint16_t>(2 + c.left), 1, static_cast<std::uint16_t>(c.width - c.left), 24}))
            << c.width << " " << c.pct;
    }
}

TEST(SplitLeftColumn, SearchBoxThenTheTwoLists) {
    // The search box takes 3 of the 24 rows. Of the 21 left, 60 per cent is 12.6, cut to 12, and
    // the second list gets the remaining 9.
    const LeftColumn def = split_left_column(60, Rect{0, 0, 32, 24}, true);
    EXPECT_EQ(def.search, (Rect{0, 0, 32, 3}));
    EXPECT_EQ(def.matches, (Rect{0, 3, 32, 12}));
    EXPECT_EQ(def.inflections, (Rect{0, 15, 32, 9}));

    // Five list rows: 2 and 3 whatever the percentage.
    for (std::uint16_t pct : {10, 60, 90}) {
        const LeftColumn small = split_left_column(pct, Rect{0, 0, 20, 8}, true);
        EXPECT_EQ(small.matches, (Rect{0, 3, 20, 2}));
        EXPECT_EQ(small.inflections, (Rect{0, 5, 20, 3}));
    }
    // Percentages are held so that each list keeps three rows.
    EXPECT_EQ(split_left_column(90, Rect{0, 0, 20, 13}, true).matches.height, 7);
    // Ten list rows here: 90 per cent would be 9 and is held at 7, 10 per cent would be 1 and is
    // raised to 3.
    EXPECT_EQ(split_left_column(10, Rect{0, 0, 20, 13}, true).matches.height, 3);

    const LeftColumn without = split_left_column(60, Rect{0, 0, 32, 24}, false);
    EXPECT_EQ(without.matches, (Rect{0, 3, 32, 21}));
    EXPECT_FALSE(without.inflections);

    // The search box takes what rows there are. The second list is still present, with height
    // zero, unlike the case above where it was not asked for.
    const LeftColumn tiny = split_left_column(60, Rect{0, 0, 32, 2}, true);
    EXPECT_EQ(tiny.search, (Rect{0, 0, 32, 2}));
    EXPECT_EQ(tiny.matches.height, 0);
    EXPECT_EQ(tiny.inflections->height, 0);
}

// A title has to leave two columns for the corners: the long matches title is 41 characters, so it
// fits at 43 and not at 42. The last candidate is returned even when it is too wide, and an empty
// list gives an empty string.
TEST(ChooseTitle, FirstCandidateThatFitsElseTheLast) {
    struct Case {
        std::vector<std::string> candidates;
        std::uint16_t width;
        std::string expected;
    };
    const Case cases[] = {
        {matches_titles(true), 43, " matches (type to search, Tab to switch) "},
        {matches_titles(true), 42, " matches "},
        {matches_titles(false), 80, " matches "},
        {inflections_titles(false), 15, " inflections "},
        {inflections_titles(false), 14, " infl "},
        {inflections_titles(false), 5, " infl "},
        {entry_titles(false), 30, " entry "},
        {entry_titles(true), 32, " entry (click here to return) "},
        {{}, 10, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(choose_title(c.candidates, c.width), c.expected) << c.width;
}

TEST(HitTesting, InnerCellAndListRows) {
    const Rect pane{10, 5, 6, 4};  // inner area x 11..14, y 6..7
    struct Case {
        std::uint16_t c, r;
        std::optional<InnerCell> inner;
        // Expected item when the list holds two entries or just one. The second inner row is a hit
        // with two entries and empty space with one.
        std::optional<std::size_t> row_of_two, row_of_one;
    };
    const Case cases[] = {
        {11, 6, InnerCell{0, 0}, 0, 0},
        {14, 7, InnerCell{3, 1}, 1, std::nullopt},
        {10, 6, std::nullopt, std::nullopt, std::nullopt},  // left border
        {15, 6, std::nullopt, std::nullopt, std::nullopt},  // right border
        {11, 5, std::nullopt, std::nullopt, std::nullopt},  // top border
        {11, 8, std::nullopt, std::nullopt, std::nullopt},  // bottom border
    };
    for (const Case& c : cases) {
        EXPECT_EQ(inner_cell(pane, c.c, c.r), c.inner) << c.c << "," << c.r;
        EXPECT_EQ(list_item_at(pane, c.c, c.r, 2, 0), c.row_of_two) << c.c << "," << c.r;
        EXPECT_EQ(list_item_at(pane, c.c, c.r, 1, 0), c.row_of_one) << c.c << "," << c.r;
    }
    // One column cannot hold two borders and a 2 by 2 pane has nothing between them, so no cell
    // counts as inside.
    EXPECT_FALSE(inner_cell(Rect{0, 0, 1, 5}, 0, 1));
    EXPECT_FALSE(inner_cell(Rect{0, 0, 2, 2}, 1, 1));
}

// With 40 per cent of 80 columns the panes touch at columns 31 and 32, and either one grabs. Where
// both borders meet, as at column 31, row 14, the column border wins.
TEST(BorderAt, GrabsTheTwoBorderColumnsAndTheListBorderInTheLeftColumn) {
    const Rect screen{0, 0, 80, 24};  // left column 32 wide; lists border at rows 14 and 15
    struct Case {
        std::uint16_t c, r;
        std::optional<DragBorder> expected;
    };
    const Case cases[] = {
        {31, 10, DragBorder::Columns}, {32, 10, DragBorder::Columns}, {31, 14, DragBorder::Columns},
        {30, 10, std::nullopt},        {33, 10, std::nullopt},        {5, 14, DragBorder::Lists},
        {5, 15, DragBorder::Lists},    {5, 13, std::nullopt},         {5, 16, std::nullopt},
        {40, 14, std::nullopt},  // the same row in the entry pane
        {80, 10, std::nullopt},  // outside the screen
    };
    for (const Case& c : cases) EXPECT_EQ(border_at(40, 60, screen, true, c.c, c.r), c.expected) << c.c << "," << c.r;
    // Without the second list there is no border between lists to grab, while the column border
    // stays.
    EXPECT_EQ(border_at(40, 60, screen, false, 5, 14), std::nullopt);
    EXPECT_EQ(border_at(40, 60, screen, false, 32, 14), DragBorder::Columns);
}

TEST(DragBorder, PercentageUpToAndIncludingThePointerCell) {
    struct Case {
        std::uint16_t width;
        DragBorder border;
        std::uint16_t c, r;
        // Both percentages are expected in every case, which shows that dragging one border leaves
        // the other alone.
        std::uint16_t left, matches;
    };
    // The pointer cell itself counts, hence the added one: column 49 of 100 gives 50. For the
    // lists the three search rows come off first, so row 13 is the 11th of 21 rows, and 52.4 is
    // cut to 52.
    const Case cases[] = {
        {80, DragBorder::Columns, 79, 0, 90, 60},                                           // last column: held at 90
        {80, DragBorder::Columns, 0, 0, 10, 60},                                            // first column: held at 10
        {100, DragBorder::Columns, 49, 0, 50, 60}, {80, DragBorder::Lists, 0, 13, 40, 52},  // 11 of 21 list rows
        {80, DragBorder::Lists, 0, 2, 40, 60},                                              // above the lists: nothing
        {80, DragBorder::Lists, 0, 23, 40, 90},
    };
    for (const Case& c : cases) {
        std::uint16_t left = 40, matches = 60;
        drag_border(left, matches, Rect{0, 0, c.width, 24}, true, c.border, c.c, c.r);
        EXPECT_EQ(left, c.left) << c.c << "," << c.r;
        EXPECT_EQ(matches, c.matches) << c.c << "," << c.r;
    }
    std::uint16_t left = 40, matches = 60;
    drag_border(left, matches, Rect{0, 0, 80, 24}, false, DragBorder::Lists, 0, 13);
    EXPECT_EQ(matches, 60);
    // A screen of no width has no percentage to compute, so the old value stays.
    drag_border(left, matches, Rect{0, 0, 0, 24}, true, DragBorder::Columns, 0, 13);
    EXPECT_EQ(left, 40);
}

TEST(Drag, BeginAndContinueFollowTheModes) {
    auto h = viewtest::make_state();
    AppState& state = *h.state;
    ViewState view;
    view.screen_rect = Rect{0, 0, 100, 24};

    // The left pane is 40 columns wide here, which puts column 40 on the border. Dragging to
    // column 49 makes it 50 wide.
    EXPECT_TRUE(begin_drag(view, state, 40, 5));
    EXPECT_EQ(view.drag, DragBorder::Columns);
    EXPECT_TRUE(continue_drag(view, state, 49, 5));
    EXPECT_EQ(state.left_pct, 50);

    // A press that grabs nothing replaces the held border.
    EXPECT_FALSE(begin_drag(view, state, 70, 5));
    EXPECT_FALSE(view.drag);
    EXPECT_FALSE(continue_drag(view, state, 60, 5));
    EXPECT_EQ(state.left_pct, 50);

    state.fullscreen = true;
    // Set by hand, as if full screen had come on in the middle of a drag. Both calls must refuse
    // and also let go of the border, or the drag would resume later. Column 49 would be a valid
    // grab if the panes were showing.
    view.drag = DragBorder::Columns;
    EXPECT_FALSE(begin_drag(view, state, 49, 5));
    EXPECT_FALSE(view.drag);
    view.drag = DragBorder::Columns;
    EXPECT_FALSE(continue_drag(view, state, 20, 5));
    EXPECT_FALSE(view.drag);
    EXPECT_EQ(state.left_pct, 50);

    // The overlay hides the borders, so they cannot be grabbed behind it.
    state.fullscreen = false;
    state.overlay_doc = OverlayDoc::License;
    EXPECT_FALSE(begin_drag(view, state, 49, 5));
    view.drag = DragBorder::Columns;
    EXPECT_FALSE(continue_drag(view, state, 20, 5));
    EXPECT_EQ(state.left_pct, 50);
}

}  // namespace
}  // namespace orvello
