// One-shot lookups, usage errors, help and version on a small fixture.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "app/cli/styled.hpp"
#include "screen/state.hpp"
#include "screen/view.hpp"
#include "tests/cli/support.hpp"

namespace orvello {
namespace {

using clitest::run;
using testing::HasSubstr;
using testing::StartsWith;

// Gives each test a fresh small dictionary and runs the command line on it, checking status,
// output and error text. Expected entries come from the screen's own renderer through pane_lines,
// so command line and pane are held to the same lines, while literal strings pin the wording and
// escapes. The images are built from the data set, which therefore has to be declared first.
class Lookup : public testing::Test {
protected:
    fixture::DataSet data = clitest::small_set();
    Images images = clitest::images_of(*data.images);

    // The entry pane's own lines for a query, at a width.
    std::vector<ui::Line> pane_lines(const std::string& query, std::uint16_t width) {
        // A new state for each query, so nothing from an earlier lookup can affect the lines.
        AppState state(fixture::shared(data));
        apply(state, SetQuery{query});
        return render_entry(state, width).lines;
    }
};

TEST_F(Lookup, PrintsThePanesLinesOneMeaningALineWithoutEscapes) {
    const auto o = run(images, {"talo"});
    EXPECT_EQ(o.status, 0);
    EXPECT_EQ(o.err, "");
    // 0xFFFF is the largest width the type holds, so no fixture line wraps and each meaning stays
    // on one line.
    EXPECT_EQ(o.out, cli::styled_text(pane_lines("talo", 0xFFFF), cli::Styling::Plain));
    EXPECT_THAT(
        o.out,
        StartsWith(
            "talo\n\n(noun)\n- house, home\n- dwelling — rakennus; paikka jossa asutaan\n\n  ~> rakennus (noun)\n"));
    EXPECT_EQ(o.out.find('\x1b'), std::string::npos);
}

TEST_F(Lookup, ExitStatusAndMessagesForWordsWithoutEntry) {
    // One failed query makes the status 1, but the others are still looked up and printed: "xyz",
    // "koira", "qq" gives koira's entry and two errors.
    struct Case {
        std::vector<std::string> args;
        int status;
        std::vector<std::string> printed;  // the queries whose entries are printed, in order
        std::string err;
    };
    const Case cases[] = {
        {{"talo", "koira"}, 0, {"talo", "koira"}, ""},
        {{"xyz"}, 1, {}, "orvello: no entry for \"xyz\"\n"},
        {{"xyz", "koira", "qq"}, 1, {"koira"}, "orvello: no entry for \"xyz\"\norvello: no entry for \"qq\"\n"},
        // The state's logic picks the entry: a form shows its base word; the first
        // headword a prefix begins is no entry of it.
        {{"talossa"}, 0, {"talossa"}, ""},
        {{"tal", "koira"}, 1, {"koira"}, "orvello: no entry for \"tal\" (nearest headword: talo)\n"},
        {{"--", "-x"}, 1, {}, "orvello: no entry for \"-x\"\n"},
    };
    for (const Case& c : cases) {
        const auto o = run(images, c.args);
        EXPECT_EQ(o.status, c.status) << c.args.front();
        EXPECT_EQ(o.err, c.err) << c.args.front();
        std::string expected;
        for (const std::string& query : c.printed) {
            // Each entry already ends its last line, so this extra newline shows as a blank line
            // between entries, with none before the first or after the last.
            if (!expected.empty()) expected += '\n';
            expected += cli::styled_text(pane_lines(query, 0xFFFF), cli::Styling::Plain);
        }
        EXPECT_EQ(o.out, expected) << c.args.front();
    }
}

TEST_F(Lookup, OnATerminalTheLinesAreWrappedAndStyled) {
    // The braces are a terminal that is on, 16 columns wide, with colour. At that width "  paikka
    // jossa" takes 14 columns and " asutaan" would make it 22, so it moves to the next line.
    const auto styled = run(images, {"talo"}, {}, {true, 16, true});
    EXPECT_EQ(styled.status, 0);
    EXPECT_EQ(styled.out, cli::styled_text(pane_lines("talo", 16), cli::Styling::Colour));
    EXPECT_THAT(styled.out, HasSubstr("\x1b[1;36mtalo\x1b[0m\n"));  // the headword: bold cyan
    EXPECT_THAT(styled.out, HasSubstr("\x1b[4mrakennus\x1b[0m"));   // a link: underlined
    EXPECT_THAT(
        styled.out,
        HasSubstr("\n  \x1b[4mrakennus\x1b[0m;\n  paikka jossa\n  asutaan\n"));  // wrapped with the hanging indent

    // NO_COLOR: the same attributes, no colour.
    const auto plain = run(images, {"talo"}, {}, {true, 16, false});
    EXPECT_THAT(plain.out, HasSubstr("\x1b[1mtalo\x1b[0m\n"));
    EXPECT_THAT(plain.out, HasSubstr("\x1b[4mrakennus\x1b[0m"));
    // Catches a colour code that follows another attribute, as in "1;36m"; the two checks after
    // the loop catch one standing alone after the bracket.
    for (const char* colour : {"36", "33", "90"})
        EXPECT_THAT(plain.out, Not(HasSubstr(std::string(";") + colour + "m")));
    EXPECT_THAT(plain.out, Not(HasSubstr("[36m")));
    EXPECT_THAT(plain.out, Not(HasSubstr("[90m")));
}

TEST_F(Lookup, UsageErrorsExitWithTwoAndTheUsage) {
    // Unknown options, missing or malformed values, a limit without a list, and options or words
    // that can't be combined. Each must be refused before anything reaches standard output.
    const std::vector<std::vector<std::string>> cases = {
        {"--bogus"},
        {"-x", "talo"},
        {"--prefix"},
        {"--forms"},
        {"--json"},
        {"--limit", "3", "talo"},
        {"--limit", "x", "--prefix", "ta"},
        {"--limit", "-1", "--prefix", "ta"},
        {"--prefix", "ta", "talo"},
        {"--prefix", "ta", "--forms", "ta"},
        {"--gloss", "file", "talo"},
        {"--version", "talo"},
    };
    for (const auto& args : cases) {
        const auto o = run(images, args);
        EXPECT_EQ(o.status, 2) << args.front();
        EXPECT_EQ(o.out, "") << args.front();
        EXPECT_THAT(o.err, StartsWith("orvello: ")) << args.front();
        // The leading newline requires the usage to start on a line of its own, after the error
        // message.
        EXPECT_THAT(o.err, HasSubstr("\nusage: orvello")) << args.front();
    }
}

TEST_F(Lookup, HelpListsEveryOptionAndTheKeys) {
    for (const char* flag : {"--help", "-h"}) {
        const auto o = run(images, {flag});
        EXPECT_EQ(o.status, 0);
        EXPECT_EQ(o.err, "");
        for (const char* option : {"--help", "--version", "--json", "--prefix TEXT", "--forms TEXT", "--limit N",
                                   "--gloss [FILE]", "Ctrl+F", "Ctrl+L", "Tab", "Exit status"})
            EXPECT_THAT(o.out, HasSubstr(option)) << option;
    }
}

TEST_F(Lookup, VersionNamesTheProgramTheDataAndItsSources) {
    // The last argument is the source list, a name, a tab and a version per line; the program
    // prints each pair indented, with a space for the tab.
    const auto o = run(images, {"--version"}, {}, {}, "dict-freedict-fin-eng\t2022.12.07-2\nvoikko-fi\t2.5-1\n");
    EXPECT_EQ(o.status, 0);
    EXPECT_THAT(o.out, StartsWith("orvello " ORVELLO_VERSION));
    // These counts are those of small_set, so a word or form added there changes this line too.
    EXPECT_THAT(o.out, HasSubstr("\ndata: 9 headwords, 8 word forms\n"));
    EXPECT_THAT(o.out, HasSubstr("\n  dict-freedict-fin-eng 2022.12.07-2\n  voikko-fi 2.5-1\n"));
    EXPECT_THAT(run(images, {"--version"}, {}, {}, "").out, HasSubstr("built from: (not recorded)\n"));
}

TEST_F(Lookup, DamagedDataIsReportedWithStatusOne) {
    // Damages a copy in one image only, leaving the others valid, so the failure has to come from
    // the glosses. It ends with 1, as a missing entry does, not with the 2 of a usage error.
    Images damaged = images;
    const std::vector<std::uint8_t> junk(64, 0x5A);
    damaged.glosses_bin = junk;
    const auto o = run(damaged, {"talo"});
    EXPECT_EQ(o.status, 1);
    EXPECT_EQ(o.out, "");
    EXPECT_THAT(o.err, StartsWith("orvello: "));
}

}  // namespace
}  // namespace orvello
