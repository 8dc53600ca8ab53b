#include "core/glossblocks.hpp"

#include <fmt/format.h>
#include <zstd.h>

namespace orvello {

struct ZstdDecoder {
    ZSTD_DCtx* context = nullptr;
    ZSTD_DDict* dictionary = nullptr;
    ~ZstdDecoder() {
        ZSTD_freeDCtx(context);
        ZSTD_freeDDict(dictionary);
    }
};

GlossBlockCache::GlossBlockCache() : slots(slot_count) {}
GlossBlockCache::~GlossBlockCache() = default;
GlossBlockCache::GlossBlockCache(const GlossBlockCache&) : GlossBlockCache() {}
GlossBlockCache& GlossBlockCache::operator=(const GlossBlockCache& other) {
    if (this != &other) {
        decoder.reset();
        slots.assign(slot_count, Slot{});
        uses = 0;
    }
    return *this;
}

namespace {

Error zstd_error(std::string_view what) {
    return with_context("decompressing glosses.bin", make_error(fmt::format("zstd: {}", what)));
}

Result<void> decompress(ZstdDecoder& decoder, const GlossBlock& block, std::vector<std::uint8_t>& plain) {
    const std::size_t expected = block.plain_end - block.plain_start;
    plain.resize(expected);
    const std::size_t produced =
        decoder.dictionary
            ? ZSTD_decompress_usingDDict(decoder.context, plain.data(), plain.size(), block.frame.data(),
                                         block.frame.size(), decoder.dictionary)
            : ZSTD_decompressDCtx(decoder.context, plain.data(), plain.size(), block.frame.data(),
                                  block.frame.size());
    if (ZSTD_isError(produced)) return fail(zstd_error(ZSTD_getErrorName(produced)));
    if (produced != expected)
        return fail(fmt::format("plain size mismatch: expected {}, got {}", expected, produced));
    return {};
}

Result<void> make_decoder(GlossBlockCache& cache, const GlossesHeader& header) {
    auto decoder = std::make_unique<ZstdDecoder>();
    decoder->context = ZSTD_createDCtx();
    if (!decoder->context) return fail(zstd_error("cannot create a decompression context"));
    if (!header.zstd_dictionary.empty()) {
        decoder->dictionary = ZSTD_createDDict(header.zstd_dictionary.data(), header.zstd_dictionary.size());
        if (!decoder->dictionary) return fail(zstd_error("the dictionary cannot be loaded"));
    }
    cache.decoder = std::move(decoder);
    return {};
}

}  // namespace

Result<Bytes> read_gloss_block(GlossBlockCache& cache, const GlossesHeader& header, const GlossBlock& block) {
    ++cache.uses;
    GlossBlockCache::Slot* oldest = &cache.slots.front();
    for (GlossBlockCache::Slot& slot : cache.slots) {
        if (slot.block == block.index) {
            slot.last_use = cache.uses;
            return Bytes(slot.plain);
        }
        if (slot.last_use < oldest->last_use) oldest = &slot;
    }
    if (!cache.decoder)
        if (auto made = make_decoder(cache, header); !made)
            return fail(with_context(fmt::format("block {} of glosses.bin", block.index), made.error()));
    oldest->block = UINT32_MAX;
    if (auto done = decompress(*cache.decoder, block, oldest->plain); !done)
        return fail(with_context(fmt::format("block {} of glosses.bin", block.index), done.error()));
    oldest->block = block.index;
    oldest->last_use = cache.uses;
    return Bytes(oldest->plain);
}

Result<std::vector<std::uint8_t>> read_all_gloss_blocks(const GlossesHeader& header) {
    GlossBlockCache cache;
    std::vector<std::uint8_t> payload;
    payload.reserve(header.plain_size);
    for (std::uint64_t offset = 0; offset < header.plain_size;) {
        const std::optional<GlossBlock> block = find_gloss_block(header, offset);
        auto plain = read_gloss_block(cache, header, *block);
        if (!plain) return fail(plain.error());
        payload.insert(payload.end(), plain->begin(), plain->end());
        offset = block->plain_end;
    }
    return payload;
}

}  // namespace orvello
