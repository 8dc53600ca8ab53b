#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "app/decode.hpp"
#include "app/input.hpp"
#include "format/utf8.hpp"
#include "screen/layout.hpp"
#include "screen/view.hpp"
#include "tests/support/fixture.hpp"
#include "ui/frame.hpp"

namespace orvello {
namespace {

using fixture::word;

// Everything input handling may change, for comparing two states.
auto snapshot(const AppState& s) {
    return std::make_tuple(s.query, s.matches.size(), s.inflections.size(), s.selected_match, s.selected_lower_row,
                           s.focus, s.fullscreen, s.entry_scroll, s.overlay_doc, s.overlay_scroll, s.left_pct,
                           s.matches_pct, s.generation, s.current_headword);
}

class Input : public ::testing::Test {
protected:
    static fixture::DataSet data() {
        std::vector<fixture::Headword> words = {
            word("talo", "noun", {"house", "building"}),
            word("talon", "noun", {"— yksikön genetiivi sanasta talo"}),
            word("taloja", "noun", {"— monikon partitiivi sanasta talo"}),
            word("talous", "noun", {"economy"}),
            word("tammi", "noun", {"oak"}),
        };
        for (int i = 0; i < 40; ++i) words.push_back(word("tal" + std::to_string(100 + i), "noun", {"filler text"}));
        return fixture::make_data_set(
            std::move(words), {{"taloissa", {"talo"}, {}}, {"talolla", {"talo"}, {}}, {"talouden", {"talous"}, {}}});
    }

    AppState make_state() { return AppState(fixture::shared(data())); }

    // A state with the query "tal" typed and one frame drawn, as the loop would have it.
    void SetUp() override {
        state.emplace(make_state());
        for (char32_t c : std::u32string_view(U"tal")) orvello::apply(*state, InsertChar{c});
        draw();
    }

    void draw() {
        frame.resize(80, 24);
        draw_screen(*state, view, frame);
    }

    EventOutcome handle(const Event& e) { return handle_event(e, *state, view, saver()); }

    LayoutSaver saver() {
        return [this](const LayoutConfig& c) { saved.emplace_back(c.left_pct, c.matches_pct); };
    }

    static KeyEvent key(KeyCode code, Modifiers mods = {}, KeyKind kind = KeyKind::Press) {
        return KeyEvent{code, 0, mods, kind};
    }
    static KeyEvent chr(char32_t c, Modifiers mods = {}, KeyKind kind = KeyKind::Press) {
        return KeyEvent{KeyCode::Char, c, mods, kind};
    }
    static KeyEvent fkey(char32_t number, Modifiers mods = {}) {
        return KeyEvent{KeyCode::Function, number, mods, KeyKind::Press};
    }
    static MouseEvent mouse(MouseKind kind, MouseButton button, std::uint16_t c, std::uint16_t r) {
        return MouseEvent{kind, button, c, r, {}};
    }
    static MouseEvent left(MouseKind kind, std::uint16_t c, std::uint16_t r) {
        return mouse(kind, MouseButton::Left, c, r);
    }

    std::optional<AppState> state;
    ViewState view;
    ui::Frame frame;
    std::vector<std::pair<std::uint16_t, std::uint16_t>> saved;
};

constexpr Modifiers ctrl{.ctrl = true};
constexpr Modifiers alt{.alt = true};
constexpr Modifiers shift{.shift = true};
constexpr Modifiers ctrl_alt{.ctrl = true, .alt = true};

TEST_F(Input, KeysApplyTheirAction) {
    struct Case {
        const char* name;
        KeyEvent event;
        Action expected;
    };
    const Case cases[] = {
        {"letter", chr(U'o'), InsertChar{U'o'}},
        {"letter with Alt", chr(U'ä', alt), InsertChar{U'ä'}},
        {"capital", chr(U'O', shift), InsertChar{U'O'}},
        {"space", chr(U' '), InsertChar{U' '}},
        {"Ctrl+F", chr(U'f', ctrl), ToggleFullscreen{}},
        {"Ctrl+Alt+F", chr(U'f', ctrl_alt), ToggleFullscreen{}},
        {"Ctrl+L", chr(U'l', ctrl), ToggleOverlay{}},
        {"Backspace", key(KeyCode::Backspace), Backspace{}},
        {"Ctrl+Backspace", key(KeyCode::Backspace, ctrl), Backspace{}},
        {"Enter", key(KeyCode::Enter), Accept{}},
        {"Alt+Enter", key(KeyCode::Enter, alt), Accept{}},
        {"Tab", key(KeyCode::Tab), SwitchFocus{}},
        {"Ctrl+Tab", key(KeyCode::Tab, ctrl), SwitchFocus{}},
        {"Up", key(KeyCode::Up), MoveSelection{-1}},
        {"Down", key(KeyCode::Down), MoveSelection{+1}},
        {"Alt+Down", key(KeyCode::Down, alt), MoveSelection{+1}},
        {"Ctrl+Up", key(KeyCode::Up, ctrl), Scroll{-1}},
        {"Ctrl+Down", key(KeyCode::Down, ctrl), Scroll{+1}},
        {"Ctrl+Alt+Down", key(KeyCode::Down, ctrl_alt), Scroll{+1}},
        {"Ctrl+U", chr(U'u', ctrl), EditQuery{}},
        {"Ctrl+W", chr(U'w', ctrl), EditQuery{}},  // "tal" is one word
        // A page is the focused list's inner height: 10 rows at 80 x 24.
        {"Page Down", key(KeyCode::PageDown), MoveSelection{+10}},
        {"Page Up", key(KeyCode::PageUp), MoveSelection{-10}},
        {"Home", key(KeyCode::Home), MoveSelection{-1000}},
        {"End", key(KeyCode::End), MoveSelection{+1000}},
        {"F1", fkey(1), ToggleHelp{}},
        {"Shift+Tab", key(KeyCode::BackTab, shift), SwitchFocus{.back = true}},
        {"Left", key(KeyCode::Left), MoveCursor{-1}},
        {"Ctrl+A", chr(U'a', ctrl), MoveCursor{-1000}},
        // The entry's page: its inner height, 22 rows at 80 x 24.
        {"Shift+Page Down", key(KeyCode::PageDown, shift), Scroll{+22}},
        {"Ctrl+Page Down", key(KeyCode::PageDown, ctrl), Scroll{+22}},
        {"Shift+Page Up", key(KeyCode::PageUp, shift), Scroll{-22}},
        {"Shift+F1", fkey(1, shift), ToggleHelp{}},
    };
    for (const Case& c : cases) {
        SetUp();
        orvello::apply(*state, MoveSelection{+1});  // so that both directions can move
        AppState expected = make_state();
        for (char32_t ch : std::u32string_view(U"tal")) orvello::apply(expected, InsertChar{ch});
        orvello::apply(expected, MoveSelection{+1});
        orvello::apply(expected, c.expected);

        EXPECT_EQ(handle(c.event), EventOutcome::Redraw) << c.name;
        EXPECT_EQ(snapshot(*state), snapshot(expected)) << c.name;
        EXPECT_TRUE(saved.empty());
    }
}

TEST_F(Input, KeysWithoutBindingRepeatsAndReleasesDoNothing) {
    const KeyEvent cases[] = {
        // Right and Delete with the input point at the line's end have nothing to do.
        key(KeyCode::Right),
        key(KeyCode::Delete),
        key(KeyCode::Insert),
        fkey(2),
        fkey(1, ctrl),
        fkey(1, alt),
        key(KeyCode::Other),
        chr(U'x', ctrl),
        chr(U'C', ctrl),  // Ctrl letters are the lower-case ones
        chr(U'a', {}, KeyKind::Repeat),
        chr(U'a', {}, KeyKind::Release),
        key(KeyCode::Esc, {}, KeyKind::Release),
        key(KeyCode::Down, {}, KeyKind::Repeat),
        chr(U'c', ctrl, KeyKind::Repeat),
        key(KeyCode::Enter, {}, KeyKind::Release),
    };
    const auto before = snapshot(*state);
    for (const KeyEvent& k : cases) {
        EXPECT_EQ(handle(k), EventOutcome::Idle) << static_cast<int>(k.code) << " " << static_cast<std::uint32_t>(k.ch);
        EXPECT_EQ(snapshot(*state), before);
    }
}

// Esc steps back one level at a time; Ctrl+C quits from anywhere at once.
TEST_F(Input, EscStepsBackAndCtrlCQuits) {
    struct Case {
        const char* name;
        std::vector<KeyEvent> before;  // after typing "tal"
        std::string query;             // after one Esc
        bool fullscreen;
        std::optional<OverlayDoc> doc;
    };
    const Case cases[] = {
        {"the query is cleared", {}, "", false, std::nullopt},
        {"full-screen is left", {chr(U'f', ctrl)}, "tal", false, std::nullopt},
        {"the legal documents close", {chr(U'l', ctrl)}, "tal", false, std::nullopt},
        {"the help closes", {fkey(1)}, "tal", false, std::nullopt},
        {"the help over full-screen closes first", {chr(U'f', ctrl), fkey(1)}, "tal", true, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        for (const KeyEvent& k : c.before) handle(k);
        EXPECT_EQ(handle(key(KeyCode::Esc)), EventOutcome::Redraw);
        EXPECT_EQ(state->query, c.query);
        EXPECT_EQ(state->fullscreen, c.fullscreen);
        EXPECT_EQ(state->overlay_doc, c.doc);
        // Esc after Esc ends on the empty main screen, and there it quits.
        EventOutcome outcome = EventOutcome::Redraw;
        for (int i = 0; i < 4 && outcome != EventOutcome::Quit; ++i) outcome = handle(key(KeyCode::Esc));
        EXPECT_EQ(outcome, EventOutcome::Quit);
        EXPECT_EQ(state->query, "");

        SetUp();
        for (const KeyEvent& k : c.before) handle(k);
        EXPECT_EQ(handle(chr(U'c', ctrl)), EventOutcome::Quit);
        EXPECT_EQ(handle(chr(U'c', ctrl_alt)), EventOutcome::Quit);
    }
    // Ctrl+L in the help opens the legal documents, whose Ctrl+L closes them.
    SetUp();
    handle(fkey(1));
    handle(chr(U'l', ctrl));
    EXPECT_EQ(state->overlay_doc, OverlayDoc::License);
    handle(chr(U'l', ctrl));
    EXPECT_FALSE(state->overlay_doc);
}

TEST_F(Input, OtherEventsOnlyRedrawOnResize) {
    const auto before = snapshot(*state);
    EXPECT_EQ(handle(ResizeEvent{100, 30}), EventOutcome::Redraw);
    EXPECT_EQ(handle(FocusEvent{true}), EventOutcome::Idle);
    EXPECT_EQ(handle(FocusEvent{false}), EventOutcome::Idle);
    EXPECT_EQ(handle(PasteEvent{}), EventOutcome::Idle);  // a paste that held no text
    EXPECT_EQ(snapshot(*state), before);
}

TEST_F(Input, ALineEditOrAPasteSetsTheQueryAsTypingWould) {
    struct Case {
        std::string query;
        Event event;
        std::string after;
    };
    const Case cases[] = {
        {"talo kissa  ", chr(U'w', ctrl), "talo "},  // the word and the spaces after it
        {"talo ", chr(U'w', ctrl), ""},
        {"   ", chr(U'w', ctrl), ""},
        {"", chr(U'w', ctrl), ""},
        {"talo kissa", chr(U'u', ctrl), ""},
        {"", chr(U'u', ctrl), ""},
        {"tal", PasteEvent{"talous"}, "talous"},  // the decoder has cleaned the pasted text
    };
    for (const Case& c : cases) {
        SetUp();
        orvello::apply(*state, SetQuery{c.query});
        orvello::apply(*state, ToggleFullscreen{});
        const std::uint64_t generation = state->generation;
        EXPECT_EQ(handle(c.event), EventOutcome::Redraw) << c.query;
        EXPECT_EQ(state->query, c.after) << c.query;
        EXPECT_FALSE(state->fullscreen) << c.query;  // back to the lists, as typing does
        EXPECT_GT(state->generation, generation);
        AppState fresh = make_state();
        orvello::apply(fresh, SetQuery{c.after});
        EXPECT_EQ(state->matches, fresh.matches) << c.query;
    }
}

TEST_F(Input, PageKeysHomeAndEndOnListsFullScreenAndTheOverlay) {
    // The matches pane shows 10 rows at 80 x 24.
    ASSERT_EQ(state->matches.size(), 44u);
    struct Step {
        KeyCode key;
        std::size_t selected;
    };
    const Step steps[] = {{KeyCode::PageUp, 0},    {KeyCode::PageDown, 10}, {KeyCode::PageDown, 20}, {KeyCode::End, 43},
                          {KeyCode::PageDown, 43}, {KeyCode::PageUp, 33},   {KeyCode::Home, 0}};
    for (const Step& s : steps) {
        handle(key(s.key));
        draw();
        EXPECT_EQ(state->selected_match, s.selected) << static_cast<int>(s.key);
    }
    // On an empty list nothing moves and nothing breaks.
    orvello::apply(*state, SetQuery{"zzz"});
    draw();
    for (KeyCode k : {KeyCode::PageDown, KeyCode::End, KeyCode::Home}) handle(key(k));
    EXPECT_EQ(state->selected_match, 0u);

    // Full-screen: the entry scrolls by its inner height, to the bottom and back.
    orvello::apply(*state, SetQuery{"talo"});
    orvello::apply(*state, ToggleFullscreen{});
    frame.resize(80, 6);
    draw_screen(*state, view, frame);
    const std::uint16_t page = view.entry_rect.inner().height;
    ASSERT_GT(view.lines.size(), 2u * page);
    handle(key(KeyCode::PageDown));
    EXPECT_EQ(state->entry_scroll, page);
    handle(key(KeyCode::End));
    draw_screen(*state, view, frame);  // the frame holds the scroll to what fits
    EXPECT_EQ(state->entry_scroll, view.lines.size() - page);
    handle(key(KeyCode::Home));
    EXPECT_EQ(state->entry_scroll, 0);

    // The overlay's document: a page is the screen less its border.
    handle(chr(U'l', ctrl));
    frame.resize(80, 10);
    draw_screen(*state, view, frame);
    handle(key(KeyCode::PageDown));
    EXPECT_EQ(state->overlay_scroll, 8);
    handle(key(KeyCode::End));
    draw_screen(*state, view, frame);
    EXPECT_EQ(state->overlay_scroll, document_lines(overlay_text(OverlayDoc::License), 78).size() - 8);
    handle(key(KeyCode::Home));
    EXPECT_EQ(state->overlay_scroll, 0);
}

TEST_F(Input, F1OpensTheHelpAndEscOrF1ClosesIt) {
    EXPECT_EQ(handle(fkey(1)), EventOutcome::Redraw);
    EXPECT_EQ(state->overlay_doc, OverlayDoc::Help);
    EXPECT_EQ(handle(key(KeyCode::Tab)), EventOutcome::Redraw);
    EXPECT_EQ(state->overlay_doc, OverlayDoc::Help);  // Tab stays: the help is no legal document
    EXPECT_EQ(handle(key(KeyCode::Esc)), EventOutcome::Redraw);
    EXPECT_FALSE(state->overlay_doc);
    handle(fkey(1));
    EXPECT_EQ(handle(fkey(1)), EventOutcome::Redraw);
    EXPECT_FALSE(state->overlay_doc);
    // From a legal document F1 shows the help.
    handle(chr(U'l', ctrl));
    handle(fkey(1));
    EXPECT_EQ(state->overlay_doc, OverlayDoc::Help);
    EXPECT_EQ(state->query, "tal");
}

TEST_F(Input, ClicksSelectFocusAndToggle) {
    ASSERT_GE(state->matches.size(), 3u);
    const ui::Rect m = view.matches_rect;
    // The third row of the matches list.
    EXPECT_EQ(handle(left(MouseKind::Press, m.x + 3, m.y + 3)), EventOutcome::Redraw);
    EXPECT_EQ(state->selected_match, 2u);
    EXPECT_EQ(state->current_headword, state->matches[2]);

    // A row of the inflections list selects it and moves the focus there.
    ASSERT_TRUE(view.inflections_rect);
    ASSERT_GE(state->inflections.size(), 2u);
    const ui::Rect i = *view.inflections_rect;
    EXPECT_EQ(handle(left(MouseKind::Press, i.x + 2, i.y + 2)), EventOutcome::Redraw);
    EXPECT_EQ(state->focus, Focus::Inflections);
    EXPECT_EQ(state->selected_lower_row, 1u);

    // The matches pane's border focuses that list and keeps its selection.
    draw();
    EXPECT_EQ(handle(left(MouseKind::Press, m.x + 5, m.y)), EventOutcome::Redraw);
    EXPECT_EQ(state->focus, Focus::Matches);
    EXPECT_EQ(state->selected_match, 2u);

    // The entry pane's title row, twice.
    draw();
    const ui::Rect e = view.entry_rect;
    EXPECT_EQ(handle(left(MouseKind::Press, e.x + e.width - 1, e.y)), EventOutcome::Redraw);
    EXPECT_TRUE(state->fullscreen);
    draw();
    EXPECT_EQ(handle(left(MouseKind::Press, view.entry_rect.x + 2, view.entry_rect.y)), EventOutcome::Redraw);
    EXPECT_FALSE(state->fullscreen);

    // A press that hits nothing still redraws and changes nothing.
    draw();
    const auto before = snapshot(*state);
    EXPECT_EQ(handle(left(MouseKind::Press, e.x + e.width - 2, e.y + e.height - 2)), EventOutcome::Redraw);
    EXPECT_EQ(snapshot(*state), before);
}

TEST_F(Input, ClickOnALinkSearchesItsTarget) {
    orvello::apply(*state, SetQuery{"talon"});
    draw();
    // Find a link cell in the drawn entry and press on it.
    std::optional<std::pair<std::uint16_t, std::uint16_t>> cell;
    std::string target;
    for (std::size_t line = 0; line < view.line_links.size() && !cell; ++line) {
        for (const LinkSpan& span : view.line_links[line]) {
            cell = {static_cast<std::uint16_t>(view.entry_rect.x + 1 + span.start),
                    static_cast<std::uint16_t>(view.entry_rect.y + 1 + line - state->entry_scroll)};
            target = span.target;
            break;
        }
    }
    ASSERT_TRUE(cell) << "the entry of talon draws no link";
    EXPECT_EQ(handle(left(MouseKind::Press, cell->first, cell->second)), EventOutcome::Redraw);
    EXPECT_EQ(state->query, target);
}

TEST_F(Input, WheelScrollsOtherButtonsAndMotionDoNothing) {
    const MouseEvent nothing[] = {
        mouse(MouseKind::Press, MouseButton::Right, 5, 5),
        mouse(MouseKind::Release, MouseButton::Right, 5, 5),
        mouse(MouseKind::Press, MouseButton::Middle, 5, 5),
        mouse(MouseKind::Drag, MouseButton::Middle, 6, 5),
        mouse(MouseKind::Release, MouseButton::Middle, 5, 5),
        mouse(MouseKind::Move, MouseButton::None, 31, 5),
        mouse(MouseKind::WheelLeft, MouseButton::None, 5, 5),
        mouse(MouseKind::WheelRight, MouseButton::None, 5, 5),
        left(MouseKind::Release, 5, 5),
        left(MouseKind::Drag, 40, 5),
    };
    const auto before = snapshot(*state);
    for (const MouseEvent& e : nothing) {
        EXPECT_EQ(handle(e), EventOutcome::Idle) << static_cast<int>(e.kind);
        EXPECT_EQ(snapshot(*state), before);
    }
    EXPECT_TRUE(saved.empty());

    // Over the entry pane the wheel scrolls it, three lines a notch as a list moves three rows.
    AppState expected = make_state();
    for (char32_t ch : std::u32string_view(U"tal")) orvello::apply(expected, InsertChar{ch});
    for (auto [kind, step] : {std::pair{MouseKind::WheelDown, 1}, std::pair{MouseKind::WheelUp, -1}}) {
        orvello::apply(expected, Scroll{3 * step});
        EXPECT_EQ(handle(mouse(kind, MouseButton::None, 60, 10)), EventOutcome::Redraw);
        EXPECT_EQ(snapshot(*state), snapshot(expected));
    }

    // Over a list it moves that list's selection three rows, held at its
    // ends, and the focus goes there.
    const auto wheel = [&](MouseKind kind, const ui::Rect& pane) {
        return handle(mouse(kind, MouseButton::None, static_cast<std::uint16_t>(pane.x + 3),
                            static_cast<std::uint16_t>(pane.y + 2)));
    };
    ASSERT_TRUE(view.inflections_rect);
    const ui::Rect inflections = *view.inflections_rect;
    ASSERT_EQ(state->inflections.size(), 3u);
    EXPECT_EQ(wheel(MouseKind::WheelDown, inflections), EventOutcome::Redraw);
    EXPECT_EQ(state->focus, Focus::Inflections);
    EXPECT_EQ(state->selected_lower_row, 2u);  // three rows down, but the list ends there
    EXPECT_EQ(wheel(MouseKind::WheelUp, inflections), EventOutcome::Redraw);
    EXPECT_EQ(state->selected_lower_row, 0u);
    EXPECT_EQ(wheel(MouseKind::WheelDown, view.matches_rect), EventOutcome::Redraw);
    EXPECT_EQ(state->focus, Focus::Matches);
    EXPECT_EQ(state->selected_match, 3u);
    EXPECT_EQ(state->entry_scroll, 0);
    // Over an empty list it scrolls the entry, as outside a list: here the
    // entry kept after Enter.
    handle(key(KeyCode::Enter));
    draw();
    ASSERT_TRUE(state->matches.empty());
    EXPECT_EQ(wheel(MouseKind::WheelDown, view.matches_rect), EventOutcome::Redraw);
    EXPECT_EQ(state->entry_scroll, 3);
}

TEST_F(Input, ColumnBorderDragResizesLiveAndSavesOnceOnRelease) {
    const auto [left_col, right_col] = split_columns(state->left_pct, view.screen_rect);
    const std::uint16_t border = left_col.width - 1;
    const auto before = snapshot(*state);

    EXPECT_EQ(handle(left(MouseKind::Press, border, 8)), EventOutcome::Idle);
    EXPECT_EQ(view.drag, DragBorder::Columns);
    EXPECT_EQ(snapshot(*state), before);  // a grab is not a click

    EXPECT_EQ(handle(left(MouseKind::Drag, 49, 8)), EventOutcome::Redraw);
    EXPECT_EQ(state->left_pct, 50 * 100 / 80);
    EXPECT_EQ(handle(left(MouseKind::Drag, 79, 8)), EventOutcome::Redraw);
    EXPECT_EQ(state->left_pct, 90);
    EXPECT_EQ(handle(left(MouseKind::Drag, 79, 8)), EventOutcome::Redraw);  // unchanged, still drawn
    EXPECT_EQ(handle(left(MouseKind::Drag, 0, 8)), EventOutcome::Redraw);
    EXPECT_EQ(state->left_pct, 10);
    EXPECT_EQ(handle(left(MouseKind::Drag, 29, 8)), EventOutcome::Redraw);
    EXPECT_TRUE(saved.empty());

    EXPECT_EQ(handle(left(MouseKind::Release, 29, 8)), EventOutcome::Idle);
    EXPECT_FALSE(view.drag);
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_EQ(saved[0], std::make_pair(std::uint16_t(30 * 100 / 80), std::uint16_t(60)));

    // The next release, with nothing held, saves nothing.
    EXPECT_EQ(handle(left(MouseKind::Release, 29, 8)), EventOutcome::Idle);
    EXPECT_EQ(saved.size(), 1u);
    (void)right_col;
}

TEST_F(Input, ListsBorderPressAndReleaseWithoutMovingStillSaves) {
    const ui::Rect m = view.matches_rect;
    const std::uint16_t border_row = m.y + m.height - 1;
    EXPECT_EQ(handle(left(MouseKind::Press, m.x + 4, border_row)), EventOutcome::Idle);
    EXPECT_EQ(view.drag, DragBorder::Lists);
    EXPECT_EQ(handle(left(MouseKind::Release, m.x + 4, border_row)), EventOutcome::Idle);
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_EQ(saved[0], std::make_pair(std::uint16_t(40), std::uint16_t(60)));

    // Grab, move down, release: matches_pct follows the pointer.
    draw();
    handle(left(MouseKind::Press, m.x + 4, border_row));
    EXPECT_EQ(handle(left(MouseKind::Drag, m.x + 4, 20)), EventOutcome::Redraw);
    EXPECT_GT(state->matches_pct, 60);
    handle(left(MouseKind::Release, m.x + 4, 20));
    ASSERT_EQ(saved.size(), 2u);
    EXPECT_EQ(saved[1].second, state->matches_pct);
}

TEST_F(Input, GrabIsDroppedByAnotherPressFullScreenOrTheOverlay) {
    const auto [left_col, right_col] = split_columns(state->left_pct, view.screen_rect);
    const std::uint16_t border = left_col.width;  // the entry pane's own left border column
    (void)right_col;

    // A press elsewhere clears the grab; the release then saves nothing.
    handle(left(MouseKind::Press, border, 8));
    ASSERT_EQ(view.drag, DragBorder::Columns);
    EXPECT_EQ(handle(left(MouseKind::Press, 60, 12)), EventOutcome::Redraw);
    EXPECT_FALSE(view.drag);
    handle(left(MouseKind::Release, 60, 12));

    // Other buttons leave a grab alone.
    draw();
    handle(left(MouseKind::Press, border, 8));
    EXPECT_EQ(handle(mouse(MouseKind::Press, MouseButton::Right, 60, 12)), EventOutcome::Idle);
    EXPECT_EQ(view.drag, DragBorder::Columns);

    // Full-screen mode drops the grab at the next drag and never resizes.
    handle(chr(U'f', ctrl));
    const auto pct = state->left_pct;
    EXPECT_EQ(handle(left(MouseKind::Drag, 50, 8)), EventOutcome::Idle);
    EXPECT_FALSE(view.drag);
    EXPECT_EQ(state->left_pct, pct);
    handle(left(MouseKind::Release, 50, 8));

    // In full-screen mode the border column grabs nothing.
    draw();
    handle(left(MouseKind::Press, border, 8));
    EXPECT_FALSE(view.drag);
    handle(left(MouseKind::Release, border, 8));

    // Behind the legal overlay the hidden border grabs nothing either.
    handle(chr(U'f', ctrl));
    handle(chr(U'l', ctrl));
    draw();
    EXPECT_EQ(handle(left(MouseKind::Press, border, 8)), EventOutcome::Redraw);
    EXPECT_FALSE(view.drag);
    handle(left(MouseKind::Drag, 60, 8));
    handle(left(MouseKind::Release, 60, 8));
    EXPECT_EQ(state->left_pct, pct);
    EXPECT_TRUE(saved.empty());
}

// Line noise through the decoder: every key with the input point anywhere
// in the line keeps the query text and the point a character's start.
TEST_F(Input, LineNoiseKeepsTheInputPointInsideTheQuery) {
    std::mt19937 rng(7);
    InputDecoder decoder;
    std::vector<Event> events;
    state->hold_refresh = true;  // as the main loop has it: a burst searched once, before its frame
    for (int i = 0; i < 20000; ++i) {
        const auto b = static_cast<std::uint8_t>(rng() & 0xff);
        if (b == 0x03) continue;  // Ctrl+C quits
        decoder.push(b, events);
        if (i % 64 == 0) decoder.expire(events);
        for (const Event& e : events) {
            handle(e);
            if (i % 97 == 0) {
                settle(*state);
                draw();
            }
            ASSERT_LE(state->cursor, state->query.size());
            ASSERT_TRUE(state->cursor == state->query.size() ||
                        (static_cast<unsigned char>(state->query[state->cursor]) & 0xC0) != 0x80);
            ASSERT_TRUE(is_valid_utf8(state->query));
        }
        events.clear();
    }
}

}  // namespace
}  // namespace orvello
