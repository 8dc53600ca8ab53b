#pragma once
// The blocks of glosses.bin, decompressed one at a time as lookups need them,
// each into its place in a payload buffer that stays untouched (and costs no
// memory) where no block was read, so every block is decompressed at most
// once: an entry, its expansions and the next keystroke's entries all read
// the blocks already decoded.

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "format/bytes.hpp"
#include "format/error.hpp"
#include "format/glosses.hpp"

namespace orvello {

struct ZstdDecoder;  // the zstd context and digested dictionary, made at the first read

// Shared by the copies of a Dictionary (the glossary's threads): reads of
// decoded blocks take no lock, decompression takes `lock`.
struct GlossPayload {
    explicit GlossPayload(const GlossesHeader& header);
    ~GlossPayload();
    GlossPayload(const GlossPayload&) = delete;
    GlossPayload& operator=(const GlossPayload&) = delete;

    std::mutex lock;
    std::unique_ptr<ZstdDecoder> decoder;
    // Mapped at the first read, as address space only: a page is memory once
    // a block is written to it.
    std::uint8_t* plain = nullptr;
    std::size_t mapped = 0;
    std::unique_ptr<std::atomic<bool>[]> decoded;  // per block
};

// The block's plain bytes; a block that does not decompress to exactly its
// indexed size is an error, and is tried again at its next read.
Result<Bytes> read_gloss_block(GlossPayload& payload, const GlossesHeader& header, const GlossBlock& block);

// The whole payload, every block decompressed in turn: for tests and tools
// that walk all records, not for lookups.
Result<std::vector<std::uint8_t>> read_all_gloss_blocks(const GlossesHeader& header);

}  // namespace orvello
