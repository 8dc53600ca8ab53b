/*
 * Compares the byte arrays built into the program with the fixture files, read from disk at run
 * time, so a lost, added or altered byte fails the test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "embedded/fixtures.hpp"
#include "tests/support/files.hpp"

namespace orvello {
namespace {

std::vector<std::uint8_t> read_file(const std::string& name) {
    auto bytes = read_whole_file<std::vector<std::uint8_t>>(std::string(ORVELLO_EMBED_FIXTURE_DIR) + "/" + name);
    // EXPECT reports an unreadable file without stopping, and the empty result lets the loop go on
    // to the other files.
    EXPECT_TRUE(bytes) << name;
    return bytes.value_or(std::vector<std::uint8_t>{});
}

TEST(Embed, BytesAreExactlyTheFiles) {
    struct Case {
        const char* file;
        std::span<const std::uint8_t> embedded;
    };
    const Case cases[] = {
        {"allbytes.bin", embedded::all_bytes()},
        {"odd.bin", embedded::odd()},
        {"empty.bin", embedded::empty()},
    };
    for (const Case& c : cases) {
        const auto expected = read_file(c.file);
        EXPECT_EQ(std::vector<std::uint8_t>(c.embedded.begin(), c.embedded.end()), expected) << c.file;
    }
    EXPECT_EQ(embedded::all_bytes().size(), 3 * 256 + 4u);
    EXPECT_TRUE(embedded::empty().empty());
}

}  // namespace
}  // namespace orvello
