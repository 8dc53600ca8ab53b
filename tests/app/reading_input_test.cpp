// The reading mode as input handling and the screen meet it: keys and clicks
// move through the text and the entry follows; Tab, a link and Esc; the
// search line; what the text pane shows of each word.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "app/input.hpp"
#include "format/utf8.hpp"
#include "screen/readerview.hpp"
#include "screen/readmode.hpp"
#include "screen/view.hpp"
#include "tests/support/fixture.hpp"
#include "ui/frame.hpp"

namespace orvello {
namespace {

using fixture::word;

// Starts each test in the reading mode on a two-paragraph text, with the first word selected and
// the screen drawn once. The helpers send one event and draw again, so that `view` and `frame`
// match the new state before the next click or check.
class Reading : public ::testing::Test {
protected:
    void SetUp() override {
        // kissa's entry mentions koira, which gives the tests a link to follow. talossa exists
        // only as a form of talo, and asuu and ei have no entry at all.
        data = fixture::make_data_set({word("kissa", "noun", {"cat — koira"}), word("koira", "noun", {"dog"}),
                                       word("talo", "noun", {"house"}), word("tämä", "pron", {"this"})},
                                      {{"talossa", {"talo"}, {}}});
        state.emplace(fixture::shared(data));
        // The last byte is not valid UTF-8, so the text is opened with one replacement for the
        // title to report.
        auto text = open_text("teksti.txt", "Tämä kissa asuu talossa.\n\nKoira ei.\xFF");
        ASSERT_TRUE(text);
        start_reading(*state, std::move(*text));
        // Set after start_reading, which creates the reader. The capitalised words and the form
        // are listed by hand because the lookup is given the word as it stands in the text; asuu
        // and ei remain unknown.
        state->reader->has_entry = [this](std::string_view w) {
            return lookup_entry(state->data->dictionary, w) || w == "talossa" || w == "Tämä" || w == "Koira";
        };
        draw();
    }

    void draw() {
        frame.resize(80, 20);
        draw_screen(*state, view, frame);
    }
    // Sends a key without modifiers and returns what the handler made of it. Tests that need Ctrl
    // call handle_event themselves.
    EventOutcome press(KeyCode code, char32_t ch = 0) {
        const EventOutcome out = handle_event(KeyEvent{code, ch, {}, KeyKind::Press}, *state, view, [](auto&) {});
        draw();
        return out;
    }
    EventOutcome type(char32_t ch) { return press(KeyCode::Char, ch); }
    EventOutcome mouse(MouseKind kind, std::uint16_t column, std::uint16_t row) {
        const EventOutcome out =
            handle_event(MouseEvent{kind, MouseButton::Left, column, row, {}}, *state, view, [](auto&) {});
        draw();
        return out;
    }
    // Needs a selected word, so it cannot be used on a text without words.
    std::string selected() const { return std::string(word_text(*state->reader, *state->reader->selected)); }
    // The text pane's inner cell of a word's first character.
    std::pair<std::uint16_t, std::uint16_t> cell_of(std::string_view text_word) const {
        // Searches row by row and takes the first match, so a word broken across two rows is not
        // found and gives {0, 0}.
        const ui::Rect inner = view.text_rect->inner();
        for (std::uint16_t r = inner.y; r < inner.bottom(); ++r) {
            std::string row;
            for (std::uint16_t c = inner.x; c < inner.right(); ++c) append_utf8(row, frame.at(c, r).ch);
            const std::size_t at = row.find(text_word);
            // `at` counts bytes but the screen counts cells, one for each character here. In "Tämä
            // kissa" the second word starts at byte 7 but in column 5, because each ä takes two
            // bytes.
            if (at != std::string::npos)
                return {static_cast<std::uint16_t>(inner.x + scalar_count(row.substr(0, at))), r};
        }
        return {0, 0};
    }

    fixture::DataSet data;
    std::optional<AppState> state;
    ViewState view;
    ui::Frame frame;
};

TEST_F(Reading, EveryMoveLooksTheWordUpAsIfTyped) {
    EXPECT_EQ(state->query, "Tämä");
    EXPECT_EQ(state->current_headword, "tämä");  // the case fallback of a typed query
    struct Step {
        KeyCode code;
        char32_t ch;
        std::string word;
    };
    // Down from talossa reaches ei, the nearest word in the second paragraph. Up then returns to
    // talossa and not to kissa, which stands above ei, so the column of the first move is kept.
    // End and Home go to the last and first word of the whole text, not of the line.
    const Step steps[] = {{KeyCode::Right, 0, "kissa"},   {KeyCode::Char, U'l', "asuu"},
                          {KeyCode::Right, 0, "talossa"}, {KeyCode::Down, 0, "ei"},  // nearest the column
                          {KeyCode::Up, 0, "talossa"},    {KeyCode::End, 0, "ei"},
                          {KeyCode::Char, U'h', "Koira"}, {KeyCode::Home, 0, "Tämä"}};
    for (const Step& s : steps) {
        EXPECT_EQ(press(s.code, s.ch), EventOutcome::Redraw);
        EXPECT_EQ(selected(), s.word);
        EXPECT_EQ(state->query, s.word);
    }
    // From Tämä these pass kissa and asuu and stop at talossa.
    press(KeyCode::Right);
    press(KeyCode::Right);
    press(KeyCode::Right);
    EXPECT_EQ(state->current_headword, "talossa");  // a form entry
    EXPECT_TRUE(state->current_is_form);
    // Typing does not edit the search line here.
    EXPECT_EQ(type(U'x'), EventOutcome::Idle);
    EXPECT_EQ(press(KeyCode::Backspace), EventOutcome::Idle);
    EXPECT_EQ(state->query, "talossa");
}

// Following a link changes the entry but not the selected word. That is why a single Esc can
// return to kissa's own entry and to the text at once, and only the next Esc quits.
TEST_F(Reading, TabIntoTheEntryFollowALinkAndEscBackToTheWord) {
    press(KeyCode::Right);  // kissa: "cat — koira" links koira
    ASSERT_EQ(state->current_headword, "kissa");
    EXPECT_EQ(press(KeyCode::Tab), EventOutcome::Redraw);
    EXPECT_EQ(state->reader->focus, ReadFocus::Entry);
    press(KeyCode::Enter);
    EXPECT_EQ(state->current_headword, "koira");
    EXPECT_TRUE(state->reader->following);
    EXPECT_EQ(selected(), "kissa");
    EXPECT_EQ(press(KeyCode::Esc), EventOutcome::Redraw);
    EXPECT_EQ(state->current_headword, "kissa");
    EXPECT_EQ(state->reader->focus, ReadFocus::Text);
    EXPECT_EQ(press(KeyCode::Esc), EventOutcome::Quit);
}

TEST_F(Reading, FullScreenEntryIsLeftWithEscAndTypingStaysOut) {
    // Called directly because press() sends no modifiers; the screen is not drawn again until the
    // next press.
    handle_event(KeyEvent{KeyCode::Char, U'f', {.ctrl = true}, KeyKind::Press}, *state, view, [](auto&) {});
    ASSERT_TRUE(state->fullscreen);
    EXPECT_EQ(type(U'x'), EventOutcome::Idle);
    EXPECT_EQ(state->query, "Tämä");
    EXPECT_EQ(press(KeyCode::Esc), EventOutcome::Redraw);
    EXPECT_FALSE(state->fullscreen);
    EXPECT_EQ(press(KeyCode::Esc), EventOutcome::Quit);
}

TEST_F(Reading, ClicksSelectWordsAndFollowLinksTheWheelScrollsTheText) {
    const auto [c, r] = cell_of("talossa");
    // Two cells to the right is still inside the word, so a click on any letter and not just the
    // first has to select it.
    EXPECT_EQ(mouse(MouseKind::Press, static_cast<std::uint16_t>(c + 2), r), EventOutcome::Redraw);
    EXPECT_EQ(selected(), "talossa");
    press(KeyCode::Home);
    press(KeyCode::Right);
    // The link in kissa's entry, where the frame drew it.
    ASSERT_FALSE(view.line_links.empty());
    // Takes the first link of the first line that has one. The line number and the link's start
    // count from the inner corner of the entry pane, so that corner is added to get the cell to
    // click.
    std::optional<std::pair<std::size_t, LinkSpan>> link;
    for (std::size_t line = 0; line < view.line_links.size() && !link; ++line)
        if (!view.line_links[line].empty()) link.emplace(line, view.line_links[line].front());
    ASSERT_TRUE(link);
    const ui::Rect entry = view.entry_rect.inner();
    mouse(MouseKind::Press, static_cast<std::uint16_t>(entry.x + link->second.start),
          static_cast<std::uint16_t>(entry.y + link->first));
    EXPECT_EQ(state->current_headword, "koira");
    EXPECT_EQ(press(KeyCode::Esc), EventOutcome::Redraw);
    EXPECT_EQ(state->current_headword, "kissa");
    // The wheel over the text scrolls it (a short text: nowhere to go), over the entry the entry.
    EXPECT_EQ(mouse(MouseKind::WheelDown, view.text_rect->x + 2, view.text_rect->y + 2), EventOutcome::Redraw);
    // Scrolling leaves the selection where it was.
    EXPECT_EQ(selected(), "kissa");
}

TEST_F(Reading, SlashTypesASearchEnterFindsNRepeats) {
    EXPECT_EQ(type(U'/'), EventOutcome::Redraw);
    // Capitals on purpose: KOI has to find Koira, so the search ignores case and accepts part of a
    // word.
    for (char32_t ch : std::u32string_view(U"KOI")) type(ch);
    EXPECT_EQ(state->reader->search_input, "KOI");
    EXPECT_NE(frame.at(2, 1).ch, U'>');  // the search box shows the search line
    EXPECT_EQ(frame.at(1, 1).ch, U'/');
    press(KeyCode::Enter);
    EXPECT_EQ(selected(), "Koira");
    EXPECT_FALSE(state->reader->search_input);
    // With the search line closed, n is a command again; while it is open, letters go into it, as
    // q does below.
    type(U'n');
    EXPECT_EQ(selected(), "Koira");  // the only match, found again round the text
    type(U'/');
    for (char32_t ch : std::u32string_view(U"zz")) type(ch);
    press(KeyCode::Enter);
    // A failed search keeps the selection and leaves a notice with the text that was looked for.
    EXPECT_EQ(selected(), "Koira");
    EXPECT_EQ(state->reader->notice, "not found: zz");
    type(U'/');
    type(U'q');
    EXPECT_EQ(press(KeyCode::Esc), EventOutcome::Redraw);  // Esc drops the search, and does not quit
    EXPECT_FALSE(state->reader->search_input);
}

TEST_F(Reading, TheTextShowsSelectionUnknownAndCollectedWords) {
    press(KeyCode::Right);  // kissa
    press(KeyCode::Enter);  // collected
    press(KeyCode::Right);  // asuu: no entry
    // Finds the word on the screen anew at each call and returns the style of its first character.
    const auto style_at = [&](std::string_view w) {
        const auto [c, r] = cell_of(w);
        return frame.at(c, r).style;
    };
    EXPECT_TRUE(style_at("asuu").reverse);
    // Underlined and dim mark a word without an entry. asuu is also the selected word, so the
    // marks have to combine with the reversed colours.
    EXPECT_TRUE(style_at("asuu").underlined && style_at("asuu").dim);
    EXPECT_TRUE(style_at("kissa").bold);
    EXPECT_FALSE(style_at("kissa").reverse);
    EXPECT_FALSE(style_at("talossa").underlined);
    EXPECT_EQ(state->reader->collected.words, std::vector<std::string>{"kissa"});
    // The title names the text, the words collected and the bytes replaced.
    state->left_pct = 70;
    // The percentage was changed directly and not through an event, so nothing has drawn it yet.
    // The wider pane gives the title room for all three parts.
    draw();
    std::string title;
    for (std::uint16_t c = 0; c < view.text_rect->width; ++c) append_utf8(title, frame.at(c, view.text_rect->y).ch);
    EXPECT_NE(title.find("invalid UTF-8"), std::string::npos) << title;
    EXPECT_NE(title.find("1 collected"), std::string::npos) << title;
    EXPECT_NE(title.find("teksti.txt"), std::string::npos) << title;
    EXPECT_EQ(text_titles(*state->reader).back(), " invalid UTF-8 · 1 ");  // what a narrow pane keeps
    // Goes back to kissa, the collected word, which Delete then takes off the list.
    press(KeyCode::Left);
    press(KeyCode::Delete);
    EXPECT_TRUE(state->reader->collected.words.empty());
}

TEST(ReadingWithoutWords, MovesDoNothingAndTheEntryPaneSaysWhy) {
    fixture::DataSet data = fixture::make_data_set({word("talo", "noun", {"house"})});
    AppState state(fixture::shared(data));
    // Digits and dashes only, so the reader finds no word to select.
    auto text = open_text("luvut.txt", "12 34\n\n-- 56 --\n");
    ASSERT_TRUE(text);
    start_reading(state, std::move(*text));
    ViewState view;
    ui::Frame frame(80, 12);
    draw_screen(state, view, frame);
    // None of these keys may select, look up or collect anything when there is no word to act on.
    for (KeyCode code : {KeyCode::Right, KeyCode::End, KeyCode::Down, KeyCode::PageDown, KeyCode::Enter})
        handle_event(KeyEvent{code, 0, {}, KeyKind::Press}, state, view, [](auto&) {});
    draw_screen(state, view, frame);
    EXPECT_TRUE(state.query.empty());
    EXPECT_TRUE(state.reader->collected.words.empty());
    std::string row;
    // Reads the row just below the pane's top border, where the message is expected.
    for (std::uint16_t c = view.entry_rect.x; c < view.entry_rect.right(); ++c)
        append_utf8(row, frame.at(c, static_cast<std::uint16_t>(view.entry_rect.y + 1)).ch);
    EXPECT_NE(row.find("(no words in this text)"), std::string::npos) << row;
}

}  // namespace
}  // namespace orvello
