// The search line as drawn and its title, built from pieces.
#include <gtest/gtest.h>

#include "screen/layout.hpp"
#include "screen/searchline.hpp"
#include "screen/title.hpp"
#include "screen/view.hpp"
#include "tests/support/viewfixture.hpp"

namespace orvello {
namespace {

using viewtest::text_at;

// The query fits, just does not fit, and is far longer than the box: the
// line shows its end after a mark, and the cursor stands after its last
// character, so that a trailing space shows.
TEST(SearchLine, ShowsTheEndOfALongQueryAndACursorAfterIt) {
    viewtest::StateHolder holder = viewtest::make_state();
    AppState& state = *holder.state;
    struct Case {
        std::string query;
        std::string shown;  // between the prompt and the cursor
    };
    const std::string long_query = std::string(500, 'a') + " talo";
    const Case cases[] = {
        {"", ""},
        {"talo ", "talo "},
        {"päivää kissa", "päivää kissa"},  // 12 characters: exactly the room of a 17-column box
        {"päivää kissat", "…ivää kissat"},
        {long_query, "…aaaaaa talo"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.query);
        state.query = c.query;
        state.cursor = c.query.size();
        ui::Frame f(17, 3);
        draw_search_box(state, f, ui::Rect{0, 0, 17, 3});
        const std::size_t n = scalar_count(c.shown);
        EXPECT_EQ(text_at(f, 1, 1, static_cast<std::uint16_t>(3 + n)), "> " + c.shown);
        EXPECT_EQ(f.cursor(), (ui::CursorPosition{static_cast<std::uint16_t>(3 + n), 1}));
        EXPECT_EQ(f.at(16, 1).ch, U'│');  // the border stays whole
    }
    EXPECT_EQ(visible_query("talo", 0), "");
    EXPECT_EQ(visible_query("talo", 1), "…");
}

// With the input point inside a query longer than the room, the part around
// it shows, marked "…" where the query goes on.
TEST(SearchLine, TheWindowFollowsTheInputPoint) {
    struct Case {
        std::string query;
        std::size_t cursor;  // bytes
        std::size_t room;
        std::string shown;
        std::size_t column;
    };
    const Case cases[] = {
        {"talo", 2, 10, "talo", 2},           {"päivää", 3, 10, "päivää", 2},  // "pä" is three bytes
        {"abcdefghijkl", 12, 6, "…hijkl", 6}, {"abcdefghijkl", 8, 6, "…hijkl", 2}, {"abcdefghijkl", 0, 6, "abcde…", 0},
        {"abcdefghijkl", 4, 6, "abcde…", 4},  {"abcdefghijkl", 5, 6, "…cdef…", 4}, {"abcdefghijkl", 6, 6, "…defg…", 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.query + " " + std::to_string(c.cursor));
        const QueryWindow w = query_window(c.query, c.cursor, c.room);
        EXPECT_EQ(w.text, c.shown);
        EXPECT_EQ(w.cursor_column, c.column);
    }
}

TEST(SearchTitle, PiecesGiveWayLowestRankFirst) {
    const TitlePiece pieces[] = {{{"fi → en"}, 9},
                                 {{"orvello", "orv", ""}, 2},
                                 {{"101,691 words", ""}, 1},
                                 {{"20.4 M forms", ""}, 0},
                                 {{"F1 help", ""}, 3}};
    EXPECT_EQ(compose_titles(pieces), (std::vector<std::string>{
                                          " fi → en · orvello · 101,691 words · 20.4 M forms · F1 help ",
                                          " fi → en · orvello · 101,691 words · F1 help ",
                                          " fi → en · orvello · F1 help ",
                                          " fi → en · orv · F1 help ",
                                          " fi → en · F1 help ",
                                          " fi → en ",
                                      }));
    // The search box of an 80-column screen is 32 wide: the help hint fits.
    EXPECT_EQ(choose_title(compose_titles(pieces), 32), " fi → en · orvello · F1 help ");
    EXPECT_EQ(choose_title(compose_titles(pieces), 24), " fi → en · F1 help ");

    struct Count {
        std::uint64_t n;
        std::string text;
    };
    for (const Count& c : {Count{0, "0"}, Count{999, "999"}, Count{1000, "1,000"}, Count{101691, "101,691"},
                           Count{999999, "999,999"}, Count{1000000, "1.0 M"}, Count{20431612, "20.4 M"}})
        EXPECT_EQ(count_text(c.n), c.text);
}

TEST(SearchTitle, NothingFoundInWords) {
    viewtest::StateHolder holder = viewtest::make_state();
    AppState& state = *holder.state;
    apply(state, SetQuery{"xyz"});
    ASSERT_TRUE(state.no_results);
    ui::Frame f(80, 24);
    ViewState view;
    draw_screen(state, view, f);
    EXPECT_EQ(text_at(f, 0, 0, 32), "┌ fi → en · nothing found ─────┐");  // no room for the hint then
    EXPECT_EQ(choose_title(search_titles(state), 28), " fi → en · nothing found ");
    apply(state, SetQuery{"sana"});
    EXPECT_EQ(search_titles(state).front().find("nothing"), std::string::npos);
}

}  // namespace
}  // namespace orvello
