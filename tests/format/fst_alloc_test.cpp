// Lookups run on every keystroke and for every word of an entry, so they
// must not touch the heap. Counting operator new in this test binary shows it.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "format/fst.hpp"
#include "format/write/fstwriter.hpp"

namespace {
std::atomic<bool> counting{false};
std::atomic<long> allocations{0};
}  // namespace

// The replacements pair malloc with free; GCC's mismatch warning sees only
// the free inside an operator delete and cannot tell.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
    if (counting.load(std::memory_order_relaxed)) allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop

namespace orvello {
namespace {

TEST(FstLookup, AllocatesNothing) {
    std::vector<std::pair<std::string, std::uint64_t>> items;
    for (int b = 0; b < 256; ++b)
        items.emplace_back(std::string(1, static_cast<char>(b)) + "longer-than-any-small-buffer", b);
    auto image = build_fst(items);
    ASSERT_TRUE(image.has_value());
    auto map = FstMap::open(Bytes(image->data(), image->size()));
    ASSERT_TRUE(map.has_value());
    const std::string present = items[200].first;
    const std::string absent = present + "x";

    counting = true;
    auto hit = map->get(present);
    auto miss = map->get(absent);
    auto empty = map->get("");
    counting = false;
    EXPECT_EQ(hit, 200u);
    EXPECT_EQ(miss, std::nullopt);
    EXPECT_EQ(empty, std::nullopt);
    EXPECT_EQ(allocations.load(), 0);
}

}  // namespace
}  // namespace orvello
