/*
 * Checks how the text of a dictionary entry becomes wrapped, styled lines, from single meanings up
 * to the drawn pane. Links go in as byte ranges of the source text and come out as column ranges
 * of the wrapped lines, so many cases use "ä" to keep the two apart. The early tests call the
 * wrapping and rendering functions directly and compare plain text and merged style runs. The last
 * ones go through the application state, where a view caches the rendered lines between draws, so
 * the order of state changes and draws within a test matters.
 */
#include <gtest/gtest.h>

#include <random>

#include "screen/view.hpp"
#include "tests/support/viewfixture.hpp"

namespace orvello {
namespace {

using ui::Color;
using ui::Line;
using ui::Span;
using ui::Style;
using viewtest::text_at;
using viewtest::trimmed;

constexpr Style grey = ui::fg(Color::DarkGrey);
// This is the link style on unstyled text only. A link keeps the style of the text around it and
// adds the underline, so links in grey text are compared with grey.with_underlined().
constexpr Style underlined = Style{}.with_underlined();

// The visible runs of a line: neighbouring spans of one style merged, empty
// ones dropped, so that tests do not depend on how text is split into spans.
std::vector<Span> runs(const Line& line) {
    std::vector<Span> out;
    for (const Span& s : line.spans) {
        // Empty spans are skipped before styles are compared, so one of another style cannot split
        // a run: "ta", "", "lo" gives a single "talo" when both outer spans share a style.
        if (s.text.empty()) continue;
        if (!out.empty() && out.back().style == s.style)
            out.back().text += s.text;
        else
            out.push_back(s);
    }
    return out;
}

// Keeps only the characters, so that layout can be checked apart from styles and links.
std::vector<std::string> texts(const std::vector<Line>& lines) {
    std::vector<std::string> out;
    for (const Line& l : lines) out.push_back(ui::line_text(l));
    return out;
}

TEST(WrapWords, HangingIndentAndTheLinkOnTheSecondLine) {
    const std::string text = "genitive singular of talo";
    const std::vector<Link> links{{"talo", 21, 25}};
    // "- genitive singular" takes 19 of the 20 columns, and " of" would make it 22, so the break
    // comes there. The continuation is indented by the width of "- ", which puts "talo" at columns
    // 5 to 9 although its bytes are 21 to 25.
    const EntryLines out = wrap_words("- ", text, links, Style{}, 20);
    ASSERT_EQ(texts(out.lines), (std::vector<std::string>{"- genitive singular", "  of talo"}));
    EXPECT_EQ(runs(out.lines[1]), (std::vector<Span>{{"  of ", Style{}}, {"talo", underlined}}));
    ASSERT_EQ(out.links.size(), 2u);
    EXPECT_TRUE(out.links[0].empty());
    EXPECT_EQ(out.links[1], (std::vector<LinkSpan>{{5, 9, "talo"}}));
}

TEST(WrapWords, LinkRuns) {
    // One link over two words: one run with the space inside it.
    {
        const std::string text = "see olla hyvä now";
        // The range is ten bytes long, as "ä" takes two, but the run has nine columns. It starts
        // at 6, after "- see ".
        const EntryLines out = wrap_words("- ", text, std::vector<Link>{{"olla hyvä", 4, 14}}, Style{}, 80);
        EXPECT_EQ(runs(out.lines[0]),
                  (std::vector<Span>{{"- see ", Style{}}, {"olla hyvä", underlined}, {" now", Style{}}}));
        EXPECT_EQ(out.links[0], (std::vector<LinkSpan>{{6, 15, "olla hyvä"}}));  // columns, not bytes
    }
    // The same link wrapped over two lines: two runs with the same target.
    {
        const std::string text = "aaaa bbbb kissa koira";
        // "- aaaa bbbb kissa" is exactly 17 columns wide, so a line may fill the width completely.
        // The space at the break is dropped and belongs to neither span.
        const EntryLines out = wrap_words("- ", text, std::vector<Link>{{"kissa koira", 10, 21}}, Style{}, 17);
        ASSERT_EQ(texts(out.lines), (std::vector<std::string>{"- aaaa bbbb kissa", "  koira"}));
        EXPECT_EQ(out.links[0], (std::vector<LinkSpan>{{12, 17, "kissa koira"}}));
        EXPECT_EQ(out.links[1], (std::vector<LinkSpan>{{2, 7, "kissa koira"}}));
        EXPECT_EQ(runs(out.lines[0]).back(), (Span{"kissa", underlined}));
    }
    // Adjacent words with different targets: two runs and an unstyled space.
    {
        const std::string text = "talo kissa";
        // Byte 4, the space, lies in neither range. If it were underlined, the two links would
        // look like one.
        const EntryLines out = wrap_words("- ", text, std::vector<Link>{{"talo", 0, 4}, {"kissa", 5, 10}}, Style{}, 80);
        EXPECT_EQ(runs(out.lines[0]),
                  (std::vector<Span>{{"- ", Style{}}, {"talo", underlined}, {" ", Style{}}, {"kissa", underlined}}));
        EXPECT_EQ(out.links[0], (std::vector<LinkSpan>{{2, 6, "talo"}, {7, 12, "kissa"}}));
    }
}

TEST(WrapWords, PunctuationOutsideTheLinkStaysPlain) {
    // Link ranges leave out trimmed punctuation; only the part inside is a link.
    const std::string text = "(talo), olla hyvä.";
    // Byte 5 is the closing bracket and byte 18 the full stop, so both ends are exclusive. The
    // second range is again one byte longer than its nine columns because of "ä".
    const std::vector<Link> links{{"talo", 1, 5}, {"olla hyvä", 8, 18}};
    const EntryLines out = wrap_words("- ", text, links, grey, 80);
    const Style link = grey.with_underlined();
    EXPECT_EQ(runs(out.lines[0]),
              (std::vector<Span>{{"- (", grey}, {"talo", link}, {"), ", grey}, {"olla hyvä", link}, {".", grey}}));
    EXPECT_EQ(out.links[0], (std::vector<LinkSpan>{{3, 7, "talo"}, {10, 19, "olla hyvä"}}));

    // Only the outer ends of a link are trimmed: the inner quote stays in the run.
    const std::string quoted = "a \"b\"";
    // The target is "a b" while the range covers a "b with its quote, so the span must carry the
    // target it was given rather than text cut from the line. With an empty prefix the columns
    // start at 0.
    const EntryLines q = wrap_words("", quoted, std::vector<Link>{{"a b", 0, 4}}, Style{}, 80);
    EXPECT_EQ(runs(q.lines[0]), (std::vector<Span>{{"a \"b", underlined}, {"\"", Style{}}}));
    EXPECT_EQ(q.links[0], (std::vector<LinkSpan>{{0, 4, "a b"}}));
}

TEST(WrapWords, DegenerateWidthsAndTexts) {
    // A word never breaks; one longer than the room stands alone.
    EXPECT_EQ(texts(wrap_plain("- ", "a verylongwordindeed b", Style{}, 8)),
              (std::vector<std::string>{"- a", "  verylongwordindeed", "  b"}));
    // A width smaller than the prefix still puts one word on each line, so wrapping moves forward
    // at any width.
    EXPECT_EQ(texts(wrap_plain("- ", "one two", Style{}, 0)), (std::vector<std::string>{"- one", "  two"}));
    // Text without words yields one line holding just the prefix, not an empty list.
    EXPECT_EQ(texts(wrap_plain("- ", "", Style{}, 10)), (std::vector<std::string>{"- "}));
    EXPECT_EQ(texts(wrap_plain("- ", "  \t ", Style{}, 10)), (std::vector<std::string>{"- "}));
    // Line feeds and runs of white space separate words like one space.
    EXPECT_EQ(texts(wrap_plain("- ", "one\ntwo  \u00a0three\r\nfour", Style{}, 12)),
              (std::vector<std::string>{"- one two", "  three four"}));
}

// Random meanings with links over word windows (ends trimmed of punctuation,
// as the link finder makes them): whatever the width, the words come out in
// order, lines with several words fit, and the underlined cells are exactly
// the recorded LinkSpans.
TEST(WrapWords, RandomTextsKeepWordsAndLinkColumnsConsistent) {
    // The fixed seed and plain remainders repeat the same texts on every run; the results of the
    // standard distributions may differ between libraries.
    std::mt19937 rng(7);
    const std::vector<std::string> pieces{"a", "talo", "kissa", "ä", "(talo)", "hyvä,", "\"x\"", "pitkäsanaonpitkä"};
    for (int round = 0; round < 400; ++round) {
        std::vector<std::string> words;
        // Zero to eight words, so empty texts come up too.
        const int count = static_cast<int>(rng() % 9);
        for (int i = 0; i < count; ++i) words.push_back(pieces[rng() % pieces.size()]);
        std::string text;
        std::vector<std::size_t> starts;
        for (const std::string& w : words) {
            if (!text.empty()) text += rng() % 4 ? " " : " \n ";
            // Taken after the separator is added and before the word, so this is the byte offset
            // of the word itself.
            starts.push_back(text.size());
            text += w;
        }
        std::vector<Link> links;
        // The step is taken at the end of the body, by the window's length of one or two words.
        // Windows therefore never overlap, and the links come out sorted. A window that would run
        // past the last word makes no link.
        for (std::size_t i = 0; i < words.size();) {
            const std::size_t len = 1 + rng() % 2;
            if (rng() % 2 && i + len <= words.size()) {
                // The range runs from the first word's start to the last word's end, then shrinks
                // past punctuation: "(talo)" at offset 0 goes from 0..6 to 1..5. Going byte by
                // byte cannot cut a letter in two, since the bytes of a multi-byte UTF-8 character
                // are never ASCII.
                std::size_t s0 = starts[i], e0 = starts[i + len - 1] + words[i + len - 1].size();
                while (s0 < e0 && std::string_view(".,;:!?\"'()[]").find(text[s0]) != std::string_view::npos) ++s0;
                while (e0 > s0 && std::string_view(".,;:!?\"'()[]").find(text[e0 - 1]) != std::string_view::npos) --e0;
                if (s0 < e0) links.push_back({"t" + std::to_string(i), s0, e0});
            }
            i += len;
        }
        // Widths of 0 to 29 include ones too small for the prefix or for the longest piece.
        const auto width = static_cast<std::uint16_t>(rng() % 30);
        const EntryLines out = wrap_words("- ", text, links, Style{}, width);
        // Links are looked up by line index, so a line without links still needs its empty list.
        ASSERT_EQ(out.links.size(), out.lines.size());

        std::vector<std::string> seen;
        for (std::size_t li = 0; li < out.lines.size(); ++li) {
            // Cell by cell: the character and whether it is underlined.
            std::vector<std::pair<std::string, bool>> cells;
            for (const Span& span : out.lines[li].spans)
                for (Utf8Char c : Utf8Chars(span.text)) cells.emplace_back(encode_utf8(c.value), span.style.underlined);
            std::string line_text;
            for (const auto& c : cells) line_text += c.first;
            ASSERT_EQ(line_text.substr(0, 2), li == 0 ? "- " : "  ");
            const std::string body = line_text.substr(2);
            std::vector<std::string> line_words;
            for (const Word& w : split_words(body)) line_words.push_back(std::string(w.text));
            // A single word may overrun because it is never broken: "pitkäsanaonpitkä" has 16
            // letters and needs 18 cells with its prefix, even at width 10.
            if (line_words.size() > 1) {
                EXPECT_LE(cells.size(), std::max<std::size_t>(width, 2)) << text;
            }
            seen.insert(seen.end(), line_words.begin(), line_words.end());

            // Comparing every cell works both ways: it finds an underlined cell that no span
            // covers as well as a span over a plain cell.
            std::vector<bool> in_span(cells.size(), false);
            for (const LinkSpan& ls : out.links[li]) {
                ASSERT_LE(ls.end, cells.size());
                ASSERT_LT(ls.start, ls.end);
                for (std::size_t c = ls.start; c < ls.end; ++c) in_span[c] = true;
            }
            for (std::size_t c = 0; c < cells.size(); ++c) EXPECT_EQ(cells[c].second, in_span[c]) << text << " @" << c;
        }
        // Equality with the input shows that no word was lost, repeated, split or moved, whatever
        // the separators were.
        EXPECT_EQ(seen, words) << text << " width " << width;
    }
}

// An entry with two sections; the first meaning expands "talo" with a nested
// expansion of "rakennus", the second meaning expands a phrase without a base.
struct EntryFixture {
    std::vector<PosSection> sections{
        PosSection{"noun", {"house, talo", "home"}},
        PosSection{"", {"at home"}},
    };
    // The outer index of both lists counts meanings straight through the sections: 0 is "house,
    // talo", 1 is "home" and 2 is "at home". Lists may be shorter than that, and the missing ones
    // count as empty.
    std::vector<std::vector<Expansion>> expansions;
    std::vector<std::vector<Link>> links;

    EntryFixture() {
        Expansion nested{"rakennus", std::nullopt, Entry{{PosSection{"noun", {"building"}}}}, {}};
        // The second field is the base, which adds "-> talo" to the header. The last one nests
        // expansions by meaning, in the same way as the outer list.
        Expansion talo{"talo", std::string("talo"), Entry{{PosSection{"noun", {"house"}}}}, {{nested}}};
        Expansion koti{"koti", std::nullopt, Entry{{PosSection{"", {"home"}}}}, {}};
        expansions = {{talo}, {koti}};
        links = {{Link{"talo", 7, 11}}};
    }
};

TEST(RenderEntryContent, AllOwnMeaningsThenTheExpansionsAtBothDepths) {
    const EntryFixture fx;
    const EntryLines out = render_entry_content("koti", fx.sections, fx.expansions, fx.links, false, 40);
    EXPECT_EQ(texts(out.lines), (std::vector<std::string>{
                                    "koti",
                                    "",
                                    "(noun)",
                                    "- house, talo",
                                    "- home",
                                    "",
                                    "- at home",  // no part-of-speech line for an empty name
                                    "",
                                    "  ~> talo -> talo (noun)",  // meaning by meaning
                                    "      - house",
                                    "      ~> rakennus (noun)",
                                    "          - building",
                                    "  ~> koti",
                                    "      - home",
                                }));
    const Style cyan_bold = ui::fg(Color::Cyan).with_bold();
    EXPECT_EQ(runs(out.lines[0]), (std::vector<Span>{{"koti", cyan_bold}}));
    EXPECT_EQ(runs(out.lines[2]), (std::vector<Span>{{"(noun)", ui::fg(Color::Yellow)}}));
    EXPECT_EQ(runs(out.lines[3]), (std::vector<Span>{{"- house, ", Style{}}, {"talo", underlined}}));
    for (std::size_t i : {8, 9, 12, 13})
        for (const Span& s : out.lines[i].spans) EXPECT_EQ(s.style, grey) << i;
    for (std::size_t i : {10, 11})
        for (const Span& s : out.lines[i].spans) EXPECT_EQ(s.style, grey.with_dim()) << i;
    ASSERT_GE(out.links.size(), 4u);
    // "talo" starts at byte 7 of the meaning and at column 9 of the line, after the "- ". No other
    // line has links, not even "~> talo", as expansions record none.
    EXPECT_EQ(out.links[3], (std::vector<LinkSpan>{{9, 13, "talo"}}));
    for (std::size_t i = 0; i < out.links.size(); ++i)
        if (i != 3) {
            EXPECT_TRUE(out.links[i].empty()) << i;
        }
}

TEST(RenderEntryContent, AFormsReadingsKeepTheirExpansionsUnderThem) {
    const EntryFixture fx;
    // The final true puts each expansion right below its meaning. The "koti" block follows "home",
    // which shows that index 1 means the second meaning and not the second section. The blank line
    // before the expansions goes away, leaving 13 lines instead of 14.
    const EntryLines out = render_entry_content("koti", fx.sections, fx.expansions, fx.links, false, 40, {}, true);
    EXPECT_EQ(texts(out.lines), (std::vector<std::string>{
                                    "koti",
                                    "",
                                    "(noun)",
                                    "- house, talo",
                                    "  ~> talo -> talo (noun)",
                                    "      - house",
                                    "      ~> rakennus (noun)",
                                    "          - building",
                                    "- home",
                                    "  ~> koti",
                                    "      - home",
                                    "",
                                    "- at home",
                                }));
}

TEST(RenderEntryContent, KeptEntryIsDarkGreyWithoutLinks) {
    const EntryFixture fx;
    const EntryLines out = render_entry_content("koti", fx.sections, fx.expansions, {}, true, 40);
    // Same number of lines as for a current entry: being kept changes the colours, not the layout.
    ASSERT_EQ(out.lines.size(), 14u);
    for (const Line& line : out.lines)
        for (const Span& s : line.spans) EXPECT_EQ(s.style, grey) << ui::line_text(line);  // no dim at depth 2 either
    for (const auto& l : out.links) EXPECT_TRUE(l.empty());
}

TEST(RenderExpansion, ContinuationLinesIndentUnderTheHeaderPrefix) {
    const Expansion plain{"aaaa bbbb cccc", std::nullopt, Entry{}, {}};
    // The header fills all 14 columns: two of indent, three for "~> " and nine of text. An empty
    // entry adds no meaning lines.
    EXPECT_EQ(texts(render_expansion(plain, 1, false, 14)), (std::vector<std::string>{"  ~> aaaa bbbb", "     cccc"}));
    const Expansion based{"aaaa bbbb", std::string("cccc"), Entry{}, {}};
    // A form's expansion stands where the others do.
    EXPECT_EQ(texts(render_expansion(based, 1, false, 14)),
              (std::vector<std::string>{"  ~> aaaa bbbb", "     -> cccc"}));
    // Nested lists beyond the sections are ignored; depth 2 never nests further.
    Expansion deep{"x", std::nullopt, Entry{{PosSection{"", {"y"}}}}, {{}, {plain}}};
    EXPECT_EQ(texts(render_expansion(deep, 1, false, 40)), (std::vector<std::string>{"  ~> x", "      - y"}));
    Expansion two{"x", std::nullopt, Entry{{PosSection{"", {"y"}}}}, {{plain}}};
    // Each depth adds four columns: headers stand at 2 and 6, meanings at 6 and 10.
    EXPECT_EQ(texts(render_expansion(two, 2, false, 40)), (std::vector<std::string>{"      ~> x", "          - y"}));
}

class EntryPane : public ::testing::Test {
protected:
    // The reference below is bound through holder, so holder must be declared first.
    viewtest::StateHolder holder = viewtest::make_state(1, 0);
    AppState& state = *holder.state;
    ViewState view;
};

TEST_F(EntryPane, PlaceholderTexts) {
    struct Case {
        std::string query;
        std::vector<std::string> matches;
        std::string expected;
    };
    // The cases are an empty query, a query without matches, and a match whose entry is absent.
    // The current entry stays unset throughout.
    const Case cases[] = {
        {"", {}, "(type to search, Tab to switch)"},
        {"xyz", {}, "(no matches)"},
        {"sa", {"sana0"}, "(no entry)"},
    };
    // Before the first key the empty pane teaches, in lines fitted to the pane.
    const std::vector<ui::Line> first = render_entry(state, 30).lines;
    ASSERT_GT(first.size(), 3u);
    EXPECT_EQ(ui::line_text(first[0]), "Type a Finnish word, or any");
    for (const ui::Line& line : first) EXPECT_LE(ui::line_length(line), 30u);
    // The lines are joined with spaces before the search because the wrapping decides which line a
    // word lands on. The parts looked for contain no white space, so a break cannot split them.
    std::string taught;
    for (const ui::Line& line : first) taught += ui::line_text(line) + " ";
    for (const char* part : {"talossa", "menin", "Ctrl+T", "house", "F1"})
        EXPECT_NE(taught.find(part), std::string::npos) << part;
    // While this flag is set, the empty pane shows the teaching text, so it has to be cleared
    // before the placeholders can appear.
    state.first_screen = false;
    for (const Case& c : cases) {
        state.query = c.query;
        state.matches = c.matches;
        const EntryLines out = render_entry(state, 40);
        ASSERT_EQ(out.lines.size(), 1u);
        EXPECT_EQ(out.lines[0].spans, (std::vector<Span>{{c.expected, grey}}));
        // A placeholder has no link lists at all, unlike wrapped text with one per line, so code
        // that indexes links by line must check the size first.
        EXPECT_TRUE(out.links.empty());
    }
    // The current entry wins over a kept one; a kept one needs both fields.
    state.previous_headword = "kept";
    EXPECT_EQ(ui::line_text(render_entry(state, 40).lines[0]), "(no entry)");
    state.previous_entry = Entry{{PosSection{"", {"old"}}}};
    // With headword and entry both present the kept entry is drawn, in grey.
    EXPECT_EQ(render_entry(state, 40).lines[0].spans, (std::vector<Span>{{"kept", grey}}));
    state.current_entry = Entry{{PosSection{"", {"new"}}}};
    // Only the entry was set, so the headword is still empty. The cyan bold style shows that the
    // current entry was chosen all the same.
    EXPECT_EQ(render_entry(state, 40).lines[0].spans, (std::vector<Span>{{"", ui::fg(Color::Cyan).with_bold()}}));
}

TEST_F(EntryPane, ScrollIsClampedAndTheCacheFollowsGenerationAndWidth) {
    std::vector<std::string> meanings;
    for (int i = 0; i < 48; ++i) meanings.push_back("meaning " + std::to_string(i));
    state.current_headword = "sana";
    state.current_entry = Entry{{PosSection{"", meanings}}};  // 50 lines: headword, blank, 48 meanings
    state.entry_scroll = 100;
    ui::Frame frame(40, 22);  // inner height 20
    // Drawing writes back to both arguments: the clamped scroll goes to state, the pane's
    // rectangle and cached lines to view.
    draw_entry_pane(state, view, frame, frame.area(), entry_titles(false));
    EXPECT_EQ(view.entry_rect, frame.area());
    EXPECT_EQ(view.lines.size(), 50u);
    EXPECT_EQ(state.entry_scroll, 30);
    EXPECT_EQ(trimmed(text_at(frame, 1, 1, 39)), "- meaning 28");   // line 30
    EXPECT_EQ(trimmed(text_at(frame, 20, 1, 39)), "- meaning 47");  // line 49 on the last inner row
    EXPECT_EQ(text_at(frame, 21, 0, 1), "└");
    EXPECT_EQ(text_at(frame, 0, 0, 10), "┌ entry (c");

    // Same generation and width: the cached lines are drawn, not re-rendered.
    state.current_entry = Entry{{PosSection{"", {"changed"}}}};
    // The generation was not raised, so the new entry stays unseen. Code that changes the entry
    // must raise it, or the pane goes on showing the old lines.
    draw_entry_pane(state, view, frame, frame.area(), entry_titles(false));
    EXPECT_EQ(view.lines.size(), 50u);
    // A new width re-wraps; the lowered scroll position stays lowered.
    ui::Frame narrow(30, 22);
    draw_entry_pane(state, view, narrow, narrow.area(), entry_titles(false));
    EXPECT_EQ(view.lines.size(), 3u);
    // The cache is keyed by the inner width, 30 less the two borders.
    EXPECT_EQ(view.lines_width, 28);
    // Three lines fit into 20 rows, so the limit falls to zero and pulls the position of 30 down
    // with it.
    EXPECT_EQ(state.entry_scroll, 0);
    EXPECT_EQ(trimmed(text_at(narrow, 3, 1, 29)), "- changed");

    // A new generation re-renders at the same width.
    state.current_entry = Entry{{PosSection{"", {"again"}}}};
    // The width is unchanged, so the generation alone has to make the cache stale.
    ++state.generation;
    draw_entry_pane(state, view, narrow, narrow.area(), entry_titles(false));
    EXPECT_EQ(view.lines_generation, state.generation);
    EXPECT_EQ(ui::line_text(view.lines[2]), "- again");
}

TEST_F(EntryPane, LinesAreCutAtTheInnerRightEdge) {
    state.current_headword = std::string(60, 'x');
    state.current_entry = Entry{{PosSection{"", {"short"}}}};
    ui::Frame frame(20, 6);
    draw_entry_pane(state, view, frame, frame.area(), entry_titles(false));
    // The inner width is 18: 17 letters and the ellipsis. The headword has no place to break, so
    // it is cut when drawn.
    EXPECT_EQ(text_at(frame, 1, 1, 19), std::string(17, 'x') + "…");
    // The overlong line must not paint over the border in the last column.
    EXPECT_EQ(text_at(frame, 1, 19, 20), "│");
}

}  // namespace
}  // namespace orvello
