// Random key sets written by the writer and read back must agree with a
// std::map through every read path.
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

using Model = std::map<std::string, std::uint64_t>;

// A failed build is reported without aborting and yields an empty image, because gtest's ASSERT
// macros only work in functions that return void.
std::vector<std::uint8_t> build(const Model& model) {
    std::vector<std::pair<std::string, std::uint64_t>> items(model.begin(), model.end());
    auto image = build_fst(items);
    EXPECT_TRUE(image.has_value()) << image.error().message;
    return image.value_or(std::vector<std::uint8_t>{});
}

std::vector<std::pair<std::string, std::uint64_t>> drain(FstStream stream) {
    std::vector<std::pair<std::string, std::uint64_t>> out;
    while (auto item = stream.next()) out.emplace_back(std::string(item->key), item->value);
    return out;
}

// Keys that share a prefix are neighbours in byte order, so lower_bound finds the first candidate
// and the walk can stop at the first key without the prefix. An empty prefix yields the whole
// model.
std::vector<std::pair<std::string, std::uint64_t>> expected_prefix(const Model& model, const std::string& prefix) {
    std::vector<std::pair<std::string, std::uint64_t>> out;
    for (auto it = model.lower_bound(prefix); it != model.end() && it->first.starts_with(prefix); ++it)
        out.emplace_back(*it);
    return out;
}

// Checks the map against the model through get, stream_all and stream_prefix,
// probing keys, their prefixes and near misses.
void check_against(const Model& model, std::mt19937_64& rng) {
    auto image = build(model);
    auto map = FstMap::open(Bytes(image.data(), image.size()));
    ASSERT_TRUE(map.has_value());
    EXPECT_EQ(map->key_count(), model.size());
    EXPECT_EQ(map->version, 3u);
    if (!model.empty()) {
        // A node is addressed by its highest byte and the footer takes 20 bytes, so a root stored
        // last sits at size - 21. An empty model stores no node, hence the guard.
        EXPECT_EQ(map->root_offset, image.size() - 21);
    }

    std::vector<std::pair<std::string, std::uint64_t>> all(model.begin(), model.end());
    ASSERT_EQ(drain(map->stream_all()), all);

    // The NUL probe needs the length constructor, since a plain "\0" literal would become an empty
    // string.
    std::vector<std::string> probes = {"", "\xff", std::string(1, '\0')};
    for (const auto& [key, value] : model) {
        ASSERT_EQ(map->get(key), value) << testing::PrintToString(key);
        if (rng() % 4 == 0) {
            probes.push_back(key.substr(0, rng() % (key.size() + 1)));
            probes.push_back(key + static_cast<char>(rng() % 256));
            if (!key.empty()) {
                std::string changed = key;
                // The mask is 1 to 255, never 0, so the chosen byte always changes. The result may
                // still equal another key, which is why the loop below asks the model what to
                // expect.
                changed[rng() % key.size()] ^= static_cast<char>(1 + rng() % 255);
                probes.push_back(changed);
            }
        }
    }
    for (const auto& probe : probes) {
        auto it = model.find(probe);
        std::optional<std::uint64_t> want;
        if (it != model.end()) want = it->second;
        ASSERT_EQ(map->get(probe), want) << testing::PrintToString(probe);
        ASSERT_EQ(drain(map->stream_prefix(probe)), expected_prefix(model, probe)) << testing::PrintToString(probe);
    }
}

std::string random_key(std::mt19937_64& rng, const std::vector<std::string>& parts, bool any_byte) {
    std::string key;
    std::size_t pieces = rng() % 4;
    for (std::size_t i = 0; i < pieces; ++i) key += parts[rng() % parts.size()];
    if (any_byte) {
        std::size_t extra = rng() % 3;
        for (std::size_t i = 0; i < extra; ++i) key += static_cast<char>(rng() % 256);
    }
    return key;
}

// Mixes magnitudes so that outputs of very different widths meet in one node: zero, the top three
// 64-bit values, one digit, up to 99999, and anything.
std::uint64_t random_value(std::mt19937_64& rng) {
    switch (rng() % 5) {
        case 0: return 0;
        case 1: return UINT64_MAX - rng() % 3;
        case 2: return rng() % 10;
        case 3: return rng() % 100000;
        default: return rng();
    }
}

TEST(FstRoundTrip, RandomKeySets) {
    std::mt19937_64 rng(20261220);
    // Finnish-like pieces so that prefixes and suffixes are shared often.
    const std::vector<std::string> parts = {"talo", "ssa", "lla", "t", "a", "ä",  "kirja", "n",
                                            "isto", "ko",  "ö",   " ", "-", "oi", "x",     "\xe2\x80\x9d"};
    for (int round = 0; round < 60; ++round) {
        Model model;
        // Rounds 0 to 9 ask for exactly that many keys, so round 0 covers the empty map; later
        // rounds ask for up to 599.
        std::size_t size = round < 10 ? round : rng() % 600;
        bool any_byte = round % 2 == 1;
        // Repeated keys are common with so few pieces: the last value wins and the model ends up
        // smaller than size. The assignment evaluates its right side first, so the value is drawn
        // from rng before the key.
        for (std::size_t i = 0; i < size; ++i) model[random_key(rng, parts, any_byte)] = random_value(rng);
        SCOPED_TRACE(round);
        check_against(model, rng);
    }
}

TEST(FstRoundTrip, WideNodesAndLongKeys) {
    std::mt19937_64 rng(7);
    struct Case {
        const char* name;
        Model model;
    };
    auto fan = [](const std::string& stem, int from, int count, std::uint64_t base) {
        Model m;
        for (int b = from; b < from + count; ++b) m[stem + static_cast<char>(b)] = base + static_cast<std::uint64_t>(b);
        return m;
    };
    std::vector<Case> cases;
    cases.push_back({"256 at the root", fan("", 0, 256, 0)});
    cases.push_back({"256 below the root, empty key too", fan("k", 0, 256, 5)});
    // Must directly follow its push_back, as it edits the latest case. It makes the root final
    // with output 9 besides its one transition.
    cases.back().model[""] = 9;
    // 32 and 33 straddle the point where a node gains a 256-byte index; 63 and 64 below straddle
    // the point where the count no longer fits the state byte.
    cases.push_back({"33 transitions", fan("ab", 40, 33, 1)});
    cases.push_back({"32 transitions", fan("ab", 40, 32, 1)});
    cases.push_back({"64 transitions", fan("q", 100, 64, 1000)});
    cases.push_back({"63 transitions", fan("q", 100, 63, 1000)});
    {
        Model m;
        // The longer key has value 0, so the two share no output that could move up. The full
        // UINT64_MAX has to stay as the final output 5000 bytes deep.
        m[std::string(5000, 'a')] = UINT64_MAX;
        m[std::string(5000, 'a') + "b"] = 0;
        m[std::string(3000, '\xff')] = 1;
        m[std::string(1, '\0')] = 2;
        cases.push_back({"long keys", m});
    }
    {
        // Every byte value at every position of a short key, with shared tails.
        Model m;
        for (int b = 0; b < 256; ++b) {
            // For each first byte b the two values share the minimum 3b, which can move onto the
            // root's transition. What remains is 0 for "ssa" and 1 for "lla" under all 256 bytes,
            // so a single subtree can serve them all.
            m[std::string(1, static_cast<char>(b)) + "ssa"] = static_cast<std::uint64_t>(b) * 3;
            m[std::string(1, static_cast<char>(b)) + "lla"] = static_cast<std::uint64_t>(b) * 3 + 1;
        }
        cases.push_back({"shared suffixes under a 256 fan", m});
    }
    cases.push_back({"only the empty key, value 0", Model{{"", 0}}});
    cases.push_back({"only the empty key", Model{{"", UINT64_MAX}}});
    cases.push_back({"empty", Model{}});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        check_against(c.model, rng);
    }
}

}  // namespace
}  // namespace orvello
