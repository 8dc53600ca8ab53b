// Words the dictionary does not list, typed into the real program: inflected
// forms, compounds, forms with particles, a capital at a sentence's start,
// and a form half typed.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/e2e/tmux.hpp"

namespace orvello::e2e {
namespace {

class Forms : public ::testing::Test {
protected:
    Forms() : box(ORVELLO_EXE) {}

    void start(const std::string& env = "", int width = 140, int height = 45) {
        tmux.start(fmt::format("env TERM=xterm-256color HOME={} {} {}; exec sleep 600", shell_quote(box.home.string()),
                               env, shell_quote(box.exe.string())),
                   width, height);
        ASSERT_TRUE(tmux.wait_for_text(" orvello ")) << tmux.screen();
    }
    void search(const std::string& word) {
        tmux.keys("C-u");
        while (!tmux.search_line().empty()) tmux.keys("BSpace");
        tmux.literal(word);
        ASSERT_TRUE(tmux.wait_for([&](const std::string&) { return tmux.search_line() == word; })) << tmux.screen();
    }
    bool shows(const std::string& text) { return tmux.wait_for_text(text); }
    // Whether `text` starts a line inside a pane (the headword line of the entry).
    bool shows_line(const std::string& text) {
        return tmux.wait_for([&](const std::string& s) { return s.find("│" + text) != std::string::npos; });
    }

    Sandbox box;
    Tmux tmux;
};

TEST_F(Forms, AFormShowsWhatItIsAndItsBaseWordsEntry) {
    start();
    search("menin");
    // the query leads the matches, marked as a form
    EXPECT_TRUE(shows("> menin  (form)")) << tmux.screen();
    EXPECT_TRUE(shows("first-person singular past indicative of mennä")) << tmux.screen();
    EXPECT_TRUE(shows("~> mennä (verb)")) << tmux.screen();

    search("juoksisinko");
    EXPECT_TRUE(shows("conditional first-person singular of juosta, with the question particle -ko")) << tmux.screen();
    EXPECT_TRUE(shows("~> juosta (verb)")) << tmux.screen();
}

TEST_F(Forms, ACompoundNotListedExpandsItsParts) {
    start();
    search("pakettiluettelon");
    EXPECT_TRUE(shows("a compound of paketti + luettelo")) << tmux.screen();
    EXPECT_TRUE(shows("~> paketti (noun)")) << tmux.screen();
    EXPECT_TRUE(shows("~> luettelo (noun)")) << tmux.screen();
}

// At the default 80 x 24 the first screen holds what the word means: the own
// meanings, a compound's head, a hyphenated word's last part.
TEST_F(Forms, TheFirstScreenAtEightyByTwentyFour) {
    start("", 80, 24);
    search("sanakirjasovelluksen");
    EXPECT_TRUE(shows("compound of sanakirja + sovellus")) << tmux.screen();
    EXPECT_TRUE(shows("~> sovellus (noun)")) << tmux.screen();
    search("Enter-näppäintä");
    EXPECT_TRUE(shows("partitive singular of näppäin, in")) << tmux.screen();
    EXPECT_TRUE(shows("~> näppäin (noun)")) << tmux.screen();
    search("talo");
    EXPECT_TRUE(shows("- house, home")) << tmux.screen();
    EXPECT_TRUE(shows("- place [house or home]")) << tmux.screen();
    // a headword the query only begins is marked as such
    search("end");
    EXPECT_TRUE(shows(" entry · begins with end ")) << tmux.screen();
}

TEST_F(Forms, ASentenceInitialCapitalIsSearchedInLowerCase) {
    start();
    search("Tämä");
    // the box's title says which spelling was searched; the query stays as typed
    EXPECT_TRUE(shows(" · found as tämä ")) << tmux.screen();
    EXPECT_EQ(tmux.search_line(), "Tämä");
    EXPECT_TRUE(shows_line("tämä ")) << tmux.screen();
    EXPECT_TRUE(shows("(pron)")) << tmux.screen();
}

TEST_F(Forms, WhileAFormIsTypedTheEntryOfItsWordIsShown) {
    start();
    search("koiril");
    EXPECT_TRUE(shows("koirille  ~> koira")) << tmux.screen();
    EXPECT_TRUE(shows_line("koira ")) << tmux.screen();
    EXPECT_EQ(tmux.screen().find("(no matches)"), std::string::npos) << tmux.screen();
    // and the inflection rows carry their readings
    EXPECT_TRUE(shows("koirille  ~> koira  all. pl.")) << tmux.screen();
}

TEST_F(Forms, TheFormMarkIsReadableWithoutColour) {
    start("NO_COLOR=1");
    search("talossa");
    EXPECT_TRUE(shows("> talossa  (form)")) << tmux.screen();
}

}  // namespace
}  // namespace orvello::e2e
