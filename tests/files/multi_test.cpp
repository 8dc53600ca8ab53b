/*
 * Checks a table of id lists in both directions. A file is nine bytes of header, then per entry a
 * count byte and that many 32-bit ids, low byte first. decode_multi_table finds where each entry
 * starts and borrows the bytes after the header; multi_entry then reads one list through those
 * offsets. The buffer therefore has to outlive the table.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "format/multi.hpp"
#include "format/write/multiwriter.hpp"

namespace orvello {
namespace {

std::vector<std::uint8_t> bytes_of(std::string_view s) { return {s.begin(), s.end()}; }

std::string header(std::uint32_t count) {
    std::string s = "ORVM\x01";
    for (int i = 0; i < 4; ++i) s += static_cast<char>(count >> (8 * i));
    return s;
}

TEST(MultiTable, DecodeFailures) {
    struct Case {
        std::string name;
        std::string file;
        std::string message;
    };
    // substr(5) keeps just the four count bytes, so a case can put its own magic or version in
    // front. In the ids-cut case the count byte 2 asks for eight bytes and four follow.
    const std::vector<Case> cases = {
        {"empty", "", "truncated multi header"},
        {"eight bytes", header(0).substr(0, 8), "truncated multi header"},
        {"bad magic", "ORVN\x01" + header(0).substr(5), "bad multi magic"},
        {"version 2", "ORVM\x02" + header(0).substr(5), "unsupported multi version 2"},
        {"version 0", std::string("ORVM\0", 5) + header(0).substr(5), "unsupported multi version 0"},
        {"one entry, no body", header(1), "truncated multi entry header"},
        {"ids cut", header(1) + std::string("\x02\x01\x00\x00\x00", 5), "truncated multi entry body"},
        {"second entry missing", header(2) + std::string("\x01\x01\x00\x00\x00", 5), "truncated multi entry header"},
        // A count far beyond what the body can hold fails instead of allocating for it.
        {"huge count", header(0xFFFFFFFFu) + std::string("\x00", 1), "truncated multi entry header"},
    };
    for (const Case& c : cases) {
        auto r = decode_multi_table(as_bytes(c.file));
        ASSERT_FALSE(r) << c.name;
        EXPECT_EQ(r.error().message, c.message) << c.name;
    }
}

TEST(MultiTable, DecodesOffsetsAndBorrowsTheBody) {
    auto empty = decode_multi_table(as_bytes(header(0)));
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->offsets.empty());
    EXPECT_TRUE(empty->body.empty());

    // 19 bytes: 9 for ids 1 and 5, 1 for an empty list, 5 for 0x80000007 and 4 of junk. Offsets
    // count from the body's start, hence 0, 9 and 10, and the junk stays in the body without
    // belonging to an entry.
    const auto file = bytes_of(header(3) + std::string("\x02\x01\x00\x00\x00\x05\x00\x00\x00" "\x00" "\x01\x07\x00\x00\x80" "junk", 19));
    auto table = decode_multi_table(file);
    ASSERT_TRUE(table) << table.error().message;
    EXPECT_EQ(table->offsets, (std::vector<std::uint32_t>{0, 9, 10}));
    EXPECT_EQ(table->body.data(), file.data() + 9);
    EXPECT_EQ(table->body.size(), file.size() - 9);

    EXPECT_EQ(multi_entry(*table, 0), (MultiEntry{1, 5}));
    EXPECT_EQ(multi_entry(*table, 1), MultiEntry{});
    EXPECT_EQ(multi_entry(*table, 2), MultiEntry{0x80000007u});
    auto past = multi_entry(*table, 3);
    ASSERT_FALSE(past);
    EXPECT_EQ(past.error().message, "multi index 3 out of range");
}

TEST(MultiTable, EntryFailuresOnAHandMadeTable) {
    // multi_entry guards itself even against a table it did not get from the decoder.
    const auto body = bytes_of(std::string("\x02\x01\x00\x00\x00\x02\x00", 7));
    // Entry 0 promises two ids, eight bytes, with six left. Offset 7 is exactly the end of the
    // body and 100 lies beyond it, so neither has a count byte to read.
    MultiTable table{{0, 7, 100}, body};
    auto cut = multi_entry(table, 0);
    ASSERT_FALSE(cut);
    EXPECT_EQ(cut.error().message, "truncated multi ids");
    for (std::uint32_t i : {1u, 2u}) {
        auto r = multi_entry(table, i);
        ASSERT_FALSE(r);
        EXPECT_EQ(r.error().message, "truncated multi entry");
    }
}

TEST(MultiWriter, RoundTripsAndRefusesOverlongEntries) {
    std::vector<MultiEntry> entries = {{0, 1}, {}, MultiEntry(255, 0xDEADBEEFu), {242108}};
    auto file = encode_multi_table(entries);
    ASSERT_TRUE(file) << file.error().message;
    EXPECT_EQ(file->size(), 9 + (1 + 8) + 1 + (1 + 4 * 255) + (1 + 4));
    auto table = decode_multi_table(*file);
    ASSERT_TRUE(table) << table.error().message;
    ASSERT_EQ(table->offsets.size(), entries.size());
    for (std::uint32_t i = 0; i < entries.size(); ++i) EXPECT_EQ(multi_entry(*table, i), entries[i]);

    auto empty = encode_multi_table({});
    ASSERT_TRUE(empty);
    EXPECT_EQ(*empty, bytes_of(header(0)));

    // 256 does not fit the count byte, and one such entry makes the whole table fail although the
    // entry before it is short enough. The message has to name the limit.
    auto too_long = encode_multi_table({{1}, MultiEntry(256, 1)});
    ASSERT_FALSE(too_long);
    EXPECT_NE(too_long.error().message.find("255"), std::string::npos);
}

}  // namespace
}  // namespace orvello
