/*
 * Round trips through gunzip: a helper compresses text with zlib, and the tests expect the same
 * bytes back or, for damaged input, an error.
 */
#include <gtest/gtest.h>
#include <zlib.h>

#include "databuild/dictzip.hpp"

namespace orvello {
namespace {

// Adding 16 to the window bits makes zlib write a gzip header and trailer. The buffer is sized
// from deflateBound so that a single Z_FINISH call can complete.
std::string gzip(std::string_view plain) {
    z_stream s{};
    EXPECT_EQ(deflateInit2(&s, 9, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY), Z_OK);
    std::string out(deflateBound(&s, plain.size()) + 32, '\0');
    s.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(plain.data()));
    s.avail_in = static_cast<uInt>(plain.size());
    s.next_out = reinterpret_cast<Bytef*>(out.data());
    s.avail_out = static_cast<uInt>(out.size());
    EXPECT_EQ(deflate(&s, Z_FINISH), Z_STREAM_END);
    out.resize(s.total_out);
    deflateEnd(&s);
    return out;
}

TEST(Gunzip, DecompressesMembersAndJoinsThem) {
    // 600,000 bytes of repetitive text, far larger than its compressed form.
    std::string big;
    for (int i = 0; i < 20000; ++i) big += "talo /tˈalo/ <n>\nhouse, home\n";
    auto one = gunzip(gzip(big));
    ASSERT_TRUE(one) << one.error().message;
    EXPECT_EQ(*one, big);
    auto two = gunzip(gzip("first\n") + gzip("second\n"));
    ASSERT_TRUE(two);
    EXPECT_EQ(*two, "first\nsecond\n");
}

TEST(Gunzip, RejectsTruncatedAndForeignData) {
    std::string z = gzip("some text that compresses\n");
    EXPECT_FALSE(gunzip(std::string_view(z).substr(0, z.size() / 2)));
    EXPECT_FALSE(gunzip("plain text, not gzip"));
    // The trailer is four CRC bytes, then four length bytes, so this hits the CRC.
    z[z.size() - 6] ^= 0x55;  // the CRC no longer matches
    EXPECT_FALSE(gunzip(z));
}

}  // namespace
}  // namespace orvello
