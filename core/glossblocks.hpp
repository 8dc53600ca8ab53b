#pragma once
// The blocks of glosses.bin, decompressed one at a time as lookups need them
// and kept in a small cache, so an entry and its expansions decode each block
// once.

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "format/bytes.hpp"
#include "format/error.hpp"
#include "format/glosses.hpp"

namespace orvello {

struct ZstdDecoder;  // the zstd context and digested dictionary, made at the first read

struct GlossBlockCache {
    struct Slot {
        std::uint32_t block = UINT32_MAX;
        std::uint64_t last_use = 0;
        std::vector<std::uint8_t> plain;
    };
    static constexpr std::size_t slot_count = 32;

    GlossBlockCache();
    ~GlossBlockCache();
    // A copy starts empty: a cache belongs to the data set it serves.
    GlossBlockCache(const GlossBlockCache&);
    GlossBlockCache& operator=(const GlossBlockCache&);

    std::mutex lock;  // held by a caller for as long as it reads a block's bytes
    std::unique_ptr<ZstdDecoder> decoder;
    std::vector<Slot> slots;
    std::uint64_t uses = 0;
};

// The block's plain bytes, valid while the caller holds the cache's lock; a
// block that does not decompress to exactly its indexed size is an error.
Result<Bytes> read_gloss_block(GlossBlockCache& cache, const GlossesHeader& header, const GlossBlock& block);

}  // namespace orvello

namespace orvello {

// The whole payload, every block decompressed in turn with a context of its
// own: for tests and tools that walk all records, not for lookups.
Result<std::vector<std::uint8_t>> read_all_gloss_blocks(const GlossesHeader& header);

}  // namespace orvello
