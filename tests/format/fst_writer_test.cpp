// What the writer must guarantee beyond a correct round trip: the layout
// rules of the format, a minimal automaton, its errors, and the footer.
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <map>
#include <random>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "format/fst.hpp"
#include "format/write/fstwriter.hpp"
#include "tests/support/fstcheck.hpp"

namespace orvello {
namespace {

using Items = std::vector<std::pair<std::string, std::uint64_t>>;

// The order is part of the format: a one-transition node stores a byte's position here plus one,
// so 't' is 1 and 'a' is 5. The 63 characters use up the codes 1 to 63, leaving 0 for bytes not
// listed.
constexpr std::string_view kCommon = "te/oasripcnw.hlm-du012g=:bf3y5&_4v9678k%?xCDASFIBEjPTzRNM+LOqHG";

// Smallest number of whole bytes that holds v, with 0 taking none. For 255 it gives (8 + 7) / 8 =
// 1, for 256 it gives (9 + 7) / 8 = 2.
unsigned bytes_for(std::uint64_t v) { return v == 0 ? 0 : (64 - std::countl_zero(v) + 7) / 8; }

// A table-free CRC-32C, kept apart from the writer so that the footer is checked against a second
// computation. The term 0u - (c & 1) is all ones when the low bit is set and zero otherwise, which
// applies the polynomial without a branch.
std::uint32_t crc32c_bitwise(const std::uint8_t* data, std::size_t size) {
    std::uint32_t c = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < size; ++i) {
        c ^= data[i];
        for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0x82F63B78u & (0u - (c & 1)));
    }
    return ~c;
}

std::vector<std::uint8_t> build(const Items& items) {
    auto image = build_fst(items);
    EXPECT_TRUE(image.has_value()) << image.error().message;
    return image.value_or(std::vector<std::uint8_t>{});
}

// Walks every node reachable from the root and checks each layout rule the
// writer promises; reports the first broken rule with the node's address.
void check_layout(const std::vector<std::uint8_t>& image) {
    FaultGuard guard;
    auto opened = FstMap::open(Bytes(image.data(), image.size()));
    ASSERT_TRUE(opened.has_value());
    const FstMap& map = *opened;
    ASSERT_EQ(map.version, 3u);
    if (map.key_count() == 0) {
        // 16 bytes of header and 20 of footer with no node between them.
        ASSERT_EQ(image.size(), 36u);
        return;
    }
    ASSERT_EQ(map.root_offset, image.size() - 21) << "root must be the last node";

    using Content = std::tuple<bool, std::uint64_t, std::vector<std::tuple<int, std::uint64_t, std::uint64_t>>>;
    // Two nodes with equal finality, outputs, inputs and target addresses could be merged.
    // Comparing addresses is enough, because if equal children are already stored once, equal
    // subtrees have equal addresses.
    std::map<Content, std::uint64_t> seen_content;
    // A node's end is its lowest byte and its start its highest, so iterating this map visits the
    // nodes in ascending file order.
    std::map<std::uint64_t, std::uint64_t> extents;  // end -> start
    std::vector<std::uint64_t> todo = {map.root_offset};
    std::set<std::uint64_t> visited;
    while (!todo.empty()) {
        std::uint64_t a = todo.back();
        todo.pop_back();
        // Target 0 lies in the header and names no stored node. Skipping visited addresses matters
        // too: a shared suffix is reached from several parents, and a second visit would look like
        // a duplicate in seen_content.
        if (a == 0 || !visited.insert(a).second) continue;
        SCOPED_TRACE(testing::Message() << "node at " << a);
        FstNode n = map.node_at(a);
        extents[n.end] = n.start;
        bool is_root = a == map.root_offset;
        std::uint8_t state = image[a];

        Content content{n.is_final, n.final_output, {}};
        // A target width is at least one byte, even when no transition has a stored target. The
        // output width may be 0 when every output is 0.
        unsigned need_t = 1;
        unsigned need_o = n.is_final ? bytes_for(n.final_output) : 0;
        std::uint64_t min_output = n.is_final ? n.final_output : UINT64_MAX;
        for (std::uint32_t i = 0; i < n.ntrans; ++i) {
            FstTransition t = map.transition(n, i);
            if (t.target != 0) {
                ASSERT_LT(t.target, n.end) << "children are stored below their parents";
                // Targets are stored as the distance down from the node's lowest byte, so the
                // width follows from the farthest child. With end 1000, a child at 745 needs one
                // byte and a child at 744 needs two.
                need_t = std::max(need_t, bytes_for(n.end - t.target));
                todo.push_back(t.target);
            }
            need_o = std::max(need_o, bytes_for(t.output));
            min_output = std::min(min_output, t.output);
            if (i > 0) {
                ASSERT_LT(std::get<0>(std::get<2>(content).back()), t.input) << "inputs ascend";
            }
            std::get<2>(content).emplace_back(t.input, t.output, t.target);
        }
        if (!is_root) {
            // An output common to everything leaving a node belongs on the transitions leading
            // into it. The root has none, so it alone may keep a nonzero minimum.
            ASSERT_EQ(min_output, 0u) << "outputs are pushed towards the root";
        }
        auto [it, fresh] = seen_content.emplace(content, a);
        ASSERT_TRUE(fresh) << "same content as the node at " << it->second;

        switch (n.kind) {
            case NodeKind::OneNext:
            case NodeKind::One: {
                FstTransition t = map.transition(n, 0);
                auto pos = kCommon.find(static_cast<char>(t.input));
                std::uint8_t want = pos == std::string_view::npos ? 0 : static_cast<std::uint8_t>(pos + 1);
                ASSERT_EQ(state & 0x3f, want) << "common inputs are packed";
                if (n.kind == NodeKind::One) {
                    // A child that sits directly below its parent, with no output on the
                    // transition, needs neither a target nor an output field, so the shorter kind
                    // must have been chosen.
                    ASSERT_FALSE(t.output == 0 && t.target != 0 && t.target + 1 == n.end) << "OneNext applies";
                    ASSERT_EQ(n.trans_width, need_t);
                    ASSERT_EQ(n.output_width, need_o);
                }
                break;
            }
            case NodeKind::Many: {
                ASSERT_TRUE(n.is_final || n.ntrans != 1) << "single non-final transition in a Many node";
                // A map holding just the empty key with value 0 has a final root with no
                // transitions and no output. It is still stored as a node, because the root needs
                // an address.
                if (!is_root) {
                    ASSERT_FALSE(n.is_final && n.ntrans == 0 && n.final_output == 0) << "FinalLeaf applies";
                }
                ASSERT_EQ(n.has_index, n.ntrans > 32);
                if (n.ntrans >= 1 && n.ntrans <= 63) {
                    ASSERT_EQ(state & 0x3f, n.ntrans);
                } else {
                    ASSERT_EQ(state & 0x3f, 0);
                    // A count of 0 or above 63 goes into the byte below the state. 256 does not
                    // fit there and is written as 1, which is unambiguous because a real count of
                    // 1 sits in the state byte.
                    ASSERT_EQ(image[a - 1], n.ntrans == 256 ? 1 : n.ntrans);
                }
                if (n.has_index) {
                    std::uint64_t widths = a - ((state & 0x3f) ? 1 : 2);
                    // The index maps an input byte to its transition number, with 255 for inputs
                    // that have none. Only a node with all 256 transitions has a number 255, and
                    // there no input is absent.
                    std::vector<std::uint8_t> want(256, 255);
                    for (std::uint32_t i = 0; i < n.ntrans; ++i) want[map.transition(n, i).input] = i;
                    ASSERT_TRUE(std::equal(want.begin(), want.end(), image.begin() + (widths - 256)));
                }
                ASSERT_EQ(n.trans_width, need_t);
                ASSERT_EQ(n.output_width, need_o);
                break;
            }
            case NodeKind::FinalLeaf: break;
        }
    }
    // Nodes tile the node area exactly: nothing unreachable, nothing overlapping.
    std::uint64_t expect_end = 16;
    for (auto [end, start] : extents) {
        ASSERT_EQ(end, expect_end) << "gap or overlap in the node area";
        expect_end = start + 1;
    }
    ASSERT_EQ(expect_end, image.size() - 20);
}

// Counts b upwards as an int, so the items come out in the unsigned byte order the writer demands.
// The shift makes nonzero values three or four bytes wide, such as 1048576 for b = 1.
Items fan(const std::string& stem, int from, int count) {
    Items items;
    for (int b = from; b < from + count; ++b)
        items.emplace_back(stem + static_cast<char>(b), static_cast<std::uint64_t>(b) << 20);
    return items;
}

TEST(FstWriter, ImagesFollowTheLayoutRules) {
    // These lists go to the writer as they stand, so each has to be written in ascending byte
    // order without duplicates.
    std::vector<std::pair<const char*, Items>> cases = {
        {"single key", {{"talo", 5}}},
        {"empty key only", {{"", 0}}},
        {"empty key with value", {{"", 77}}},
        {"chain that packs", {{"tietokone", 1}, {"tietokoneet", 2}, {"tietokoneita", 3}}},
        {"inputs outside the table", {{"\x01\x02\xfe", 1}, {"\x01\x02\xff", 0}, {"\xe4\xf6", UINT64_MAX}}},
        {"shared suffixes, different values", {{"kissalla", 10}, {"koiralla", 20}, {"talolla", 30}, {"talossa", 31}}},
        {"33 transitions", fan("x", 40, 33)},
        {"32 transitions", fan("x", 40, 32)},
        {"64 transitions", fan("", 64, 64)},
        {"256 transitions", fan("", 0, 256)},
        {"256 transitions below", fan("ab", 0, 256)},
    };
    std::mt19937_64 rng(5);
    const std::vector<std::string> parts = {"talo", "ssa", "lla", "t", "a", "ä", "n", "isto", "ko", " ", "-", "\x01"};
    for (int round = 0; round < 20; ++round) {
        // The map sorts the random keys and drops repeats before they reach the writer.
        std::map<std::string, std::uint64_t> model;
        for (int i = 0; i < 400; ++i) {
            std::string key;
            for (std::size_t p = rng() % 5; p > 0; --p) key += parts[rng() % parts.size()];
            model[key] = rng() % 3 == 0 ? rng() : rng() % 50;
        }
        cases.emplace_back("random", Items(model.begin(), model.end()));
    }
    for (const auto& [name, items] : cases) {
        SCOPED_TRACE(name);
        check_layout(build(items));
    }
}

TEST(FstWriter, SharesSuffixesAcrossValues) {
    // Every key ends in the same long tail, with a different value each: with
    // the outputs near the root the tail is stored once.
    const std::string tail = "ssakaankohankinkaan";
    Items items;
    // Padding to three digits keeps numeric order equal to byte order; unpadded, "10" would sort
    // before "2" and be refused.
    for (int i = 0; i < 200; ++i)
        items.emplace_back(fmt::format("{:03}", i) + tail, static_cast<std::uint64_t>(i) * 1000);
    auto image = build(items);
    check_layout(image);
    // The keys alone total 200 * 22 = 4400 bytes, so this bound can hold only if the tail is
    // shared.
    EXPECT_LT(image.size(), 1200u);
}

TEST(FstWriter, RejectsKeysOutOfOrder) {
    struct Case {
        Items items;
        std::string error;
    };
    // Messages quote both keys, escaping quotes, backslashes and bytes outside printable ASCII.
    // The pair of empty keys checks that an empty previous key is not mistaken for having no
    // previous key.
    const Case cases[] = {
        {{{"b", 1}, {"a", 2}}, "key out of order: \"a\" after \"b\""},
        {{{"a", 1}, {"a", 2}}, "duplicate key: \"a\""},
        {{{"", 1}, {"", 2}}, "duplicate key: \"\""},
        {{{"ab", 1}, {"a", 2}}, "key out of order: \"a\" after \"ab\""},
        // Bytes compare unsigned: a multi-byte character sorts after ASCII.
        {{{"\xc3\xa4", 1}, {"z", 2}}, "key out of order: \"z\" after \"\\xc3\\xa4\""},
        {{{"a\"\\\t", 1}, {"a", 2}}, "key out of order: \"a\" after \"a\\\"\\\\\\x09\""},
    };
    for (const auto& c : cases) {
        auto image = build_fst(c.items);
        ASSERT_FALSE(image.has_value()) << c.error;
        EXPECT_EQ(image.error().message, c.error);
    }
    EXPECT_TRUE(build_fst({{"a", 1}, {"\xc3\xa4", 2}, {"\xff", 3}}).has_value());

    // A rejected key leaves the writer as it was.
    FstWriter writer;
    ASSERT_TRUE(writer.add("b", 1).has_value());
    ASSERT_FALSE(writer.add("a", 2).has_value());
    // "c" is accepted because the last key is still "b"; the refused "a" must show up neither in
    // the count nor in a lookup.
    ASSERT_TRUE(writer.add("c", 3).has_value());
    auto image = writer.finish();
    auto map = FstMap::open(Bytes(image.data(), image.size()));
    ASSERT_TRUE(map.has_value());
    EXPECT_EQ(map->key_count(), 2u);
    EXPECT_EQ(map->get("b"), 1u);
    EXPECT_EQ(map->get("a"), std::nullopt);
    EXPECT_EQ(map->get("c"), 3u);

    // Spent after finish: more keys are refused rather than corrupting it.
    auto late = writer.add("d", 4);
    ASSERT_FALSE(late.has_value());
    EXPECT_EQ(late.error().message, "the FST writer has already finished its image");
}

TEST(FstWriter, FooterAndChecksum) {
    // The published check value for CRC-32C proves the helper itself before the footer is compared
    // with it.
    ASSERT_EQ(crc32c_bitwise(reinterpret_cast<const std::uint8_t*>("123456789"), 9), 0xE3069283u);
    for (const Items& items : {Items{}, Items{{"talo", 3}, {"talot", 4}}}) {
        auto image = build(items);
        ASSERT_GE(image.size(), 36u);
        auto map = FstMap::open(Bytes(image.data(), image.size()));
        ASSERT_TRUE(map.has_value());
        EXPECT_EQ(map->type, 0u);
        EXPECT_EQ(map->key_count(), items.size());
        // The checksum fills the last four bytes and covers everything before them.
        EXPECT_EQ(map->checksum, crc32c_bitwise(image.data(), image.size() - 4));
    }
    auto empty = build({});
    // Of the 36 bytes, the 32 before the checksum are fixed for an empty map: the version 3 in the
    // first byte and zeros after it.
    const std::vector<std::uint8_t> head(empty.begin(), empty.begin() + 32);
    std::vector<std::uint8_t> want(32, 0);
    want[0] = 3;
    EXPECT_EQ(head, want);
}

// Each build uses its own writer, so the bytes may depend on nothing but the items.
TEST(FstWriter, IdenticalInputGivesIdenticalImages) {
    Items items = fan("k", 20, 100);
    EXPECT_EQ(build(items), build(items));
}

}  // namespace
}  // namespace orvello
