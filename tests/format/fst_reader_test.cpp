// The reader on hand-built images: the layouts the writer never produces
// (versions 1 and 2, unpacked inputs, N in its own byte, FinalLeaf through a
// delta of 0), open's validation, and faults on malformed nodes.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "format/fst.hpp"
#include "format/write/fstwriter.hpp"
#include "tests/support/fstcheck.hpp"

namespace orvello {
namespace {

using Items = std::vector<std::pair<std::string, std::uint64_t>>;

Items drain(FstStream stream, std::size_t limit = SIZE_MAX) {
    Items out;
    while (out.size() < limit) {
        auto item = stream.next();
        if (!item) break;
        out.emplace_back(std::string(item->key), item->value);
    }
    return out;
}

void put(std::vector<std::uint8_t>& out, std::uint64_t v, unsigned width) {
    for (unsigned i = 0; i < width; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

// Assembles images node by node, straight from the byte layouts, with the
// choices the writer never makes left to the test.
struct Image {
    std::vector<std::uint8_t> bytes;
    std::uint64_t version;

    // `pad` filler bytes after the header move every node away from the
    // image's start, where lookups read nodes with wide unchecked loads.
    explicit Image(std::uint64_t v, std::size_t pad = 0) : version(v) {
        put(bytes, v, 8);
        put(bytes, 0, 8);
        bytes.resize(bytes.size() + pad, 0x5a);
    }

    struct Arc {
        std::uint8_t input;
        std::uint64_t output;
        std::uint64_t target;  // 0: FinalLeaf, stored as delta 0
    };

    std::uint64_t delta(std::uint64_t end, std::uint64_t target) const { return target == 0 ? 0 : end - target; }

    // A Many node; `own_n` stores N in its own byte even when it would fit
    // the state byte. Arcs in ascending input order.
    std::uint64_t many(const std::vector<Arc>& arcs, bool final, std::uint64_t final_output, unsigned tw, unsigned ow,
                       bool own_n = false) {
        std::uint64_t end = bytes.size();
        std::size_t n = arcs.size();
        if (final) put(bytes, final_output, ow);
        for (std::size_t k = n; k-- > 0;) put(bytes, arcs[k].output, ow);
        for (std::size_t k = n; k-- > 0;) put(bytes, delta(end, arcs[k].target), tw);
        for (std::size_t k = n; k-- > 0;) bytes.push_back(arcs[k].input);
        if (version >= 2 && n > 32) {
            std::vector<std::uint8_t> index(256, 255);
            for (std::size_t k = 0; k < n; ++k) index[arcs[k].input] = static_cast<std::uint8_t>(k);
            bytes.insert(bytes.end(), index.begin(), index.end());
        }
        bytes.push_back(static_cast<std::uint8_t>(tw << 4 | ow));
        std::uint8_t state = final ? 0x40 : 0;
        if (own_n || n == 0 || n > 63) {
            bytes.push_back(n == 256 ? 1 : static_cast<std::uint8_t>(n));
        } else {
            state |= static_cast<std::uint8_t>(n);
        }
        bytes.push_back(state);
        return bytes.size() - 1;
    }

    // A One node; `packed` is the common-input index, 0 for an own byte.
    std::uint64_t one(Arc arc, unsigned tw, unsigned ow, std::uint8_t packed = 0) {
        std::uint64_t end = bytes.size();
        put(bytes, arc.output, ow);
        put(bytes, delta(end, arc.target), tw);
        bytes.push_back(static_cast<std::uint8_t>(tw << 4 | ow));
        if (packed == 0) bytes.push_back(arc.input);
        bytes.push_back(static_cast<std::uint8_t>(0x80 | packed));
        return bytes.size() - 1;
    }

    std::uint64_t one_next(std::uint8_t input, std::uint8_t packed = 0) {
        if (packed == 0) bytes.push_back(input);
        bytes.push_back(static_cast<std::uint8_t>(0xC0 | packed));
        return bytes.size() - 1;
    }

    std::vector<std::uint8_t> finish(std::uint64_t root, std::uint64_t key_count) {
        put(bytes, key_count, 8);
        put(bytes, root, 8);
        if (version == 3) put(bytes, 0xDEADBEEF, 4);
        return bytes;
    }
};

// The map borrows `image`, which must outlive it.
FstMap open_ok(const std::vector<std::uint8_t>& image) {
    auto map = FstMap::open(Bytes(image.data(), image.size()));
    EXPECT_TRUE(map.has_value());
    return map.value_or(FstMap{});
}

void expect_contents(const FstMap& map, const Items& want) {
    EXPECT_EQ(drain(map.stream_all()), want);
    for (const auto& [key, value] : want) EXPECT_EQ(map.get(key), value) << key;
}

TEST(FstReader, OpenValidatesHeaderAndFooterOnly) {
    auto sized = [](std::uint64_t version, std::size_t size, std::uint64_t root) {
        std::vector<std::uint8_t> image;
        put(image, version, 8);
        image.resize(size, 0);
        std::size_t footer_end = version == 3 ? size - 4 : size;
        for (unsigned i = 0; i < 8; ++i) image[footer_end - 8 + i] = static_cast<std::uint8_t>(root >> (8 * i));
        return image;
    };
    struct Case {
        const char* name;
        std::vector<std::uint8_t> image;
        bool opens;
    };
    const Case cases[] = {
        {"35 bytes", sized(3, 35, 17), false},
        {"version 0", sized(0, 40, 17), false},
        {"version 4", sized(4, 40, 17), false},
        {"version 3, root 0, 37 bytes", sized(3, 37, 0), false},
        {"version 1, root 0, 36 bytes", sized(1, 36, 0), false},
        {"version 3, root 0, 36 bytes: the empty map", sized(3, 36, 0), true},
        {"version 1", sized(1, 40, 17), true},
        {"version 2", sized(2, 40, 17), true},
    };
    for (const auto& c : cases) {
        auto map = FstMap::open(Bytes(c.image.data(), c.image.size()));
        EXPECT_EQ(map.has_value(), c.opens) << c.name;
        if (!map) {
            EXPECT_EQ(map.error().message, "FST error") << c.name;
            EXPECT_EQ(map.error().cause, nullptr) << c.name;
        }
    }
}

TEST(FstReader, FooterFieldsPerVersion) {
    Image v3(3);
    std::uint64_t root = v3.many({{'a', 4, 0}}, false, 0, 1, 1);
    auto image = v3.finish(root, 1);
    image[8] = 7;  // the type is kept, not interpreted
    FstMap map = open_ok(image);
    EXPECT_EQ(map.type, 7u);
    EXPECT_EQ(map.root_offset, root);
    EXPECT_EQ(map.key_count(), 1u);
    EXPECT_EQ(map.checksum, 0xDEADBEEFu);
    expect_contents(map, {{"a", 4}});

    Image v1(1);
    root = v1.many({{'a', 4, 0}}, false, 0, 1, 1);
    auto old_image = v1.finish(root, 1);
    FstMap old = open_ok(old_image);
    EXPECT_EQ(old.checksum, std::nullopt);
    EXPECT_EQ(old.root_offset, root);
}

TEST(FstReader, EmptyMapHasNoKeys) {
    auto image = build_fst({});
    ASSERT_TRUE(image.has_value());
    ASSERT_EQ(image->size(), 36u);
    FstMap map = open_ok(*image);
    EXPECT_EQ(map.key_count(), 0u);
    EXPECT_EQ(map.get(""), std::nullopt);
    EXPECT_EQ(map.get("a"), std::nullopt);
    EXPECT_TRUE(drain(map.stream_all()).empty());
    EXPECT_TRUE(drain(map.stream_prefix("a")).empty());
}

TEST(FstReader, VersionOneImageByteForByte) {
    // "ab" -> 5, "ac" -> 7, "b" -> 3, written out by hand.
    const std::vector<std::uint8_t> image = {
        1, 0, 0, 0, 0, 0, 0, 0,  // version 1
        0, 0, 0, 0, 0, 0, 0, 0,  // type
        // node after "a" (address 23): outputs 7 5, deltas 0 0, inputs c b
        7, 5, 0, 0, 'c', 'b', 0x11, 0x02,
        // root (address 31): outputs 3 0, deltas 0 1, inputs b a
        3, 0, 0, 1, 'b', 'a', 0x11, 0x02, 3, 0, 0, 0, 0, 0, 0, 0,  // key count
        31, 0, 0, 0, 0, 0, 0, 0,                                   // root
    };
    FstMap map = open_ok(image);
    expect_contents(map, {{"ab", 5}, {"ac", 7}, {"b", 3}});
    EXPECT_EQ(map.get("a"), std::nullopt);
    EXPECT_EQ(map.get(""), std::nullopt);
    EXPECT_EQ(map.get("abc"), std::nullopt);
    EXPECT_EQ(drain(map.stream_prefix("a")), (Items{{"ab", 5}, {"ac", 7}}));
    EXPECT_EQ(drain(map.stream_prefix("c")), Items{});
    EXPECT_EQ(drain(map.stream_prefix("abc")), Items{});

    FstNode root = map.node_at(31);
    EXPECT_EQ(root.kind, NodeKind::Many);
    EXPECT_EQ(root.ntrans, 2u);
    EXPECT_EQ(root.end, 24u);
    FstTransition t = map.transition(root, 0);
    EXPECT_EQ(t.input, 'a');
    EXPECT_EQ(t.target, 23u);
    EXPECT_EQ(map.transition(root, 1).target, 0u);  // delta 0: FinalLeaf
}

TEST(FstReader, UnpackedInputsAndFinalLeafThroughDeltaZero) {
    // 'x' and '~' are outside the common-input table; 't' is in it but is
    // stored in its own byte here, which the reader must accept too.
    for (auto [version, pad] : {std::pair<std::uint64_t, std::size_t>{1, 0}, {2, 0}, {3, 0}, {1, 64}, {3, 64}}) {
        Image img(version, pad);
        img.one({'~', 9, 0}, 1, 1);                               // "~" to FinalLeaf, output 9
        std::uint64_t next = img.one_next('t');                   // 't' to the node just below
        std::uint64_t packed = img.one({'s', 0, next}, 1, 0, 6);  // 's' packed (index 6)
        std::uint64_t lone = img.one({'x', 300, 0}, 1, 2);        // output of two bytes
        std::uint64_t root = img.many({{'a', 1, packed}, {'b', 2, lone}, {'c', 70000, 0}}, true, 11, 2, 3, true);
        auto map_image = img.finish(root, 4);
        FstMap map = open_ok(map_image);
        SCOPED_TRACE(testing::Message() << "version " << version << ", pad " << pad);
        EXPECT_EQ(map.node_at(next).kind, NodeKind::OneNext);
        EXPECT_EQ(map.node_at(next).end, next - 1);
        EXPECT_EQ(map.node_at(root).ntrans, 3u);
        expect_contents(map, {{"", 11}, {"ast~", 10}, {"bx", 302}, {"c", 70000}});
        EXPECT_EQ(drain(map.stream_prefix("as")), (Items{{"ast~", 10}}));
        EXPECT_EQ(map.get("ast"), std::nullopt);
        EXPECT_EQ(map.get("b"), std::nullopt);
    }
}

TEST(FstReader, WideNodesWithAndWithoutIndex) {
    // 40 transitions: version 1 scans the inputs, versions 2 and 3 go through
    // the 256-byte index (255 where a byte has no transition).
    for (auto [version, pad] : {std::pair<std::uint64_t, std::size_t>{1, 0}, {2, 0}, {3, 0}, {1, 64}, {3, 64}}) {
        Image img(version, pad);
        std::vector<Image::Arc> arcs;
        Items want;
        for (int i = 0; i < 40; ++i) {
            auto b = static_cast<std::uint8_t>(60 + 3 * i);
            arcs.push_back({b, static_cast<std::uint64_t>(i), 0});
            want.emplace_back(std::string(1, static_cast<char>(b)), i);
        }
        std::uint64_t root = img.many(arcs, false, 0, 1, 1);
        auto map_image = img.finish(root, 40);
        FstMap map = open_ok(map_image);
        SCOPED_TRACE(testing::Message() << "version " << version << ", pad " << pad);
        EXPECT_EQ(map.node_at(root).has_index, version >= 2);
        expect_contents(map, want);
        for (int b : {0, 59, 61, 255}) EXPECT_EQ(map.get(std::string(1, static_cast<char>(b))), std::nullopt) << b;
    }
}

// Only a damaged image holds an input twice in one node. The lowest stored
// input byte (the higher transition number) counts, for lookups on every
// path and for streams alike, which give the key once.
TEST(FstReader, AnInputHeldTwiceCountsOnceAtItsLowestPosition) {
    struct Case {
        std::uint64_t version;
        std::size_t pad;    // 64: away from the image's start, on the lookups' fast paths
        std::size_t extra;  // more transitions, for the wide nodes (indexed from version 2)
    };
    for (const Case c : {Case{3, 0, 0}, Case{3, 64, 0}, Case{1, 64, 40}, Case{1, 0, 40}, Case{3, 64, 40}}) {
        SCOPED_TRACE(testing::Message() << "version " << c.version << ", pad " << c.pad << ", extra " << c.extra);
        Image img(c.version, c.pad);
        std::vector<Image::Arc> arcs = {{'a', 1, 0}, {'a', 3, 0}, {'b', 2, 0}};
        Items want = {{"a", 3}, {"b", 2}};
        for (std::size_t i = 0; i < c.extra; ++i) {
            const auto b = static_cast<std::uint8_t>('c' + i);
            arcs.push_back({b, 10 + i, 0});
            want.emplace_back(std::string(1, static_cast<char>(b)), 10 + i);
        }
        const std::uint64_t root = img.many(arcs, false, 0, 1, 1);
        auto image = img.finish(root, arcs.size());
        FstMap map = open_ok(image);
        expect_contents(map, want);
        EXPECT_EQ(drain(map.stream_prefix("a")), (Items{{"a", 3}}));
    }
}

TEST(FstReader, FullFanOfTwoHundredFiftySix) {
    Image img(2);
    std::vector<Image::Arc> arcs;
    for (int b = 0; b < 256; ++b) arcs.push_back({static_cast<std::uint8_t>(b), static_cast<std::uint64_t>(b), 0});
    std::uint64_t root = img.many(arcs, false, 0, 1, 1);
    auto map_image = img.finish(root, 256);
    FstMap map = open_ok(map_image);
    EXPECT_EQ(map.node_at(root).ntrans, 256u);
    auto all = drain(map.stream_all());
    ASSERT_EQ(all.size(), 256u);
    EXPECT_EQ(all.back(), (std::pair<std::string, std::uint64_t>{"\xff", 255}));
    EXPECT_EQ(map.get("\xff"), 255u);
    EXPECT_EQ(map.get(std::string(1, '\0')), 0u);
}

TEST(FstReader, MalformedNodesFault) {
    FaultGuard guard;
    auto with_root = [](std::vector<std::uint8_t> node, std::size_t pad = 0) {
        Image img(3, pad);
        img.bytes.insert(img.bytes.end(), node.begin(), node.end());
        return img.finish(img.bytes.size() - 1, 1);
    };
    struct Case {
        const char* name;
        std::vector<std::uint8_t> image;
    };
    const std::vector<Case> cases = {
        {"transition width 0", with_root({0, 'a', 0x01, 0x01})},
        {"transition width 9", with_root({0, 'a', 0x91, 0x01})},
        {"output width 9", with_root({0, 'a', 0x19, 0x01})},
        {"One with transition width 0", with_root({0x00, 0x81})},
        {"node reaching below the image", with_root({0x11, 0x3f})},
        {"target delta beyond the image start", with_root({0xff, 0x10, 0x81})},
        // The same away from the image's start, where nodes are read whole.
        {"transition width 0, far", with_root({0, 'a', 0x01, 0x01}, 64)},
        {"transition width 9, far", with_root({0, 'a', 0x91, 0x01}, 64)},
        {"output width 9, far", with_root({0, 'a', 0x19, 0x01}, 64)},
        {"One with transition width 0, far", with_root({0x00, 0x81}, 64)},
        {"node reaching below the image, far", with_root({0x11, 0x3f}, 64)},
        {"target delta beyond the image start, far", with_root({0xff, 0x10, 0x81}, 64)},
    };
    for (const auto& c : cases) {
        FstMap map = open_ok(c.image);
        EXPECT_THROW(((void)map.get("a"), (void)map.get("t")), FstFault) << c.name;
        EXPECT_THROW((void)drain(map.stream_all()), FstFault) << c.name;
    }

    Image img(3);
    std::uint64_t root = img.many({{'a', 0, 0}}, false, 0, 1, 0);
    auto image = img.finish(root, 1);
    FstMap map = open_ok(image);
    EXPECT_THROW((void)map.transition(map.node_at(root), 1), FstFault);
    EXPECT_THROW((void)map.node_at(image.size()), FstFault);
    map.root_offset = image.size() + 100;
    EXPECT_THROW((void)map.get("a"), FstFault);
}

TEST(FstReader, CorruptedImagesFaultOrAnswerButNeverReadOutside) {
    // Flipping bytes of a real image must end in either an answer or a fault
    // through the handler; run under the sanitizers this also proves that no
    // read leaves the image.
    FaultGuard guard;
    std::map<std::string, std::uint64_t> keys;
    for (int i = 0; i < 300; ++i) keys["k" + std::to_string(i * 7919 % 1009) + (i % 3 ? "ssa" : "")] = i * 977u;
    Items items(keys.begin(), keys.end());
    auto built = build_fst(items);
    ASSERT_TRUE(built.has_value());
    std::mt19937_64 rng(99);
    for (int round = 0; round < 2000; ++round) {
        std::vector<std::uint8_t> image = *built;
        for (int k = 0; k < 3; ++k) image[16 + rng() % (image.size() - 36)] = static_cast<std::uint8_t>(rng());
        // A copy of exactly the image's size lets the sanitizers see any overrun.
        std::vector<std::uint8_t> exact(image.begin(), image.end());
        FstMap map = open_ok(exact);
        try {
            (void)map.get(items[rng() % items.size()].first);
            (void)drain(map.stream_all(), 1000);
            (void)drain(map.stream_prefix("k1"), 1000);
        } catch (const FstFault&) {}
    }
}

}  // namespace
}  // namespace orvello
