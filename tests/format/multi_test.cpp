/*
 * Checks a table of id lists at three levels: the file as a whole, single entries, and values that
 * name either one id or an entry. Decoding checks the header and that the offsets fit, then
 * borrows both offsets and body from the file, so the file must outlive the table. An entry is
 * checked when multi_entry fetches it. On the writing side multi_value collects entries in a
 * vector, which encode_multi_table then turns into a file that value_ids can resolve against.
 */
#include <gtest/gtest.h>

#include <span>
#include <string>
#include <vector>

#include "format/multi.hpp"
#include "format/write/multiwriter.hpp"

namespace orvello {
namespace {

std::vector<std::uint8_t> bytes_of(std::string_view s) { return {s.begin(), s.end()}; }

std::string u32(std::uint32_t v) {
    std::string s;
    for (int i = 0; i < 4; ++i) s += static_cast<char>(v >> (8 * i));
    return s;
}

// Nine bytes: magic (4), version (1) and count (4), so the offsets start at byte 9. In the cases
// below substr(5) keeps just the count.
std::string header(std::uint32_t count) { return "ORVM\x02" + u32(count); }

TEST(MultiTable, DecodeFailures) {
    struct Case {
        std::string name;
        std::string file;
        std::string message;
    };
    // The huge count guards the size calculation. In 32 bits, 9 + 4 * 0xFFFFFFFF wraps to 5, which
    // would seem to fit the ten bytes of that file.
    const std::vector<Case> cases = {
        {"empty", "", "truncated multi header"},
        {"eight bytes", header(0).substr(0, 8), "truncated multi header"},
        {"bad magic", "ORVN\x02" + header(0).substr(5), "bad multi magic"},
        {"version 1", "ORVM\x01" + header(0).substr(5), "unsupported multi version 1"},
        {"version 0", std::string("ORVM\0", 5) + header(0).substr(5), "unsupported multi version 0"},
        {"one entry, no offset", header(1), "truncated multi offsets"},
        {"two entries, one offset", header(2) + u32(0), "truncated multi offsets"},
        {"huge count", header(0xFFFFFFFFu) + std::string("\x00", 1), "truncated multi offsets"},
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
    EXPECT_EQ(empty->count, 0u);
    EXPECT_TRUE(empty->body.empty());

    // Three offsets of four bytes put the body at 9 + 12 = 21. Entry 0 is a count of 2 with two
    // ids, 9 bytes, so entry 1 lies at 9; it is a lone zero count, which puts entry 2 at 10. The
    // bytes after the last entry are tolerated and stay part of the body.
    const auto file = bytes_of(header(3) + u32(0) + u32(9) + u32(10) +
                               std::string("\x02\x01\x00\x00\x00\x05\x00\x00\x00"
                                           "\x00"
                                           "\x01\x07\x00\x00\x80"
                                           "junk",
                                           19));
    auto table = decode_multi_table(file);
    ASSERT_TRUE(table) << table.error().message;
    EXPECT_EQ(table->count, 3u);
    EXPECT_EQ(table->offsets.data(), file.data() + 9);
    EXPECT_EQ(table->body.data(), file.data() + 21);
    EXPECT_EQ(table->body.size(), file.size() - 21);

    EXPECT_EQ(multi_entry(*table, 0), (MultiEntry{1, 5}));
    EXPECT_EQ(multi_entry(*table, 1), MultiEntry{});
    EXPECT_EQ(multi_entry(*table, 2), MultiEntry{0x80000007u});
    auto past = multi_entry(*table, 3);
    ASSERT_FALSE(past);
    EXPECT_EQ(past.error().message, "multi index 3 out of range");
}

// The offsets are read in place unchecked at load, so every damage to them
// or to the body is found when its entry is fetched.
TEST(MultiTable, DamagedEntriesFailWhenFetched) {
    // The body has 7 bytes. Entry 0 claims two ids, 8 bytes, where 6 follow its count. Entry 1
    // starts at 7, the very end, so it has no count byte, and entry 2 starts far beyond. Entry 3
    // starts at 5, reads a count of 2 and finds one byte left.
    const auto file =
        bytes_of(header(4) + u32(0) + u32(7) + u32(100) + u32(5) + std::string("\x02\x01\x00\x00\x00\x02\x00", 7));
    auto table = decode_multi_table(file);
    ASSERT_TRUE(table) << table.error().message;
    struct Case {
        std::uint32_t index;
        std::string message;
    };
    for (const Case& c : {Case{0, "truncated multi ids"}, Case{1, "truncated multi entry"},
                          Case{2, "truncated multi entry"}, Case{3, "truncated multi ids"}}) {
        auto r = multi_entry(*table, c.index);
        ASSERT_FALSE(r) << c.index;
        EXPECT_EQ(r.error().message, c.message) << c.index;
    }
    // A table not made by the decoder, whose offsets are shorter than its count.
    const MultiTable short_offsets{2, table->offsets.first(4), table->body};
    EXPECT_EQ(multi_entry(short_offsets, 1).error().message, "truncated multi entry");
}

TEST(MultiWriter, RoundTripsAndRefusesOverlongEntries) {
    std::vector<MultiEntry> entries = {{0, 1}, {}, MultiEntry(255, 0xDEADBEEFu), {242108}};
    auto file = encode_multi_table(entries);
    ASSERT_TRUE(file) << file.error().message;
    EXPECT_EQ(file->size(), 9 + 4 * 4 + (1 + 8) + 1 + (1 + 4 * 255) + (1 + 4));
    auto table = decode_multi_table(*file);
    ASSERT_TRUE(table) << table.error().message;
    ASSERT_EQ(table->count, entries.size());
    for (std::uint32_t i = 0; i < entries.size(); ++i) EXPECT_EQ(multi_entry(*table, i), entries[i]);

    auto empty = encode_multi_table({});
    ASSERT_TRUE(empty);
    EXPECT_EQ(*empty, bytes_of(header(0)));

    auto too_long = encode_multi_table({{1}, MultiEntry(256, 1)});
    ASSERT_FALSE(too_long);
    EXPECT_NE(too_long.error().message.find("255"), std::string::npos);
}

// A value names one id itself, or several through an entry; the writer's
// values read back as the ids it was given, and a value that names anything
// past the base words is damaged as a whole, whatever else it names.
TEST(MultiValue, WrittenValuesReadBackAndDamagedOnesFailWhole) {
    std::vector<MultiEntry> entries;
    const MultiEntry many(300, 2);
    struct Written {
        MultiEntry ids;
        std::uint32_t value;
        MultiEntry read;
    };
    const Written written[] = {
        {{3}, 3, {3}},
        {{1, 2}, multi_value_flag | 0, {1, 2}},
        {{}, multi_value_flag | 1, {}},
        {many, multi_value_flag | 2, MultiEntry(max_multi_ids, 2)},  // capped
        {{0, 9}, multi_value_flag | 3, {}},                          // 9 is past the base words
    };
    // The order matters: a list of any length but one is appended to entries, and its value
    // carries the index it got there. {3} is its own value and adds nothing, so {1, 2} becomes
    // entry 0 and the empty list entry 1.
    for (const Written& w : written) EXPECT_EQ(multi_value(entries, w.ids), w.value) << w.value;
    const auto file = encode_multi_table(entries);
    ASSERT_TRUE(file) << file.error().message;
    const MultiTable table = *decode_multi_table(*file);
    const std::uint32_t base_count = 5;
    // The fifth list is left out because reading it must fail, as checked below. The added bits
    // lie above bit 31, so value_ids has to look at the low 32 bits alone.
    for (const Written& w : std::span(written).first(4))
        EXPECT_EQ(value_ids(table, w.value | 0xABCD'0000'0000ull, base_count), w.read) << w.value;

    struct Damaged {
        std::uint64_t value;
        std::string message;
    };
    // With 5 base words the ids 0 to 4 are valid. Entry 3 holds 0 and 9, and the good 0 does not
    // save it. Four entries were written, so index 4 is the first one missing.
    const Damaged damaged[] = {
        {5, "base id 5 out of range"},
        {multi_value_flag | 3, "multi base id 9 out of range"},
        {multi_value_flag | 4, "multi index 4 out of range"},
    };
    for (const Damaged& d : damaged) {
        auto r = value_ids(table, d.value, base_count);
        ASSERT_FALSE(r) << d.value;
        EXPECT_EQ(r.error().message, d.message) << d.value;
    }
}

}  // namespace
}  // namespace orvello
