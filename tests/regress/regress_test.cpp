// Every file under cases/<target>/ is an input a fuzz target once failed on;
// each must now be handled soundly by the same check that found it.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "fuzz/checks.hpp"
#include "screen/layoutconfig.hpp"
#include "tests/support/files.hpp"

namespace orvello {
namespace {

namespace fs = std::filesystem;

TEST(Regress, EveryKeptInputIsHandledSoundly) {
    ASSERT_TRUE(fs::is_directory(ORVELLO_REGRESS_CASES));
    int replayed = 0;
    for (const fuzz::Target& target : fuzz::targets) {
        const fs::path dir = fs::path(ORVELLO_REGRESS_CASES) / target.name;
        if (!fs::is_directory(dir)) continue;  // nothing kept for this one yet
        for (const auto& file : fs::directory_iterator(dir)) {
            const std::vector<std::uint8_t> bytes = slurp<std::vector<std::uint8_t>>(file.path());
            const fuzz::Finding finding = target.check(Bytes(bytes.data(), bytes.size()));
            EXPECT_FALSE(finding.has_value())
                << target.name << "/" << file.path().filename().string() << ": " << finding.value_or("");
            ++replayed;
        }
    }
    EXPECT_GT(replayed, 0);
}

// The layout parser steers toml++ around characters its whitespace test
// cannot handle; files that hold them where TOML allows them must still read.
TEST(LayoutText, NonAsciiCharactersKeepTheirMeaning) {
    struct Case {
        const char* text;
        LayoutConfig want;
    };
    const Case cases[] = {
        {"left_pct = 55 # pää ﻘ\n", {55, 60}},
        {"\"pää\" = 1\nleft_pct = 55\n", {55, 60}},
        {"title = \"ä ö ﻘ\"\nmatches_pct = 70\n", {40, 70}},
        {"ä = 1\nleft_pct = 55\n", {40, 60}},  // not a bare key in TOML 1.0
        {"left_pct = 55ä\n", {40, 60}},        // junk after a value
        {"left_pct = 55\xc3\n", {40, 60}},     // not UTF-8
    };
    for (const Case& c : cases) EXPECT_EQ(parse_layout(c.text), c.want) << c.text;
}

}  // namespace
}  // namespace orvello
