#include <fmt/format.h>
#include <gtest/gtest.h>

#include "screen/help.hpp"
#include "screen/layout.hpp"
#include "screen/overlay.hpp"
#include "screen/view.hpp"
#include "tests/support/viewfixture.hpp"

namespace orvello {
namespace {

using viewtest::text_at;
using viewtest::trimmed;

constexpr OverlayDoc all_docs[] = {OverlayDoc::License, OverlayDoc::Privacy, OverlayDoc::Sources, OverlayDoc::Verify};

std::vector<std::string> split_lines(std::string_view text) {
    std::vector<std::string> lines;
    std::size_t pos = 0;
    while (pos < text.size()) {
        const std::size_t eol = text.find('\n', pos);
        lines.emplace_back(text.substr(pos, eol - pos));
        pos = eol == std::string_view::npos ? text.size() : eol + 1;
    }
    return lines;
}

TEST(LegalDocuments, TabOrderWrapsAround) {
    EXPECT_EQ(next_document(OverlayDoc::License), OverlayDoc::Privacy);
    EXPECT_EQ(next_document(OverlayDoc::Privacy), OverlayDoc::Sources);
    EXPECT_EQ(next_document(OverlayDoc::Sources), OverlayDoc::Verify);
    EXPECT_EQ(next_document(OverlayDoc::Verify), OverlayDoc::License);
}

TEST(LegalDocuments, LaidOutAsPlainTextDocuments) {
    for (OverlayDoc doc : all_docs) {
        const std::string_view text = overlay_text(doc);
        SCOPED_TRACE(std::string(overlay_label(doc)));
        ASSERT_TRUE(is_valid_utf8(text));
        EXPECT_GE(text.size(), 1200u);
        // Short enough to read in a few screens; the sources document names
        // every Debian package its data comes from and quotes the WordNet and
        // SCOWL notices, which must go with every copy.
        EXPECT_LE(text.size(), doc == OverlayDoc::Sources ? 7500u : 3400u);
        EXPECT_EQ(text.back(), '\n');
        EXPECT_EQ(text.find('\r'), std::string_view::npos);
        const auto lines = split_lines(text);
        ASSERT_GE(lines.size(), 3u);
        EXPECT_EQ(lines[0], overlay_title(doc));
        EXPECT_EQ(lines[1], std::string(scalar_count(lines[0]), '='));
        EXPECT_EQ(lines[2], "");
        for (std::size_t i = 0; i < lines.size(); ++i) {
            // A heading's underline is as long as the heading, after a blank line.
            const bool underline = !lines[i].empty() && lines[i].find_first_not_of('-') == std::string::npos;
            if (i > 1 && underline) {
                EXPECT_EQ(scalar_count(lines[i - 1]), lines[i].size()) << lines[i - 1];
                EXPECT_EQ(lines[i - 2], "");
            }
            // A paragraph is one line, for the overlay to wrap: no text line
            // follows another but a heading's underline. Indented lines
            // (list items, commands) stand alone.
            if (i > 2 && !underline && !lines[i].empty() && lines[i][0] != ' ') {
                EXPECT_EQ(lines[i - 1], "") << lines[i];
            }
        }
    }
    // The privacy text must name the real layout file locations.
    const std::string_view privacy = overlay_text(OverlayDoc::Privacy);
    EXPECT_NE(privacy.find("orvello.toml"), std::string_view::npos);
    EXPECT_NE(privacy.find("$HOME/.config/orvello/orvello.toml"), std::string_view::npos);
}

// At every width the lines of a paragraph are full: the next line's first
// word would not have fitted on the line before.
TEST(LegalDocuments, WrappedCleanlyAtEveryWidth) {
    const auto first_word = [](std::string_view line) {
        const std::size_t start = line.find_first_not_of(' ');
        return line.substr(start, line.find(' ', start) - start);
    };
    for (OverlayDoc doc :
         {OverlayDoc::License, OverlayDoc::Privacy, OverlayDoc::Sources, OverlayDoc::Verify, OverlayDoc::Help}) {
        for (std::uint16_t width : {40, 72, 120}) {
            SCOPED_TRACE(testing::Message() << overlay_label(doc) << " at " << width);
            for (const std::string& source : split_lines(overlay_text(doc))) {
                const auto lines = wrap_document(source, width);
                for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
                    EXPECT_LE(scalar_count(lines[i]), width);
                    EXPECT_GT(scalar_count(lines[i]) + 1 + scalar_count(first_word(lines[i + 1])), width)
                        << lines[i] << " / " << lines[i + 1];
                }
            }
        }
    }
}

TEST(WrapDocument, KeepsIndentationAndBreaksLongWords) {
    struct Case {
        std::string text;
        std::uint16_t width;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"aaa bbb ccc\n", 7, {"aaa bbb", "ccc"}},
        {"  one two three\n", 9, {"  one two", "  three"}},   // indent repeats
        {"a\n\n  \nb\n", 10, {"a", "", "", "b"}},             // blank lines stay one empty line each
        {"x   y\r\nz", 10, {"x y", "z"}},                     // runs collapse; CR dropped; no final LF
        {"abcdefghij\n", 4, {"abcd", "efgh", "ij"}},          // pieces of exactly the width
        {"  abcdefghij\n", 6, {"  abcd", "  efgh", "  ij"}},  // width minus indent
        {"ab abcdefghij cd\n", 4, {"ab", "abcd", "efgh", "ij", "cd"}},
        {"  ab\n", 1, {"a", "b"}},                                  // indent dropped: 2 + 1 >= 1
        {"  ab\n", 3, {"ab"}},                                      // 2 + 1 >= 3
        {"  - one two three\n", 11, {"  - one two", "    three"}},  // a list item hangs past its marker
        {"ab\n", 0, {"a", "b"}},
        {"äöå xyz\n", 3, {"äöå", "xyz"}},  // characters, not bytes
        {"", 10, {}},
    };
    for (const Case& c : cases) EXPECT_EQ(wrap_document(c.text, c.width), c.expected) << c.text << " @" << c.width;
}

class LegalOverlay : public ::testing::Test {
protected:
    viewtest::StateHolder holder = viewtest::make_state(1, 0);
    AppState& state = *holder.state;

    ui::Frame draw(std::uint16_t width, std::uint16_t height) {
        ui::Frame frame(width, height);
        draw_overlay(state, frame);
        return frame;
    }
};

TEST_F(LegalOverlay, TitleShrinksWithTheWidth) {
    state.overlay_doc = OverlayDoc::License;
    const std::string full = " Orvello License Agreement  ·  Tab: next document  ·  Esc: close ";
    const std::string mid = " Orvello License Agreement  ·  Tab  ·  Esc ";
    const auto w = static_cast<std::uint16_t>(scalar_count(full) + 2);
    EXPECT_EQ(text_at(draw(w, 10), 0, 1, static_cast<std::uint16_t>(w - 1)), full);
    EXPECT_EQ(trimmed(text_at(draw(w - 1, 10), 0, 1, static_cast<std::uint16_t>(w - 2))).substr(0, mid.size()), mid);
    const auto m = static_cast<std::uint16_t>(scalar_count(mid) + 2);
    EXPECT_EQ(text_at(draw(m - 1, 10), 0, 1, 10), " License ");
    state.overlay_doc = OverlayDoc::Verify;
    EXPECT_EQ(text_at(draw(20, 10), 0, 1, 9), " Verify ");
}

TEST_F(LegalOverlay, TheHelpAndWhatFollowsBelowThePane) {
    state.overlay_doc = OverlayDoc::Help;
    ui::Frame f = draw(80, 24);
    EXPECT_EQ(text_at(f, 0, 0, 50), "┌ Help  ·  Ctrl+L: legal documents  ·  Esc: close ");
    EXPECT_EQ(trimmed(text_at(f, 1, 1, 79)), "Help");
    const auto lines = document_lines(help_text(), 78);
    ASSERT_GT(lines.size(), 22u);
    const std::string more = fmt::format(" ↓ {} more ", lines.size() - 22);
    const auto more_at = static_cast<std::uint16_t>(79 - scalar_count(more));
    EXPECT_EQ(text_at(f, 23, more_at, 80), more + "┘");
    EXPECT_EQ(text_at(draw(40, 10), 0, 0, 22), "┌ Help  ·  Esc: close ");
    // At the end nothing follows, and the border is whole again.
    state.overlay_scroll = 65535;
    f = draw(80, 24);
    EXPECT_EQ(text_at(f, 23, 70, 80), "─────────┘");

    // What it must tell: the keys nothing else shows, and the layout file.
    for (std::string_view needle : {"F1", "Esc", "Ctrl+F", "Ctrl+L", "Ctrl+T", "Ctrl+Up", "Ctrl+U", "Ctrl+W", "Page Up",
                                    "wheel", "Drag the border", "$HOME/.config/orvello/orvello.toml"})
        EXPECT_NE(help_text().find(needle), std::string_view::npos) << needle;
}

TEST_F(LegalOverlay, ScrollStopsWithTheLastLineOnTheBottomRow) {
    state.overlay_doc = OverlayDoc::Sources;
    state.overlay_scroll = 65535;
    const ui::Frame f = draw(60, 12);  // 58 x 10 inner
    const auto lines = document_lines(overlay_text(OverlayDoc::Sources), 58);
    ASSERT_GT(lines.size(), 10u);
    EXPECT_EQ(state.overlay_scroll, lines.size() - 10);
    EXPECT_EQ(trimmed(text_at(f, 10, 1, 59)), lines.back().text);
    EXPECT_EQ(trimmed(text_at(f, 1, 1, 59)), lines[lines.size() - 10].text);

    state.overlay_scroll = 0;
    const ui::Frame top = draw(60, 12);
    EXPECT_EQ(trimmed(text_at(top, 1, 1, 59)), "Attribution and Data Sources");
    EXPECT_EQ(state.overlay_scroll, 0);

    // A screen too small for the box still draws what fits.
    for (std::uint16_t w : {0, 1, 2, 3}) draw(w, 3);
}

TEST_F(LegalOverlay, TabShowsEachDocumentFromItsFirstLine) {
    ViewState view;
    ui::Frame frame(80, 24);
    apply(state, ToggleOverlay{});
    const std::string expected[] = {"Orvello License Agreement", "Privacy Policy", "Attribution and Data Sources",
                                    "Verifying Your Download", "Orvello License Agreement"};
    for (const std::string& title : expected) {
        draw_screen(state, view, frame);
        EXPECT_EQ(trimmed(text_at(frame, 1, 1, 79)), title);
        apply(state, Scroll{5});
        apply(state, SwitchFocus{});
    }
    apply(state, CloseOverlay{});
    draw_screen(state, view, frame);
    EXPECT_EQ(view.entry_rect, (ui::Rect{32, 0, 48, 24}));
}

}  // namespace
}  // namespace orvello
