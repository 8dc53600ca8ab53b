/*
 * Turns the bytes of a glosses file into a checked header, finds the compressed block that covers
 * a plain offset, and decodes one record from decompressed bytes. The header's spans are cut from
 * the file bytes without a copy, so those bytes must outlive it. decode_glosses_header must
 * succeed before find_gloss_block is called: the lookup reads the block index without checks and
 * relies on the ordering proved there. The frame it returns has to be decompressed by the caller
 * before decode_entry can read a record from it.
 */
#include "format/glosses.hpp"

#include <fmt/format.h>

#include "format/utf8.hpp"

namespace orvello {

namespace {

// Each pair takes 8 bytes: field 0 is the plain start, field 1 the compressed start. Block 3,
// field 1 is read at byte 28. The result is dereferenced unchecked, so `block` must not exceed the
// block count.
std::uint32_t index_field(Bytes index, std::size_t block, std::size_t field) {
    return *read_u32(index, 8 * block + 4 * field);
}

}  // namespace

Result<GlossesHeader> decode_glosses_header(Bytes file) {
    std::size_t pos = 0;
    // Every field is taken through here so that no read can leave the file.
    auto take = [&](std::size_t n) -> std::optional<Bytes> {
        // The position is compared first so that the subtraction cannot wrap. On failure `pos`
        // stays where it was.
        if (pos > file.size() || file.size() - pos < n) return std::nullopt;
        Bytes b = file.subspan(pos, n);
        pos += n;
        return b;
    };
    auto take_u32 = [&]() -> std::optional<std::uint32_t> {
        auto b = take(4);
        if (!b) return std::nullopt;
        return *read_u32(*b, 0);
    };
    auto truncated = [] { return fail("truncated header"); };

    auto magic = take(4);
    if (!magic) return truncated();
    if (as_chars(*magic) != "ORVB") return fail("bad magic");

    auto version = take(1);
    if (!version) return truncated();
    if ((*version)[0] != glosses_version) return fail(fmt::format("unsupported version {}", (*version)[0]));

    auto count = take(1);
    if (!count) return truncated();

    GlossesHeader header;
    header.pos_names.reserve((*count)[0]);
    for (unsigned i = 0; i < (*count)[0]; ++i) {
        auto length = take(1);
        if (!length) return truncated();
        auto name = take((*length)[0]);
        if (!name) return truncated();
        auto text = check_utf8(*name);
        if (!text) return fail(with_context("bad utf8 in pos table", text.error()));
        header.pos_names.push_back(*text);
    }

    // A failed take leaves the position, so once one fails every later one of
    // the same width does too; sections of other widths are checked one by one.
    auto plain_size = take_u32();
    auto block_count = take_u32();
    auto dictionary_size = take_u32();
    auto base_words_size = take_u32();
    if (!base_words_size) return truncated();
    header.plain_size = *plain_size;
    header.block_count = *block_count;
    // The count is widened before 1 is added, so the largest u32 does not wrap to 0 where size_t
    // has 64 bits. Two blocks take 3 pairs, 24 bytes.
    auto index = take(8 * (std::size_t{*block_count} + 1));
    if (!index) return truncated();
    auto dictionary = take(*dictionary_size);
    if (!dictionary) return truncated();
    auto base_words = take(*base_words_size);
    if (!base_words) return truncated();
    header.block_index = *index;
    header.zstd_dictionary = *dictionary;
    header.base_words = *base_words;

    // Starts that only grow and end at the plain size: then every offset
    // below the plain size has exactly one block, and every block has bytes.
    for (std::size_t i = 0; i <= header.block_count; ++i) {
        // Pair 0 must be (0, 0), and each later pair must exceed the one before it in both fields;
        // equal starts are refused too, as they would make an empty block.
        const std::uint32_t plain = index_field(header.block_index, i, 0);
        const std::uint32_t compressed = index_field(header.block_index, i, 1);
        const bool sound = i == 0 ? plain == 0 && compressed == 0
                                  : plain > index_field(header.block_index, i - 1, 0) &&
                                        compressed > index_field(header.block_index, i - 1, 1);
        if (!sound) return fail(fmt::format("bad block index at block {}", i));
    }
    // With no blocks the only pair is (0, 0), so this accepts such a file only when its plain size
    // is 0.
    if (index_field(header.block_index, header.block_count, 0) != header.plain_size)
        return fail(fmt::format("block index ends at {}, not at the plain size {}",
                                index_field(header.block_index, header.block_count, 0), header.plain_size));
    // The last pair's compressed start is the total length of all frames. Taking that many bytes
    // here is what lets find_gloss_block cut any frame without a further check.
    auto blocks = take(index_field(header.block_index, header.block_count, 1));
    if (!blocks) return truncated();
    header.blocks = *blocks;
    return header;
}

std::optional<GlossBlock> find_gloss_block(const GlossesHeader& header, std::uint64_t offset) {
    // This also turns away a header whose plain size is 0, which would otherwise be the divisor
    // below.
    if (offset >= header.plain_size) return std::nullopt;
    auto start = [&](std::size_t block) { return index_field(header.block_index, block, 0); };
    // Blocks are of about one size, so the block is found where the offset
    // lies in proportion, or a few steps from there; else by halving.
    std::size_t block = static_cast<std::size_t>(offset * header.block_count / header.plain_size);
    // The guess is below block_count because the offset is below the plain size. With 10 blocks
    // over 1000 bytes, offset 437 guesses block 4; if that starts at 450, one step down gives
    // block 3. Block 0 starts at 0, so the descent stops there at the latest.
    for (int step = 0; step < 4 && start(block) > offset; ++step) --block;
    // The climb cannot pass the last block, since the pair after it holds the plain size, which is
    // above the offset.
    for (int step = 0; step < 4 && start(block + 1) <= offset; ++step) ++block;
    if (start(block) > offset || start(block + 1) <= offset) {
        std::size_t low = 0;
        std::size_t high = header.block_count;  // the sentinel's start is the plain size, beyond the offset
        // Throughout, start(low) <= offset < start(high). The loop ends when the two are
        // neighbours, which makes `low` the block sought.
        while (high - low > 1) {
            const std::size_t mid = low + (high - low) / 2;
            if (start(mid) <= offset)
                low = mid;
            else
                high = mid;
        }
        block = low;
    }
    const std::uint32_t frame_start = index_field(header.block_index, block, 1);
    const std::uint32_t frame_end = index_field(header.block_index, block + 1, 1);
    return GlossBlock{static_cast<std::uint32_t>(block), start(block), start(block + 1),
                      header.blocks.subspan(frame_start, frame_end - frame_start)};
}

// Reads one record from the front of `record`, which may run on into later records; `consumed`
// tells where the next one begins. A record is a section count, then per section a name index, a
// meaning count and the meanings, each with a u16 length. One section with the single meaning
// "talo" consumes 1 + 2 + 2 + 4 = 9 bytes.
Result<DecodedEntry> decode_entry(Bytes record, const std::vector<std::string>& pos_names) {
    if (record.empty()) return fail("empty buffer");
    const std::uint8_t section_count = record[0];
    std::size_t pos = 1;
    // Cannot wrap: the buffer is not empty, and `pos` moves only over bytes already found to be
    // there.
    auto remaining = [&] { return record.size() - pos; };

    DecodedEntry out;
    out.entry.sections.reserve(section_count);
    for (unsigned s = 0; s < section_count; ++s) {
        if (remaining() < 2) return fail("truncated record");
        const std::uint8_t pos_idx = record[pos];
        const std::uint8_t meaning_count = record[pos + 1];
        pos += 2;
        if (pos_idx >= pos_names.size()) return fail(fmt::format("pos_idx {} out of range", pos_idx));

        PosSection section;
        section.pos = pos_names[pos_idx];
        section.meanings.reserve(meaning_count);
        for (unsigned m = 0; m < meaning_count; ++m) {
            if (remaining() < 2) return fail("truncated meaning length");
            const std::size_t length = *read_u16(record, pos);
            pos += 2;
            if (remaining() < length) return fail("truncated meaning bytes");
            auto text = check_utf8(record.subspan(pos, length));
            if (!text) return fail(with_context("bad utf8 in meaning", text.error()));
            section.meanings.emplace_back(*text);
            pos += length;
        }
        out.entry.sections.push_back(std::move(section));
    }
    out.consumed = pos;
    return out;
}

}  // namespace orvello
