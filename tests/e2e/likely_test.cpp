// The likely meaning first, at the default 80x24: a headword that is also a
// rare form of another word opens with its own meanings, and a form whose
// other reading is the common one opens with that reading.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/e2e/tmux.hpp"

namespace orvello::e2e {
namespace {

TEST(Likely, TheFirstScreenOpensWithTheLikelyMeaning) {
    Sandbox box(ORVELLO_EXE);
    Tmux tmux;
    tmux.start(fmt::format("env TERM=xterm-256color HOME={} {}; exec sleep 600", shell_quote(box.home.string()),
                           shell_quote(box.exe.string())),
               80, 24);
    ASSERT_TRUE(tmux.wait_for_text(" orvello ")) << tmux.screen();
    struct Row {
        std::string word, first;  // `first`: the start of the entry's first meaning
    };
    const std::vector<Row> rows = {
        {"kuin", "- than, as"},
        {"vuosi", "- year"},
        {"nainen", "- woman"},
        {"kuusi", "- spruce"},
        {"on", "- third-person singular present indicative of"},
        {"voi", "- third-person singular present indicative of"},
    };
    for (const Row& row : rows) {
        tmux.keys("C-u");
        tmux.literal(row.word);
        ASSERT_TRUE(tmux.wait_for([&](const std::string&) { return tmux.search_line() == row.word; })) << tmux.screen();
        // The entry pane: its headword line, a blank line, the class, then the first meaning.
        EXPECT_TRUE(tmux.wait_for([&](const std::string& screen) {
            return screen.find("││" + row.word + " ") != std::string::npos &&
                   screen.find("││" + row.first) != std::string::npos;
        })) << row.word
            << "\n"
            << tmux.screen();
    }
}

}  // namespace
}  // namespace orvello::e2e
