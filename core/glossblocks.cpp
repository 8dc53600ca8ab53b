/*
 * Decompresses the gloss payload block by block into one buffer, where each block lies at its
 * plain offset. A read looks at the block's decoded flag first; if it is unset, the read takes the
 * lock, makes the buffer and decoder where still lacking, decompresses and sets the flag. The full
 * walk uses the same reads over a payload of its own.
 */
#include "core/glossblocks.hpp"

#include <fmt/format.h>
#include <sys/mman.h>
#include <zstd.h>

namespace orvello {

struct ZstdDecoder {
    ZSTD_DCtx* context = nullptr;
    ZSTD_DDict* dictionary = nullptr;
    // Both zstd functions accept null, so a decoder without a dictionary, or one given up half
    // made, is released here too.
    ~ZstdDecoder() {
        ZSTD_freeDCtx(context);
        ZSTD_freeDDict(dictionary);
    }
};

GlossPayload::GlossPayload(const GlossesHeader& header)
    : decoded(std::make_unique<std::atomic<bool>[]>(header.block_count)) {}
// Defined here because destroying the decoder needs the complete ZstdDecoder type.
GlossPayload::~GlossPayload() {
    if (plain) ::munmap(plain, mapped);
}

namespace {

Error zstd_error(std::string_view what) {
    return with_context("decompressing glosses.bin", make_error(fmt::format("zstd: {}", what)));
}

Result<void> decompress(ZstdDecoder& decoder, const GlossBlock& block, std::uint8_t* into) {
    const std::size_t expected = block.plain_end - block.plain_start;
    const std::size_t produced =
        decoder.dictionary
            ? ZSTD_decompress_usingDDict(decoder.context, into, expected, block.frame.data(), block.frame.size(),
                                         decoder.dictionary)
            : ZSTD_decompressDCtx(decoder.context, into, expected, block.frame.data(), block.frame.size());
    if (ZSTD_isError(produced)) return fail(zstd_error(ZSTD_getErrorName(produced)));
    // A frame that ends early is no zstd error, but would leave the end of the block unwritten.
    if (produced != expected) return fail(fmt::format("plain size mismatch: expected {}, got {}", expected, produced));
    return {};
}

// Called with the payload's lock held. The buffer and the decoder are made separately, so a retry
// after a decoder failure keeps the buffer already mapped.
Result<void> prepare(GlossPayload& payload, const GlossesHeader& header) {
    // mmap refuses a length of zero, so an empty payload gets no mapping.
    if (!payload.plain && header.plain_size > 0) {
        void* at = ::mmap(nullptr, header.plain_size, PROT_READ | PROT_WRITE,
                          MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
        if (at == MAP_FAILED) return fail(fmt::format("cannot map {} bytes for the payload", header.plain_size));
        payload.plain = static_cast<std::uint8_t*>(at);
        payload.mapped = header.plain_size;
    }
    if (payload.decoder) return {};
    auto decoder = std::make_unique<ZstdDecoder>();
    decoder->context = ZSTD_createDCtx();
    if (!decoder->context) return fail(zstd_error("cannot create a decompression context"));
    if (!header.zstd_dictionary.empty()) {
        decoder->dictionary = ZSTD_createDDict(header.zstd_dictionary.data(), header.zstd_dictionary.size());
        if (!decoder->dictionary) return fail(zstd_error("the dictionary cannot be loaded"));
    }
    // Stored only once complete, since a set decoder is taken as ready by the next call.
    payload.decoder = std::move(decoder);
    return {};
}

}  // namespace

Result<Bytes> read_gloss_block(GlossPayload& payload, const GlossesHeader& header, const GlossBlock& block) {
    std::atomic<bool>& decoded = payload.decoded[block.index];
    // The acquire load pairs with the release store below: a thread that sees the flag set also
    // sees the block's bytes.
    if (!decoded.load(std::memory_order_acquire)) {
        std::lock_guard held(payload.lock);
        // Another thread may have decoded the block while this one waited for the lock.
        if (!decoded.load(std::memory_order_relaxed)) {
            auto done = prepare(payload, header);
            if (done) done = decompress(*payload.decoder, block, payload.plain + block.plain_start);
            if (!done) return fail(with_context(fmt::format("block {} of glosses.bin", block.index), done.error()));
            decoded.store(true, std::memory_order_release);
        }
    }
    return Bytes(payload.plain + block.plain_start, block.plain_end - block.plain_start);
}

Result<std::vector<std::uint8_t>> read_all_gloss_blocks(const GlossesHeader& header) {
    GlossPayload payload(header);
    std::vector<std::uint8_t> out;
    out.reserve(header.plain_size);
    for (std::uint64_t offset = 0; offset < header.plain_size;) {
        const std::optional<GlossBlock> block = find_gloss_block(header, offset);
        auto plain = read_gloss_block(payload, header, *block);
        if (!plain) return fail(plain.error());
        // Copied, because the local payload unmaps its buffer on return.
        out.insert(out.end(), plain->begin(), plain->end());
        offset = block->plain_end;
    }
    return out;
}

}  // namespace orvello
