#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "embedded/fixtures.hpp"

namespace orvello {
namespace {

std::vector<std::uint8_t> read_file(const std::string& name) {
    std::ifstream in(std::string(ORVELLO_EMBED_FIXTURE_DIR) + "/" + name, std::ios::binary);
    EXPECT_TRUE(in) << name;
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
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
