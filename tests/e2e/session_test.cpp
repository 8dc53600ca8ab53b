// The real program in a real terminal (tmux), driven by keys and mouse
// reports, read back from the screen.

#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <chrono>
#include <optional>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "tests/e2e/tmux.hpp"

namespace orvello::e2e {
namespace {

using namespace std::chrono_literals;

// Row of the first line holding `text`.
std::optional<int> row_of(const std::vector<std::string>& lines, std::string_view text, std::size_t from = 0) {
    for (std::size_t i = from; i < lines.size(); ++i)
        if (lines[i].find(text) != std::string::npos) return static_cast<int>(i);
    return std::nullopt;
}

// Columns of the underlined, non-blank cells of one line of `capture-pane -e`.
std::vector<int> underlined_columns(const std::string& styled) {
    std::vector<int> out;
    bool underline = false;
    int column = 0;
    for (std::size_t i = 0; i < styled.size();) {
        if (styled[i] == '\x1b' && i + 1 < styled.size() && styled[i + 1] == '[') {
            std::size_t end = styled.find_first_of("ABCDEFGHJKSTfmnsu", i + 2);
            if (end == std::string::npos) break;
            if (styled[end] == 'm') {
                std::string params = styled.substr(i + 2, end - i - 2);
                if (params.empty()) params = "0";
                std::size_t p = 0;
                while (p <= params.size()) {
                    std::size_t q = params.find(';', p);
                    if (q == std::string::npos) q = params.size();
                    const std::string v = params.substr(p, q - p);
                    if (v == "0" || v == "24") underline = false;
                    if (v == "4") underline = true;
                    p = q + 1;
                }
            }
            i = end + 1;
            continue;
        }
        const unsigned char c = static_cast<unsigned char>(styled[i]);
        std::size_t len = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        if (underline && c != ' ') out.push_back(column);
        ++column;
        i += len;
    }
    return out;
}

class Session : public ::testing::Test {
protected:
    Session() : box(ORVELLO_EXE) {}

    // The program under a shell that reports, after it ends, how it left the terminal.
    void start(int width = 100, int height = 30, const std::string& env = "") { start_in(tmux, width, height, env); }
    void start_in(Tmux& t, int width, int height, const std::string& env = "") {
        t.start(box.script(env), width, height);
        ASSERT_TRUE(t.wait_for_text(" orv")) << t.screen();
    }

    void type(const std::string& text) {
        const std::string expected = query() + text;
        tmux.literal(text);
        ASSERT_TRUE(tmux.wait_for([&](const std::string&) { return query() == expected; })) << tmux.screen();
    }

    std::string query() const { return tmux.search_line(); }

    // The headword on a screen row of the matches list, without its marker.
    std::string matches_row(int row) {
        const auto lines = tmux.lines();
        std::string text = lines.at(row).substr(lines[row].find("│") + 5);
        text = text.substr(0, text.find("│"));
        while (!text.empty() && text.back() == ' ') text.pop_back();
        return text;
    }

    // The first text line of the entry pane: the shown headword.
    std::string entry_headword(int entry_column) {
        const auto lines = tmux.lines();
        std::string line = lines.at(1);
        std::size_t byte = 0;
        for (int col = 0; col <= entry_column && byte < line.size(); ++col) {
            do ++byte;
            while (byte < line.size() && (static_cast<unsigned char>(line[byte]) & 0xC0) == 0x80);
        }
        std::string rest = line.substr(byte);
        rest = rest.substr(0, rest.find("│"));
        while (!rest.empty() && rest.back() == ' ') rest.pop_back();
        return rest;
    }

    void quit_and_expect_clean_terminal() {
        tmux.keys("C-c");  // Ctrl+C quits from anywhere; Esc steps back first
        ASSERT_TRUE(tmux.wait_for_text("EXIT=")) << tmux.screen();
        const std::string s = tmux.screen();
        EXPECT_NE(s.find("EXIT=0"), std::string::npos) << s;
        EXPECT_NE(s.find("TTY-RESTORED"), std::string::npos) << s;
        EXPECT_NE(s.find("MODES:icanonecho"), std::string::npos) << s;
        EXPECT_EQ(tmux.display("#{alternate_on}"), "0");
        EXPECT_EQ(tmux.display("#{mouse_any_flag}#{mouse_button_flag}#{mouse_sgr_flag}"), "000");
        EXPECT_EQ(tmux.display("#{cursor_flag}"), "1");
    }

    Sandbox box;
    Tmux tmux;
};

TEST_F(Session, TypingFillsTheListsAndKeysNavigate) {
    start();
    EXPECT_EQ(tmux.display("#{alternate_on}"), "1");
    EXPECT_EQ(tmux.display("#{mouse_button_flag}#{mouse_sgr_flag}"), "11");
    // The terminal's own cursor stands at the input point, after "> " in the search box.
    EXPECT_EQ(tmux.display("#{cursor_flag} #{cursor_x},#{cursor_y}"), "1 3,1");

    type("talo");
    const int entry_col = *column_of(tmux.lines()[0], "┐┌") + 1;
    ASSERT_TRUE(tmux.wait_for_text("│> talo ")) << tmux.screen();  // the selected match
    EXPECT_EQ(entry_headword(entry_col), "talo");
    EXPECT_NE(tmux.screen().find("house"), std::string::npos);

    // Down selects the next match and shows its entry; Up goes back.
    const auto lines = tmux.lines();
    const int first_row = *row_of(lines, "│> talo ", 3);  // below the search box
    std::string second = lines.at(first_row + 1).substr(lines[first_row + 1].find("│  ") + 5);
    second = second.substr(0, second.find("  "));
    second = second.substr(0, second.find("│"));
    tmux.keys("Down");
    ASSERT_TRUE(tmux.wait_for_text("│> " + second)) << tmux.screen();
    ASSERT_TRUE(tmux.wait_for([&](const std::string&) { return entry_headword(entry_col) == second; }));
    tmux.keys("Up");
    ASSERT_TRUE(tmux.wait_for([&](const std::string&) { return entry_headword(entry_col) == "talo"; }));

    // Enter on the matches list clears the search and keeps the entry.
    type("x");
    tmux.keys("BSpace");
    ASSERT_TRUE(tmux.wait_for([&](const std::string&) { return query() == "talo"; }));
    tmux.keys("Enter");
    ASSERT_TRUE(tmux.wait_for([&](const std::string&) { return query().empty(); })) << tmux.screen();
    EXPECT_EQ(entry_headword(entry_col), "talo");

    // The inflections list, when the data has forms: Tab moves there and
    // shows the selected row's base word, Enter searches that word.
    type("talon");
    if (tmux.screen().find(" inflections ") != std::string::npos) {
        tmux.keys("Tab");
        const auto rows = tmux.lines();
        const int title_row = *row_of(rows, " inflections ");
        const int infl_row = *row_of(rows, "│> ", title_row);  // the selected row
        const std::string row = rows[infl_row].substr(0, rows[infl_row].find("││"));
        ASSERT_NE(row.find("~> "), std::string::npos) << tmux.screen();
        std::string base = row.substr(row.find("~> ") + 3);
        base = base.substr(0, base.find("  "));  // the row's reading follows
        while (!base.empty() && base.back() == ' ') base.pop_back();
        ASSERT_TRUE(tmux.wait_for([&](const std::string&) { return entry_headword(entry_col) == base; }))
            << tmux.screen();
        tmux.keys("Enter");
        ASSERT_TRUE(tmux.wait_for([&](const std::string&) { return query() == base; })) << tmux.screen();
    }

    // Backspace down to an empty search; Alt does not keep a letter from being typed.
    tmux.keys("Enter");
    ASSERT_TRUE(tmux.wait_for([&](const std::string&) { return query().empty(); })) << tmux.screen();
    tmux.keys("t M-a");
    ASSERT_TRUE(tmux.wait_for([&](const std::string&) { return query() == "ta"; })) << tmux.screen();
    tmux.keys("BSpace");
    ASSERT_TRUE(tmux.wait_for([&](const std::string&) { return query() == "t"; }));
    tmux.keys("BSpace");
    ASSERT_TRUE(tmux.wait_for([&](const std::string&) { return query().empty(); }));
    quit_and_expect_clean_terminal();
}

TEST_F(Session, FullScreenAndTheLegalDocuments) {
    start();
    type("talo");
    tmux.keys("C-f");
    ASSERT_TRUE(tmux.wait_for_text(" entry (esc, ctrl+f, click here, enter, or type to return) ")) << tmux.screen();
    EXPECT_EQ(tmux.screen().find(" matches "), std::string::npos);
    tmux.keys("C-f");
    ASSERT_TRUE(tmux.wait_for_text(" matches ")) << tmux.screen();

    tmux.keys("C-l");
    ASSERT_TRUE(tmux.wait_for_text("Tab: next document")) << tmux.screen();
    std::vector<std::string> titles = {tmux.lines()[0]};
    for (int i = 0; i < 4; ++i) {
        tmux.keys("Tab");
        ASSERT_TRUE(tmux.wait_for([&](const std::string&) { return tmux.lines()[0] != titles.back(); }))
            << tmux.screen();
        titles.push_back(tmux.lines()[0]);
    }
    // Four documents, then the first again.
    EXPECT_EQ(titles[4], titles[0]);
    for (int i = 0; i < 4; ++i)
        for (int j = i + 1; j < 4; ++j) EXPECT_NE(titles[i], titles[j]);

    // Esc closes the overlay only; the program is still there.
    tmux.keys("Escape");
    ASSERT_TRUE(tmux.wait_for_text(" matches ")) << tmux.screen();
    EXPECT_EQ(query(), "talo");
    quit_and_expect_clean_terminal();
}

TEST_F(Session, ClicksOnRowsLinksAndTheEntryTitle) {
    start();
    type("laskea");
    const int entry_col = *column_of(tmux.lines()[0], "┐┌") + 1;

    // The third row of the matches list (the pane starts at row 3).
    const std::string third = matches_row(6);
    tmux.click(5, 6);
    ASSERT_TRUE(tmux.wait_for_text("│> " + third)) << tmux.screen();
    ASSERT_TRUE(tmux.wait_for([&](const std::string&) { return entry_headword(entry_col) == third; }));

    // Back to laskea, whose entry is longer than the pane.
    tmux.keys("Up Up");
    ASSERT_TRUE(tmux.wait_for([&](const std::string&) { return entry_headword(entry_col) == "laskea"; }));
    // The wheel over the entry scrolls it three lines a notch.
    const std::string top = entry_headword(entry_col);
    tmux.mouse(65, 60, 10);
    ASSERT_TRUE(tmux.wait_for([&](const std::string&) { return entry_headword(entry_col).starts_with("- "); }))
        << tmux.screen();  // headword, blank line and part of speech scrolled away
    tmux.mouse(64, 60, 10);
    ASSERT_TRUE(tmux.wait_for([&](const std::string&) { return entry_headword(entry_col) == top; }));
    // Over the matches list it moves the selection three rows.
    const std::string fourth = matches_row(7);
    tmux.mouse(65, 10, 10);
    ASSERT_TRUE(tmux.wait_for_text("│> " + fourth)) << tmux.screen();
    tmux.mouse(64, 10, 10);
    ASSERT_TRUE(tmux.wait_for([&](const std::string&) { return entry_headword(entry_col) == top; }));
    // Ctrl+Down and Ctrl+Up do the same from the keyboard.
    tmux.keys("C-Down");
    ASSERT_TRUE(tmux.wait_for([&](const std::string&) { return entry_headword(entry_col).empty(); })) << tmux.screen();
    tmux.keys("C-Up");
    ASSERT_TRUE(tmux.wait_for([&](const std::string&) { return entry_headword(entry_col) == top; }));

    // A link in the entry starts a search for its headword.
    const std::string styled = tmux.styled_screen();
    std::optional<std::pair<int, int>> link;
    {
        int row = 0;
        std::size_t start = 0;
        for (std::size_t nl; !link && (nl = styled.find('\n', start)) != std::string::npos; start = nl + 1, ++row) {
            for (int col : underlined_columns(styled.substr(start, nl - start)))
                if (col > entry_col) {
                    link = {col, row};
                    break;
                }
        }
    }
    ASSERT_TRUE(link) << "no link in the entry of laskea";
    tmux.click(link->first, link->second);
    ASSERT_TRUE(tmux.wait_for([&](const std::string&) { return query() != "laskea" && !query().empty(); }))
        << tmux.screen();
    ASSERT_TRUE(tmux.wait_for([&](const std::string&) { return entry_headword(entry_col) == query(); }))
        << tmux.screen();

    // The entry pane's title row toggles full-screen both ways.
    tmux.click(entry_col + 3, 0);
    ASSERT_TRUE(tmux.wait_for_text("or type to return")) << tmux.screen();
    tmux.click(90, 3);  // the full-screen entry pane starts below the search box
    ASSERT_TRUE(tmux.wait_for_text(" matches ")) << tmux.screen();
    quit_and_expect_clean_terminal();
}

TEST_F(Session, ColumnBorderDragIsSavedOnceAndRestored) {
    const int watch = ::inotify_init1(IN_NONBLOCK);
    ASSERT_GE(watch, 0);
    const fs::path config = box.layout_file().parent_path();
    fs::create_directories(config);
    ASSERT_GE(::inotify_add_watch(watch, config.c_str(), IN_MOVED_TO | IN_CLOSE_WRITE), 0);

    start(100, 30);
    type("talo");
    ASSERT_EQ(column_of(tmux.lines()[0], "┐┌"), 39);  // 40 % of 100 columns

    tmux.mouse(0, 39, 10);   // press on the left column's border
    tmux.mouse(32, 50, 10);  // drag with the button held
    ASSERT_TRUE(tmux.wait_for([&](const std::string&) { return column_of(tmux.lines()[0], "┐┌") == 50; }))
        << tmux.screen();
    tmux.mouse(32, 59, 10);
    ASSERT_TRUE(tmux.wait_for([&](const std::string&) { return column_of(tmux.lines()[0], "┐┌") == 59; }))
        << tmux.screen();
    EXPECT_FALSE(fs::exists(box.layout_file()));  // nothing saved while dragging
    tmux.mouse(0, 59, 10, true);
    ASSERT_TRUE(tmux.wait_for([&](const std::string&) { return fs::exists(box.layout_file()); }));
    EXPECT_EQ(read_file(box.layout_file()),
              "# orvello layout, written automatically. Safe to delete.\nleft_pct = 60\nmatches_pct = 60\n"
              "direction = \"fi-en\"\n");
    EXPECT_FALSE(fs::exists(box.beside_file()));

    // Motion and a plain click write nothing more.
    tmux.mouse(35, 70, 12);
    tmux.click(70, 12);
    quit_and_expect_clean_terminal();
    int saves = 0;
    alignas(inotify_event) char buf[4096];
    for (ssize_t n; (n = ::read(watch, buf, sizeof buf)) > 0;) {
        for (char* p = buf; p < buf + n;) {
            const auto* e = reinterpret_cast<const inotify_event*>(p);
            if (e->len > 0 && std::string_view(e->name) == "orvello.toml") ++saves;
            p += sizeof(inotify_event) + e->len;
        }
    }
    ::close(watch);
    EXPECT_EQ(saves, 1);
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(config)) names.push_back(e.path().filename());
    EXPECT_EQ(names, std::vector<std::string>{"orvello.toml"});  // no leftovers

    // A new start comes back with the saved split.
    Tmux again;
    start_in(again, 100, 30);
    EXPECT_EQ(column_of(again.lines()[0], "┐┌"), 59) << again.screen();
}

// Over a network, or on a busy machine, the bytes of one report or key may
// arrive apart, and several reports may arrive in one read.
TEST_F(Session, SequencesWhoseBytesArriveApartOrTogether) {
    start(100, 30);
    type("laskea");
    const auto apart = [&](std::initializer_list<std::string_view> pieces) {
        for (std::string_view piece : pieces) {
            tmux.bytes(piece);
            std::this_thread::sleep_for(30ms);
        }
    };
    apart({"\x1b[<0;40;", "11M"});
    apart({"\x1b[<32;6", "0;11M"});
    ASSERT_TRUE(tmux.wait_for([&](const std::string&) { return column_of(tmux.lines()[0], "┐┌") == 59; }))
        << tmux.screen();
    apart({"\x1b[<0;60;11", "m"});
    ASSERT_TRUE(tmux.wait_for([&](const std::string&) { return fs::exists(box.layout_file()); }));

    // Press, drag and release in one write: the border follows all of it.
    tmux.bytes("\x1b[<0;60;11M\x1b[<32;45;11M\x1b[<32;40;11M\x1b[<0;40;11m");
    ASSERT_TRUE(tmux.wait_for([&](const std::string&) { return column_of(tmux.lines()[0], "┐┌") == 39; }))
        << tmux.screen();
    ASSERT_TRUE(tmux.wait_for(
        [&](const std::string&) { return read_file(box.layout_file()).find("left_pct = 40\n") != std::string::npos; }));

    // A key's sequence in pieces: Ctrl+Down scrolls the entry.
    const int entry_col = *column_of(tmux.lines()[0], "┐┌") + 1;
    apart({"\x1b[1;", "5B"});
    ASSERT_TRUE(tmux.wait_for([&](const std::string&) { return entry_headword(entry_col).empty(); })) << tmux.screen();
    EXPECT_EQ(query(), "laskea");  // no byte of any of them was typed
    quit_and_expect_clean_terminal();
}

// A word pasted from elsewhere is looked up; a query longer than the box
// shows its end, where the typing goes on.
TEST_F(Session, APastedWordAndALongQuery) {
    start(100, 30);
    type("kissa");
    const int entry_col = *column_of(tmux.lines()[0], "┐┌") + 1;
    const fs::path pasted = box.root / "pasted.txt";
    write_file(pasted, "\n  talossa,\t\nsecond line\n");
    tmux.run("load-buffer " + shell_quote(pasted.string()));
    tmux.run("paste-buffer -p -t 0");
    ASSERT_TRUE(tmux.wait_for([&](const std::string&) { return query() == "talossa,"; })) << tmux.screen();
    tmux.keys("BSpace");
    ASSERT_TRUE(tmux.wait_for([&](const std::string&) { return entry_headword(entry_col) == "talossa"; }))
        << tmux.screen();

    tmux.keys("C-u");
    ASSERT_TRUE(tmux.wait_for([&](const std::string&) { return query().empty(); })) << tmux.screen();
    type("talon");
    tmux.literal(" ikkunat ja ovet olivat auki koko kesän");  // the line is 38 wide
    ASSERT_TRUE(tmux.wait_for([&](const std::string&) {
        return query().starts_with("…") && query().ends_with("olivat auki koko kesän");
    })) << tmux.screen();
    tmux.keys("C-w");
    ASSERT_TRUE(tmux.wait_for([&](const std::string&) { return query().ends_with("ovet olivat auki koko"); }))
        << tmux.screen();
    // The trailing space shows: the terminal's cursor stands one cell after the word.
    const std::size_t koko = *column_of(tmux.lines()[1], "koko");
    EXPECT_EQ(tmux.display("#{cursor_x},#{cursor_y}"), std::to_string(koko + 5) + ",1");
    quit_and_expect_clean_terminal();
}

TEST_F(Session, ResizeRedrawsAtTheNewSize) {
    start(80, 24);
    type("talo");
    auto bottom_right_at = [&](int width, int height) {
        return [=, this](const std::string&) {
            const auto lines = tmux.lines();
            if (static_cast<int>(lines.size()) != height) return false;
            const std::string& last = lines.back();
            return static_cast<int>(scalars(last)) == width && last.rfind("┘") == last.size() - 3 &&
                   lines[0].find("┐┌") != std::string::npos;
        };
    };
    ASSERT_TRUE(tmux.wait_for(bottom_right_at(80, 24))) << tmux.screen();
    tmux.run("resize-window -t 0 -x 120 -y 40");
    ASSERT_TRUE(tmux.wait_for(bottom_right_at(120, 40))) << tmux.screen();
    EXPECT_EQ(column_of(tmux.lines()[0], "┐┌"), 47);  // 40 % of 120, right border of the left column
    tmux.run("resize-window -t 0 -x 50 -y 12");
    ASSERT_TRUE(tmux.wait_for(bottom_right_at(50, 12))) << tmux.screen();
    EXPECT_EQ(query(), "talo");
    quit_and_expect_clean_terminal();
}

TEST_F(Session, MouseWorksBeyondColumn223) {
    // The legacy mouse encoding stops at column 223; the program asks for SGR reports.
    start(260, 30);
    type("talo");
    const int entry_col = *column_of(tmux.lines()[0], "┐┌") + 1;
    ASSERT_GT(entry_col, 100);
    tmux.click(240, 0);
    ASSERT_TRUE(tmux.wait_for_text("or type to return")) << tmux.screen();
    quit_and_expect_clean_terminal();
}

// tmux-256color's terminfo names only the legacy mouse prefix, so ncurses
// leaves SGR reports undecoded; the program reads them itself.
TEST_F(Session, MouseWorksWhereTerminfoKnowsOnlyLegacyReports) {
    start(100, 30, "TERM=tmux-256color");
    type("talo");
    const std::string third = matches_row(6);
    tmux.click(5, 6);
    ASSERT_TRUE(tmux.wait_for_text("│> " + third)) << tmux.screen();

    tmux.mouse(0, 39, 10);
    tmux.mouse(32, 59, 10);
    ASSERT_TRUE(tmux.wait_for([&](const std::string&) { return column_of(tmux.lines()[0], "┐┌") == 59; }))
        << tmux.screen();
    tmux.mouse(0, 59, 10, true);
    ASSERT_TRUE(tmux.wait_for([&](const std::string&) { return fs::exists(box.layout_file()); }));
    EXPECT_NE(read_file(box.layout_file()).find("left_pct = 60\n"), std::string::npos);
    EXPECT_EQ(query(), "talo");  // no part of a report was typed
    quit_and_expect_clean_terminal();
}

TEST_F(Session, NoColorKeepsAttributesOnly) {
    start(100, 30, "NO_COLOR=1");
    type("talo");
    tmux.wait_for_text("│> talo ");
    const std::string styled = tmux.styled_screen();
    // tmux writes its own resets (39, 49); any colour set would show as 30-37, 38;, 90-97 or 40-47.
    EXPECT_FALSE(std::regex_search(styled, std::regex("\x1b\\[([0-9;]*;)?(3[0-7]|38|9[0-7]|4[0-7]|48)[;m]")));
    EXPECT_NE(styled.find("\x1b[7m"), std::string::npos);  // the focused row still in reverse video
    EXPECT_NE(styled.find("\x1b[4m"), std::string::npos);  // links still underlined
    quit_and_expect_clean_terminal();
}

// Esc steps back, one level a press: out of full-screen, the query
// cleared, then out of the program. Shift+Page Down pages the entry from the
// normal view.
TEST_F(Session, EscStepsBackAndShiftPageDownPagesTheEntry) {
    start(80, 24);
    const int entry_col = *column_of(tmux.lines()[0], "┐┌") + 1;
    type("olla");  // the longest entry
    ASSERT_TRUE(tmux.wait_for([&](const std::string&) { return entry_headword(entry_col) == "olla"; }));
    tmux.keys("S-NPage");
    ASSERT_TRUE(tmux.wait_for([&](const std::string&) {
        const std::string top = entry_headword(entry_col);
        return !top.empty() && top != "olla";
    })) << tmux.screen();                                          // 22 lines down
    EXPECT_NE(tmux.screen().find("│> olla "), std::string::npos);  // the list's selection stayed
    tmux.keys("S-PPage");
    ASSERT_TRUE(tmux.wait_for([&](const std::string&) { return entry_headword(entry_col) == "olla"; }));

    tmux.keys("C-f");
    ASSERT_TRUE(tmux.wait_for_text("or type to return")) << tmux.screen();
    tmux.keys("Escape");
    ASSERT_TRUE(tmux.wait_for_text(" matches ")) << tmux.screen();
    EXPECT_EQ(query(), "olla");
    tmux.keys("Escape");
    ASSERT_TRUE(tmux.wait_for([&](const std::string&) { return query().empty(); })) << tmux.screen();
    EXPECT_EQ(tmux.screen().find(exit_marker), std::string::npos);
    tmux.keys("Escape");
    ASSERT_TRUE(tmux.wait_for_text("EXIT=0")) << tmux.screen();
}

// A word copied from text finds the word; without colours the entry kept
// after Enter is told from a live one by dim and by its title.
TEST_F(Session, WordsFromTextAndTheKeptEntryWithoutColour) {
    start(100, 30, "NO_COLOR=1");
    const int entry_col = *column_of(tmux.lines()[0], "┐┌") + 1;
    type("kissa!");
    ASSERT_TRUE(tmux.wait_for_text("found as kissa")) << tmux.screen();
    ASSERT_TRUE(tmux.wait_for([&](const std::string&) { return entry_headword(entry_col) == "kissa"; }));
    EXPECT_EQ(tmux.screen().find("nothing found"), std::string::npos);
    tmux.keys("Enter");
    ASSERT_TRUE(tmux.wait_for_text("┌ kept entry")) << tmux.screen();
    EXPECT_EQ(entry_headword(entry_col), "kissa");
    EXPECT_NE(tmux.styled_screen().find("\x1b[2mkissa"), std::string::npos) << tmux.styled_screen();
    quit_and_expect_clean_terminal();
}

// A terminal without an alternate screen is cleared at exit, so that the
// shell's prompt does not land in the last frame.
TEST_F(Session, Vt100IsClearedAtExit) {
    start(80, 24, "TERM=vt100");
    type("talo");
    ASSERT_NE(tmux.screen().find("┌"), std::string::npos);
    tmux.keys("C-c");
    ASSERT_TRUE(tmux.wait_for_text("EXIT=0")) << tmux.screen();
    const std::string s = tmux.screen();
    EXPECT_EQ(s.find("┌"), std::string::npos) << s;
    EXPECT_EQ(s.find("talo"), std::string::npos) << s;
    EXPECT_NE(s.find("TTY-RESTORED"), std::string::npos) << s;
}

// A list cut at its 100 rows says so in its title, and counts what lies below its window.
TEST_F(Session, AListCutAtItsLimitSaysSo) {
    start(100, 30);
    type("ka");
    ASSERT_TRUE(tmux.wait_for_text("┌ matches · 100+ ")) << tmux.screen();
    const auto lines = tmux.lines();
    const int bottom = *row_of(lines, "└", 4);
    EXPECT_NE(lines[bottom].find("more ┘"), std::string::npos) << tmux.screen();
    quit_and_expect_clean_terminal();
}

TEST_F(Session, FromEnglishAndBackToFinnish) {
    start();
    const int entry_col = *column_of(tmux.lines()[0], "┐┌") + 1;
    tmux.keys("C-t");
    ASSERT_TRUE(tmux.wait_for_text("┌ en → fi ·")) << tmux.screen();
    type("library");
    ASSERT_TRUE(tmux.wait_for_text("│> kirjasto  library")) << tmux.screen();
    EXPECT_NE(tmux.screen().find("┌ finnish "), std::string::npos);
    EXPECT_EQ(entry_headword(entry_col), "kirjasto");
    EXPECT_NE(tmux.screen().find("» library"), std::string::npos) << tmux.screen();  // its meaning is marked
    EXPECT_NE(read_file(box.layout_file()).find("direction = \"en-fi\""), std::string::npos);

    // Tab to the Finnish words, the next one, and Enter looks it up from Finnish.
    tmux.keys("Tab");
    tmux.keys("Down");
    ASSERT_TRUE(tmux.wait_for([&](const std::string&) { return entry_headword(entry_col) != "kirjasto"; }))
        << tmux.screen();
    const std::string second = entry_headword(entry_col);
    tmux.keys("Enter");
    ASSERT_TRUE(tmux.wait_for_text("┌ fi → en ·")) << tmux.screen();
    ASSERT_TRUE(tmux.wait_for([&](const std::string&) { return query() == second; })) << tmux.screen();
    EXPECT_EQ(entry_headword(entry_col), second);
    EXPECT_NE(read_file(box.layout_file()).find("direction = \"fi-en\""), std::string::npos);

    // A click on the label switches again, and the direction lasts to the next start.
    tmux.click(4, 0);
    ASSERT_TRUE(tmux.wait_for_text("┌ en → fi ·")) << tmux.screen();
    quit_and_expect_clean_terminal();
    Tmux again;
    start_in(again, 100, 30);
    EXPECT_NE(again.screen().find("┌ en → fi ·"), std::string::npos) << again.screen();
}

}  // namespace
}  // namespace orvello::e2e
