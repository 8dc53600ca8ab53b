// Reading a text in a real terminal: keys and the mouse move through it and
// the entry follows; a link of the entry is followed and left with Esc; the
// collected words are written at exit; the text may come on standard input.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/e2e/tmux.hpp"

namespace orvello::e2e {
namespace {

constexpr std::string_view text =
    "Kissa istui talon katolla ja katseli pihalle. Aurinko paistoi, ja linja-auto\n"
    "ajoi ohi hitaasti.\n"
    "\n"
    "Koirat juoksivat metsässä koko päivän.\n";

class Reading : public ::testing::Test {
protected:
    Reading() : box(ORVELLO_EXE) { write_file(box.root / "teksti.txt", std::string(text)); }

    // `before` feeds the program (a pipe into it), `args` follow the program's name.
    void start(const std::string& args, const std::string& before = "") {
        const std::string sh = fmt::format(
            "cd {root}; {before} env TERM=xterm-256color HOME={home} {exe} {args}; echo {marker}$?; exec sleep 600",
            fmt::arg("root", shell_quote(box.root.string())), fmt::arg("home", shell_quote(box.home.string())),
            fmt::arg("before", before), fmt::arg("exe", shell_quote(box.exe.string())), fmt::arg("args", args),
            fmt::arg("marker", exit_marker));
        tmux.start("sh -c " + shell_quote(sh), 100, 30);
        ASSERT_TRUE(tmux.wait_for_text("Kissa istui")) << tmux.screen();
    }

    // Waits until the search line, which shows the selected word, reads `word`.
    bool shows(const std::string& word) const {
        return tmux.wait_for([&](const std::string&) { return tmux.search_line() == word; });
    }

    // The screen cell where `word` is drawn in the text pane.
    std::pair<int, int> cell_of(const std::string& word) const {
        const auto rows = tmux.lines();
        for (std::size_t r = 3; r < rows.size(); ++r)
            if (auto c = column_of(rows[r], word)) return {*c, static_cast<int>(r)};
        return {-1, -1};
    }

    int exit_status() const {
        if (!tmux.wait_for_text(std::string(exit_marker))) return -1;
        const std::string screen = tmux.screen();
        return std::stoi(screen.substr(screen.find(exit_marker) + exit_marker.size()));
    }

    Sandbox box;
    Tmux tmux;
};

TEST_F(Reading, KeysAndClicksMoveTheEntryFollowsALinkIsLeftWithEscAndTheListIsWritten) {
    start("--read teksti.txt --list sanat.txt");
    ASSERT_TRUE(shows("Kissa")) << tmux.screen();
    EXPECT_TRUE(tmux.wait_for_text("│kissa ")) << tmux.screen();  // the entry's headword (found in lower case)

    tmux.keys("Right");
    ASSERT_TRUE(shows("istui")) << tmux.screen();
    tmux.keys("l");
    ASSERT_TRUE(shows("talon")) << tmux.screen();
    tmux.keys("Down");
    ASSERT_TRUE(tmux.wait_for([&](const std::string&) { return tmux.search_line() != "talon"; }));
    tmux.keys("Up");
    ASSERT_TRUE(shows("talon")) << tmux.screen();

    const auto [column, row] = cell_of("katolla");
    ASSERT_GE(row, 0) << tmux.screen();
    tmux.click(column + 2, row);
    ASSERT_TRUE(shows("katolla")) << tmux.screen();
    EXPECT_TRUE(tmux.wait_for_text("adessive singular of katto")) << tmux.screen();

    // Into the entry, the first link followed, and Esc back to the same word.
    tmux.keys("Tab");
    tmux.keys("Enter");
    ASSERT_TRUE(shows("katto")) << tmux.screen();
    tmux.keys("Escape");
    ASSERT_TRUE(shows("katolla")) << tmux.screen();

    tmux.keys("Enter");  // collected
    ASSERT_TRUE(tmux.wait_for_text("1 collected")) << tmux.screen();
    tmux.keys("End");
    ASSERT_TRUE(shows("päivän")) << tmux.screen();
    tmux.keys("Escape");
    EXPECT_EQ(exit_status(), 0) << tmux.screen();
    const std::string list = read_file(box.root / "sanat.txt");
    EXPECT_TRUE(list.starts_with("katolla\tkatto\t")) << list;
}

TEST_F(Reading, TheTextComesOnStandardInputAndKeysFromTheTerminal) {
    start("--read -", "cat teksti.txt |");
    ASSERT_TRUE(tmux.wait_for_text("standard input")) << tmux.screen();
    tmux.keys("Right");
    ASSERT_TRUE(shows("istui")) << tmux.screen();
    tmux.keys("/");
    tmux.literal("metsä");
    tmux.keys("Enter");
    ASSERT_TRUE(shows("metsässä")) << tmux.screen();
    tmux.keys("Escape");
    EXPECT_EQ(exit_status(), 0) << tmux.screen();
}

}  // namespace
}  // namespace orvello::e2e
