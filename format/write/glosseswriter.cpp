#include "format/write/glosseswriter.hpp"

#include <limits>
#include <memory>

#include <fmt/format.h>
#include <zstd.h>

#include "format/utf8.hpp"

namespace orvello {

namespace {

void put_u16(std::vector<std::uint8_t>& out, std::uint16_t v) {
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}

void put_u32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

struct CctxFree {
    void operator()(ZSTD_CCtx* c) const { ZSTD_freeCCtx(c); }
};

// One frame with its content size declared, no checksum and an 8 MiB window,
// so the reader can decompress it in one call into a buffer of exactly that size.
Result<std::vector<std::uint8_t>> compress_frame(const std::vector<std::uint8_t>& plain, int level) {
    std::unique_ptr<ZSTD_CCtx, CctxFree> cctx(ZSTD_createCCtx());
    if (!cctx) return fail("zstd: cannot create a compression context");
    const std::pair<ZSTD_cParameter, int> params[] = {
        {ZSTD_c_compressionLevel, level},
        {ZSTD_c_windowLog, 23},
        {ZSTD_c_contentSizeFlag, 1},
        {ZSTD_c_checksumFlag, 0},
        {ZSTD_c_dictIDFlag, 0},
    };
    for (auto [param, value] : params) {
        const std::size_t rc = ZSTD_CCtx_setParameter(cctx.get(), param, value);
        if (ZSTD_isError(rc)) return fail(fmt::format("zstd: {}", ZSTD_getErrorName(rc)));
    }
    // The size must be pledged, or an empty payload would leave it undeclared.
    const std::size_t pledged = ZSTD_CCtx_setPledgedSrcSize(cctx.get(), plain.size());
    if (ZSTD_isError(pledged)) return fail(fmt::format("zstd: {}", ZSTD_getErrorName(pledged)));

    std::vector<std::uint8_t> out(ZSTD_compressBound(plain.size()));
    const std::size_t n = ZSTD_compress2(cctx.get(), out.data(), out.size(), plain.data(), plain.size());
    if (ZSTD_isError(n)) return fail(fmt::format("zstd: {}", ZSTD_getErrorName(n)));
    out.resize(n);
    return out;
}

}  // namespace

Result<std::vector<std::uint8_t>> encode_record(const std::vector<SectionInput>& sections) {
    if (sections.size() > 255) return fail(fmt::format("a record holds at most 255 sections, not {}", sections.size()));
    std::vector<std::uint8_t> out;
    out.push_back(static_cast<std::uint8_t>(sections.size()));
    for (std::size_t s = 0; s < sections.size(); ++s) {
        const SectionInput& section = sections[s];
        if (section.meanings.size() > 255)
            return fail(fmt::format("a section holds at most 255 meanings, not {} (section {})",
                                    section.meanings.size(), s));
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

Result<std::vector<std::uint8_t>> encode_glosses(const std::vector<std::string>& pos_names,
                                                  const std::vector<std::uint8_t>& plain_payload, int zstd_level) {
    if (pos_names.size() > 255)
        return fail(fmt::format("the part-of-speech table holds at most 255 names, not {}", pos_names.size()));
    if (plain_payload.size() > std::numeric_limits<std::uint32_t>::max())
        return fail(fmt::format("the payload of {} bytes does not fit a 32-bit size", plain_payload.size()));

    std::vector<std::uint8_t> out{'O', 'R', 'V', 'B', 1, static_cast<std::uint8_t>(pos_names.size())};
    for (const std::string& name : pos_names) {
        if (name.size() > 255)
            return fail(fmt::format("a part-of-speech name holds at most 255 bytes, not {} (\"{}\")", name.size(),
                                    name.substr(0, 40)));
        if (auto ok = check_utf8(name); !ok)
            return fail(with_context("a part-of-speech name is not utf-8", ok.error()));
        out.push_back(static_cast<std::uint8_t>(name.size()));
        out.insert(out.end(), name.begin(), name.end());
    }

    auto frame = compress_frame(plain_payload, zstd_level);
    if (!frame) return fail(frame.error());
    if (frame->size() > std::numeric_limits<std::uint32_t>::max())
        return fail(fmt::format("the compressed payload of {} bytes does not fit a 32-bit size", frame->size()));
    put_u32(out, static_cast<std::uint32_t>(plain_payload.size()));
    put_u32(out, static_cast<std::uint32_t>(frame->size()));
    out.insert(out.end(), frame->begin(), frame->end());
    return out;
}

}  // namespace orvello
