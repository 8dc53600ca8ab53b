// The direction switch from the keyboard and the mouse, and its saving.

#include <gtest/gtest.h>

#include <vector>

#include "app/input.hpp"
#include "screen/view.hpp"
#include "tests/support/englishfixture.hpp"
#include "ui/frame.hpp"

namespace orvello {
namespace {

// Both data sets are made from these words. Just one of them has "cat" as its translation, so that
// search has a single result to accept.
std::vector<fixture::Headword> words() {
    return {fixture::word("talo", "noun", {"house, home — rakennus"}), fixture::word("kissa", "noun", {"cat"})};
}

// Joins state, view and frame as a running screen would, with a list in place of the settings
// file.
class DirectionInput : public ::testing::Test {
protected:
    // The first draw comes before any event, so that a test may open with a click on a screen
    // already laid out.
    DirectionInput()
        : data(fixture::make_data_set(words())),
          english(fixture::make_english(words())),
          state(fixture::shared(fixture::with_english(data, english)), LayoutConfig{30, 70}) {
        draw();
    }

    void draw() {
        frame.resize(80, 24);
        draw_screen(state, view, frame);
    }
    // Draws after each event, so the next press meets the screen this event left. The callback
    // keeps a copy of each layout handed over for saving, in order.
    EventOutcome handle(const Event& e) {
        const EventOutcome outcome =
            handle_event(e, state, view, [this](const LayoutConfig& c) { saved.push_back(c); });
        draw();
        return outcome;
    }
    static KeyEvent ctrl(char32_t c) { return KeyEvent{KeyCode::Char, c, Modifiers{.ctrl = true}, KeyKind::Press}; }
    // Columns and rows count from 0, so row 0 is the top line of the screen.
    static MouseEvent press(std::uint16_t column, std::uint16_t row) {
        return MouseEvent{MouseKind::Press, MouseButton::Left, column, row, {}};
    }

    // Members are initialised in this order, and state is built from data and english, so both
    // must stay above it.
    fixture::DataSet data;
    fixture::EnglishData english;
    AppState state;
    ViewState view;
    ui::Frame frame;
    std::vector<LayoutConfig> saved;
};

constexpr Direction fi = Direction::FinnishToEnglish;
constexpr Direction en = Direction::EnglishToFinnish;

TEST_F(DirectionInput, CtrlTSwitchesAndEveryChangeIsSaved) {
    EXPECT_EQ(handle(ctrl(U't')), EventOutcome::Redraw);
    EXPECT_EQ(state.direction, en);
    // The pane shares are still the 30 and 70 given at the start; the direction alone is new.
    ASSERT_EQ(saved, (std::vector<LayoutConfig>{{30, 70, en}}));

    for (char32_t c : std::u32string_view(U"cat")) handle(KeyEvent{KeyCode::Char, c, {}, KeyKind::Press});
    EXPECT_EQ(saved.size(), 1u);  // typing saves nothing
    // Enter below accepts this row, so the test stops here if the search gave anything else.
    ASSERT_EQ(state.translations, (std::vector<Translation>{{"kissa", "cat"}}));

    // Enter goes back to Finnish with the word, and that is saved too.
    handle(KeyEvent{KeyCode::Enter, 0, {}, KeyKind::Press});
    EXPECT_EQ(state.direction, fi);
    EXPECT_EQ(state.query, "kissa");
    // Together with the count of 2 this shows that Enter saved once, with the direction already
    // turned back.
    EXPECT_EQ(saved.back(), (LayoutConfig{30, 70, fi}));
    EXPECT_EQ(saved.size(), 2u);
}

TEST_F(DirectionInput, AClickOnTheLabelSwitches) {
    handle(press(4, 0));
    EXPECT_EQ(state.direction, en);
    EXPECT_EQ(saved, (std::vector<LayoutConfig>{{30, 70, en}}));
    handle(press(20, 0));  // the rest of the title is no label
    EXPECT_EQ(state.direction, en);
    // The label still answers after the first switch, and a second press undoes it.
    handle(press(1, 0));
    EXPECT_EQ(state.direction, fi);
}

// With the overlay opened first, neither the key nor the click may reach the switch, and nothing
// may be saved.
TEST_F(DirectionInput, NotBehindTheLegalOverlay) {
    handle(ctrl(U'l'));
    handle(ctrl(U't'));
    handle(press(4, 0));
    EXPECT_EQ(state.direction, fi);
    EXPECT_TRUE(saved.empty());
}

}  // namespace
}  // namespace orvello
