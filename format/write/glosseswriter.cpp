/*
 * Turns dictionary entries into the bytes of one file whose texts can be decompressed block by
 * block. Single records are encoded first and concatenated by the caller, who passes them on with
 * each headword's offset. From those offsets come both the places where blocks are cut and the
 * samples a shared zstd dictionary is trained on. The blocks are compressed before the sizes in
 * the header are written, since the header states the size of the dictionary and where each frame
 * ends. Input that does not fit the field widths is refused with an error rather than cut short.
 */
#include "format/write/glosseswriter.hpp"

#include <fmt/format.h>
#include <zdict.h>
#include <zstd.h>

#include <algorithm>
#include <limits>
#include <memory>

#include "format/glosses.hpp"
#include "format/utf8.hpp"

namespace orvello {

namespace {

// Low byte first, as in put_u32, whatever the byte order of the machine.
void put_u16(std::vector<std::uint8_t>& out, std::uint16_t v) {
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}

void put_u32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

// Deleters for unique_ptr, so that the zstd objects are freed on each early return of
// compress_blocks.
struct CctxFree {
    void operator()(ZSTD_CCtx* c) const { ZSTD_freeCCtx(c); }
};
struct CdictFree {
    void operator()(ZSTD_CDict* d) const { ZSTD_freeCDict(d); }
};

// zstd returns sizes and error codes in the same size_t, so a result may be used as a size only
// after this check.
Result<void> zstd_ok(std::size_t rc) {
    if (ZSTD_isError(rc)) return fail(fmt::format("zstd: {}", ZSTD_getErrorName(rc)));
    return {};
}

// Where blocks start: at record starts only, so that a record lies in one
// block; a block closes before the record that would take it past the target
// size, and a record longer than that is a block of its own.
std::vector<std::uint32_t> block_starts(const HeadwordOffsets& headwords, std::size_t plain_size,
                                        std::size_t block_size) {
    // Offset 0 is left out because the first block starts there anyway, and headwords that share a
    // record count once. The payload's end is added as a last entry so that the size of the final
    // record is tested too.
    std::vector<std::uint64_t> records;
    for (const auto& item : headwords)
        if (item.second > 0 && item.second < plain_size) records.push_back(item.second);
    std::sort(records.begin(), records.end());
    records.erase(std::unique(records.begin(), records.end()), records.end());
    records.push_back(plain_size);

    std::vector<std::uint32_t> starts;
    if (plain_size == 0) return starts;
    starts.push_back(0);
    std::uint64_t last = 0;
    for (std::uint64_t record : records) {
        // With a target of 4096, records at 0, 3000, 5000 and 12000 and an end at 13000, the
        // blocks start at 0, 3000, 5000 and 12000; the third is one record of 7000 bytes. The
        // second condition keeps such a long record from opening a block where one already starts.
        if (record - starts.back() > block_size && last > starts.back())
            starts.push_back(static_cast<std::uint32_t>(last));
        last = record;
    }
    return starts;
}

// A dictionary trained on the records themselves; none when the payload is
// too small to train on (test fixtures) or the trainer gives up.
std::vector<std::uint8_t> train_dictionary(const std::vector<std::uint8_t>& plain, const HeadwordOffsets& headwords,
                                           std::size_t capacity) {
    // With the default capacity of 110,000 bytes, training needs a payload of at least 1,760,000
    // bytes. A capacity of 0 turns the dictionary off.
    if (capacity == 0 || plain.size() < 16 * capacity) return {};
    std::vector<std::uint64_t> starts;
    for (const auto& item : headwords)
        if (item.second < plain.size()) starts.push_back(item.second);
    std::sort(starts.begin(), starts.end());
    starts.erase(std::unique(starts.begin(), starts.end()), starts.end());
    // The trainer takes samples that lie back to back from the start of the buffer, given only by
    // their sizes. The first must therefore begin at byte 0, or all the others would be shifted.
    if (starts.empty() || starts.front() != 0) starts.insert(starts.begin(), 0);
    std::vector<std::size_t> sizes;
    for (std::size_t i = 0; i < starts.size(); ++i)
        sizes.push_back((i + 1 < starts.size() ? starts[i + 1] : plain.size()) - starts[i]);
    std::vector<std::uint8_t> dictionary(capacity);
    const std::size_t n = ZDICT_trainFromBuffer(dictionary.data(), dictionary.size(), plain.data(), sizes.data(),
                                                static_cast<unsigned>(sizes.size()));
    // A failed training is not an error: the empty result makes compress_blocks work without a
    // dictionary.
    if (ZDICT_isError(n)) return {};
    // The trainer may fill less than the capacity, and the header stores the size that was really
    // used.
    dictionary.resize(n);
    return dictionary;
}

// Each block one frame that declares its content size and carries a
// checksum, so a damaged block is found when it is read.
Result<std::vector<std::uint8_t>> compress_blocks(const std::vector<std::uint8_t>& plain,
                                                  const std::vector<std::uint32_t>& starts,
                                                  const std::vector<std::uint8_t>& dictionary, int level,
                                                  std::vector<std::uint32_t>& frame_ends) {
    std::unique_ptr<ZSTD_CCtx, CctxFree> cctx(ZSTD_createCCtx());
    if (!cctx) return fail("zstd: cannot create a compression context");
    // The dictionary id is left out of the frames, which saves bytes in each; the file holds a
    // single dictionary, so there is nothing to choose between.
    const std::pair<ZSTD_cParameter, int> params[] = {
        {ZSTD_c_compressionLevel, level},
        {ZSTD_c_contentSizeFlag, 1},
        {ZSTD_c_checksumFlag, 1},
        {ZSTD_c_dictIDFlag, 0},
    };
    for (auto [param, value] : params)
        if (auto ok = zstd_ok(ZSTD_CCtx_setParameter(cctx.get(), param, value)); !ok) return fail(ok.error());
    std::unique_ptr<ZSTD_CDict, CdictFree> cdict;
    if (!dictionary.empty()) {
        // Prepared once for all blocks. The level is passed here as well because zstd takes the
        // compression parameters from the prepared dictionary when one is referenced.
        cdict.reset(ZSTD_createCDict(dictionary.data(), dictionary.size(), level));
        if (!cdict) return fail("zstd: the trained dictionary cannot be loaded");
    }

    std::vector<std::uint8_t> out;
    std::vector<std::uint8_t> frame;
    for (std::size_t i = 0; i < starts.size(); ++i) {
        const std::size_t begin = starts[i];
        const std::size_t end = i + 1 < starts.size() ? starts[i + 1] : plain.size();
        if (cdict)
            if (auto ok = zstd_ok(ZSTD_CCtx_refCDict(cctx.get(), cdict.get())); !ok) return fail(ok.error());
        if (auto ok = zstd_ok(ZSTD_CCtx_setPledgedSrcSize(cctx.get(), end - begin)); !ok) return fail(ok.error());
        // The bound is the most that this input can compress to, so the output buffer cannot be
        // too small.
        frame.resize(ZSTD_compressBound(end - begin));
        const std::size_t n = ZSTD_compress2(cctx.get(), frame.data(), frame.size(), plain.data() + begin, end - begin);
        if (auto ok = zstd_ok(n); !ok) return fail(ok.error());
        out.insert(out.end(), frame.begin(), frame.begin() + static_cast<std::ptrdiff_t>(n));
        if (out.size() > std::numeric_limits<std::uint32_t>::max())
            return fail(fmt::format("the compressed blocks take more than 4 GiB"));
        // Ends count from the first frame, so frame i runs from the end of frame i - 1 to its own.
        // The test above has to come before this cast to 32 bits.
        frame_ends.push_back(static_cast<std::uint32_t>(out.size()));
    }
    return out;
}

}  // namespace

// The layout is a section count, then per section its pos_idx, a meaning count and the meanings,
// each behind a 16-bit size. One section with pos_idx 2 and the meaning "cat" becomes 01 02 01 03
// 00 63 61 74; no sections give a single 0 byte.
Result<std::vector<std::uint8_t>> encode_record(const std::vector<SectionInput>& sections) {
    if (sections.size() > 255) return fail(fmt::format("a record holds at most 255 sections, not {}", sections.size()));
    std::vector<std::uint8_t> out;
    out.push_back(static_cast<std::uint8_t>(sections.size()));
    for (std::size_t s = 0; s < sections.size(); ++s) {
        const SectionInput& section = sections[s];
        if (section.meanings.size() > 255)
            return fail(
                fmt::format("a section holds at most 255 meanings, not {} (section {})", section.meanings.size(), s));
        out.push_back(section.pos_idx);
        out.push_back(static_cast<std::uint8_t>(section.meanings.size()));
        for (std::size_t m = 0; m < section.meanings.size(); ++m) {
            const std::string& text = section.meanings[m];
            if (text.size() > std::numeric_limits<std::uint16_t>::max())
                return fail(fmt::format("a meaning holds at most 65535 bytes, not {} (section {}, meaning {})",
                                        text.size(), s, m));
            // The reader would refuse the whole record, so refuse it here, where
            // the fault can still be traced to its source.
            if (auto ok = check_utf8(text); !ok)
                return fail(with_context(fmt::format("meaning {} of section {} is not utf-8", m, s), ok.error()));
            put_u16(out, static_cast<std::uint16_t>(text.size()));
            out.insert(out.end(), text.begin(), text.end());
        }
    }
    return out;
}

// Writes the word count, one offset more than there are words, and the texts without separators.
// Word i lies between offsets i and i + 1: "a" and "cat" give the offsets 0, 1 and 4. The sum of
// the sizes must fit 32 bits, which encode_glosses checks before it calls.
std::vector<std::uint8_t> encode_base_words(const std::vector<std::string_view>& words) {
    std::vector<std::uint8_t> out;
    put_u32(out, static_cast<std::uint32_t>(words.size()));
    std::uint32_t offset = 0;
    put_u32(out, offset);
    for (std::string_view word : words) put_u32(out, offset += static_cast<std::uint32_t>(word.size()));
    for (std::string_view word : words) out.insert(out.end(), word.begin(), word.end());
    return out;
}

Result<std::vector<std::uint8_t>> encode_glosses(const std::vector<std::string>& pos_names,
                                                 const std::vector<std::uint8_t>& plain_payload,
                                                 const HeadwordOffsets& headwords, int zstd_level,
                                                 GlossBlocking blocking) {
    if (pos_names.size() > 255)
        return fail(fmt::format("the part-of-speech table holds at most 255 names, not {}", pos_names.size()));
    // The block starts and plain sizes are cast to 32 bits further on, and this limit is what
    // keeps those casts exact.
    if (plain_payload.size() > std::numeric_limits<std::uint32_t>::max())
        return fail(fmt::format("the payload of {} bytes does not fit a 32-bit size", plain_payload.size()));
    std::size_t text_size = 0;
    std::vector<std::string_view> words;
    for (std::size_t i = 0; i < headwords.size(); ++i) {
        // The comparison is strict, so a repeated headword fails as well as one out of order.
        if (i > 0 && !(headwords[i - 1].first < headwords[i].first))
            return fail(fmt::format("headword {} (\"{}\") is not after the one before it in byte order", i,
                                    headwords[i].first.substr(0, 40)));
        if (auto ok = check_utf8(headwords[i].first); !ok)
            return fail(with_context(fmt::format("headword {} is not utf-8", i), ok.error()));
        text_size += headwords[i].first.size();
        // Only views are kept; they point into `headwords`, which outlives their use here.
        words.push_back(headwords[i].first);
    }
    if (text_size > std::numeric_limits<std::uint32_t>::max())
        return fail(fmt::format("the headword texts take {} bytes, more than 32-bit offsets can reach", text_size));

    std::vector<std::uint8_t> out{'O', 'R', 'V', 'B', glosses_version, static_cast<std::uint8_t>(pos_names.size())};
    for (const std::string& name : pos_names) {
        if (name.size() > 255)
            return fail(fmt::format("a part-of-speech name holds at most 255 bytes, not {} (\"{}\")", name.size(),
                                    name.substr(0, 40)));
        if (auto ok = check_utf8(name); !ok)
            return fail(with_context("a part-of-speech name is not utf-8", ok.error()));
        out.push_back(static_cast<std::uint8_t>(name.size()));
        out.insert(out.end(), name.begin(), name.end());
    }

    // Blocks and dictionary must both come from the same payload and offsets. An empty payload
    // gives no starts, and so a file with zero blocks.
    const std::vector<std::uint32_t> starts = block_starts(headwords, plain_payload.size(), blocking.block_size);
    const std::vector<std::uint8_t> dictionary = train_dictionary(plain_payload, headwords, blocking.dictionary_size);
    std::vector<std::uint32_t> frame_ends;
    auto blocks = compress_blocks(plain_payload, starts, dictionary, zstd_level, frame_ends);
    if (!blocks) return fail(blocks.error());
    const std::vector<std::uint8_t> base_words = encode_base_words(words);

    put_u32(out, static_cast<std::uint32_t>(plain_payload.size()));
    put_u32(out, static_cast<std::uint32_t>(starts.size()));
    put_u32(out, static_cast<std::uint32_t>(dictionary.size()));
    put_u32(out, static_cast<std::uint32_t>(base_words.size()));
    put_u32(out, 0);
    put_u32(out, 0);
    // Each index entry holds where the block ends in the plain payload and where its frame ends
    // among the compressed bytes. Blocks starting at 0 and 3000 in 5000 bytes, with frames of 900
    // and 600 bytes, give (3000, 900) and (5000, 1500).
    for (std::size_t i = 0; i < starts.size(); ++i) {
        put_u32(out, i + 1 < starts.size() ? starts[i + 1] : static_cast<std::uint32_t>(plain_payload.size()));
        put_u32(out, frame_ends[i]);
    }
    // The three parts follow in this order with nothing between them, so the position of each
    // results from the sizes in the header.
    out.insert(out.end(), dictionary.begin(), dictionary.end());
    out.insert(out.end(), base_words.begin(), base_words.end());
    out.insert(out.end(), blocks->begin(), blocks->end());
    return out;
}

}  // namespace orvello
