// Moving through a text word by word, line by line and by pages; clicks,
// searches and scrolling; and the words collected on the way.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "screen/reader.hpp"

namespace orvello {
namespace {

Reader reader_of(const std::string& text, std::uint16_t width = 20, std::uint16_t height = 4) {
    auto opened = open_text("t", text);
    EXPECT_TRUE(opened);
    Reader r = make_reader(std::move(*opened));
    set_text_size(r, width, height);
    return r;
}

std::string selected(const Reader& r) { return r.selected ? std::string(word_text(r, *r.selected)) : "(none)"; }

// The words a sequence of moves selects, one after each move.
std::vector<std::string> walk(Reader& r, bool (*move)(Reader&), int times) {
    std::vector<std::string> out;
    for (int i = 0; i < times; ++i) {
        move(r);
        out.push_back(selected(r));
    }
    return out;
}

TEST(Reader, NextAndPreviousCrossParagraphsBlankLinesAndWordlessLines) {
    Reader r = reader_of("yksi kaksi\n\n--- 123 ---\n\nkolme, neljä.\n\n");
    EXPECT_EQ(selected(r), "yksi");
    EXPECT_EQ(walk(r, select_next, 4), (std::vector<std::string>{"kaksi", "kolme", "neljä", "neljä"}));
    EXPECT_EQ(walk(r, select_previous, 4), (std::vector<std::string>{"kolme", "kaksi", "yksi", "yksi"}));
    select_last(r);
    EXPECT_EQ(selected(r), "neljä");
    select_first(r);
    EXPECT_EQ(selected(r), "yksi");
}

TEST(Reader, ATextWithoutWordsSelectsNothingAndMovesAreHarmless) {
    for (const std::string& text : {std::string{}, std::string("12 34 -- !!\n\n...")}) {
        Reader r = reader_of(text);
        EXPECT_EQ(selected(r), "(none)");
        EXPECT_FALSE(select_next(r));
        EXPECT_FALSE(select_previous(r));
        EXPECT_FALSE(select_vertical(r, +1));
        EXPECT_FALSE(select_page(r, +1));
        EXPECT_FALSE(select_last(r));
        scroll_text(r, 5);
        EXPECT_FALSE(search_text(r, "x", +1));
    }
}

TEST(Reader, UpAndDownKeepToTheColumnTheyStartedFrom) {
    // At width 20: "aaaa bbbb cccc dddd" / "ee ffffffffffff" / "" / "東京 gggg hhhh"
    Reader r = reader_of("aaaa bbbb cccc dddd ee ffffffffffff\n\n東京 gggg hhhh", 20, 10);
    select_next(r);
    select_next(r);  // cccc, column 10
    ASSERT_EQ(selected(r), "cccc");
    struct Step {
        int direction;
        std::string word;
    };
    // Down past the blank line; the wide characters count two columns each, so
    // "gggg" lies at columns 5 to 8 and "hhhh" at 10 to 13.
    const Step steps[] = {{+1, "ffffffffffff"}, {+1, "hhhh"}, {+1, "hhhh"},
                          {-1, "ffffffffffff"}, {-1, "cccc"}, {-1, "cccc"}};
    for (const Step& s : steps) {
        select_vertical(r, s.direction);
        EXPECT_EQ(selected(r), s.word);
    }
    // A move along the line forgets the column.
    select_next(r);
    select_vertical(r, +1);
    EXPECT_EQ(selected(r), "ffffffffffff");
}

TEST(Reader, TheSelectionStaysOnScreenAndPagesMoveViewAndSelection) {
    std::string text;
    for (int i = 0; i < 30; ++i) text += "rivi" + std::string(1, static_cast<char>('a' + i % 26)) + "\n";
    Reader r = reader_of(text, 20, 5);  // one short line a paragraph: 30 lines
    for (int i = 0; i < 7; ++i) select_next(r);
    EXPECT_EQ(selected(r), "rivih");
    EXPECT_EQ(top_line(r).paragraph, 3u);  // the selection on the last row
    select_page(r, +1);
    EXPECT_EQ(selected(r), "rivil");
    EXPECT_EQ(top_line(r).paragraph, 7u);
    select_page(r, -1);
    EXPECT_EQ(selected(r), "rivih");
    EXPECT_EQ(top_line(r).paragraph, 3u);
    select_last(r);
    EXPECT_EQ(top_line(r).paragraph, 25u);
    EXPECT_EQ(percent_read(r), 100u);
    select_first(r);
    EXPECT_EQ(top_line(r).paragraph, 0u);
    EXPECT_LT(percent_read(r), 20u);
}

TEST(Reader, ScrollingStopsAtTheEndsAndBringsTheSelectionAlong) {
    std::string text;
    for (int i = 0; i < 20; ++i)
        text += "sana" + std::to_string(i) + "x\n";  // "sana0x" ... "sana19x": digits join no word
    Reader r = reader_of("alku\n" + text + "loppu", 20, 4);
    scroll_text(r, 3);
    EXPECT_EQ(top_line(r).paragraph, 3u);
    EXPECT_EQ(selected(r), "sana");  // the first word on screen, paragraph 3
    EXPECT_EQ(r.selected->paragraph, 3u);
    scroll_text(r, 1000);
    EXPECT_EQ(top_line(r).paragraph, 18u);  // the last line on the last row
    EXPECT_EQ(r.selected->paragraph, 18u);
    scroll_text(r, -2);
    EXPECT_EQ(r.selected->paragraph, 18u);  // still on screen
    scroll_text(r, -10);
    EXPECT_EQ(r.selected->paragraph, 9u);  // left by the bottom: the last row's word
    scroll_text(r, -1000);
    EXPECT_EQ(top_line(r).paragraph, 0u);
    EXPECT_EQ(r.selected->paragraph, 3u);  // left by the bottom again
}

TEST(Reader, AClickSelectsTheWordUnderItAndNothingElse) {
    Reader r = reader_of("Kissa (istui) katolla\n\nkoira", 20, 5);
    struct Click {
        std::uint16_t column, row;
        std::string word;
    };
    // "Kissa (istui)" / "katolla" / "" / "koira"
    const Click clicks[] = {{2, 0, "Kissa"}, {7, 0, "istui"}, {6, 0, "istui"},  {0, 1, "katolla"},
                            {4, 3, "koira"}, {0, 2, "koira"}, {19, 0, "koira"}, {0, 9, "koira"}};
    for (const Click& c : clicks) {
        select_at(r, c.column, c.row);
        EXPECT_EQ(selected(r), c.word) << c.column << "," << c.row;
    }
}

TEST(Reader, SearchFindsInAnyCaseOnwardsAndWrapsAround) {
    Reader r = reader_of("Talo ja kissa. TALOSSA asui Kissa.\n\nTaloa ei ollut.", 40, 5);
    struct Search {
        std::string pattern;
        int direction;
        std::string word;
        std::size_t paragraph;
    };
    const Search searches[] = {
        {"talo", +1, "TALOSSA", 0}, {"talo", +1, "Taloa", 2}, {"talo", +1, "Talo", 0}, {"talo", -1, "Taloa", 2},
        {"KISSA", +1, "kissa", 0},  {"ä", +1, "kissa", 0},    {"a.", +1, "Kissa", 0},  // the word the match starts in
    };
    select_first(r);
    for (const Search& s : searches) {
        if (s.pattern == "ä") {
            EXPECT_FALSE(search_text(r, s.pattern, s.direction));
        } else {
            EXPECT_TRUE(search_text(r, s.pattern, s.direction)) << s.pattern;
        }
        EXPECT_EQ(selected(r), s.word) << s.pattern;
        EXPECT_EQ(r.selected->paragraph, s.paragraph) << s.pattern;
    }
    // A match in what is no word selects the next word.
    Reader numbers = reader_of("alku 2024 loppu", 40, 5);
    EXPECT_TRUE(search_text(numbers, "202", +1));
    EXPECT_EQ(selected(numbers), "loppu");
}

TEST(Reader, WordsDweltOnOrEnteredAreCollectedOnceInOrder) {
    using namespace std::chrono_literals;
    Reader r = reader_of("yksi kaksi kolme yksi neljä", 40, 5);
    const auto t0 = std::chrono::steady_clock::time_point{} + 1h;
    observe_dwell(r, t0);  // "yksi" selected at t0
    select_next(r);
    observe_dwell(r, t0 + 500ms);  // a glance: not collected
    select_next(r);
    observe_dwell(r, t0 + 3s);  // "kaksi" was looked at for 2.5 s
    observe_dwell(r, t0 + 6s);  // "kolme" still selected after 3 s: collected once
    observe_dwell(r, t0 + 9s);
    select_next(r);
    collect_selected(r);  // Enter on the second "yksi"
    select_next(r);
    collect_selected(r);
    uncollect_selected(r);  // taken back out with Delete, and not put back by dwelling
    observe_dwell(r, t0 + 10s);
    observe_dwell(r, t0 + 20s);
    EXPECT_EQ(r.collected.words, (std::vector<std::string>{"kaksi", "kolme", "yksi"}));
}

}  // namespace
}  // namespace orvello
