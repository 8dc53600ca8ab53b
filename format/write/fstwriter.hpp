#pragma once
// Streaming builder of version-3 FST images: keys arrive in strictly ascending
// byte order and only the unfinished path plus a bounded table of stored nodes
// stays in memory, so tens of millions of keys build in bounded space.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "format/error.hpp"

namespace orvello {

class FstWriter {
public:
    FstWriter();
    ~FstWriter();
    FstWriter(FstWriter&&) noexcept;
    FstWriter& operator=(FstWriter&&) noexcept;

    // Fails for a key not strictly greater than the previous one.
    Result<void> add(std::string_view key, std::uint64_t value);
    // The finished image; the writer is spent afterwards.
    std::vector<std::uint8_t> finish();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// Convenience for small key sets (tests, fixtures).
Result<std::vector<std::uint8_t>> build_fst(const std::vector<std::pair<std::string, std::uint64_t>>& sorted_items);

}  // namespace orvello
