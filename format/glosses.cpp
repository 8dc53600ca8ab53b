#include "format/glosses.hpp"

#include <fmt/format.h>

#include "format/utf8.hpp"

namespace orvello {

Result<GlossesHeader> decode_glosses_header(Bytes file) {
    std::size_t pos = 0;
    // Every field is taken through here so that no read can leave the file.
    auto take = [&](std::size_t n) -> std::optional<Bytes> {
        if (pos > file.size() || file.size() - pos < n) return std::nullopt;
        Bytes b = file.subspan(pos, n);
        pos += n;
        return b;
    };
    auto truncated = [] { return fail("truncated header"); };

    auto magic = take(4);
    if (!magic) return truncated();
    if (as_chars(*magic) != "ORVB") return fail("bad magic");

    auto version = take(1);
    if (!version) return truncated();
    if ((*version)[0] != 1) return fail(fmt::format("unsupported version {}", (*version)[0]));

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

    auto plain_size = take(4);
    if (!plain_size) return truncated();
    header.plain_size = *read_u32(*plain_size, 0);
    auto compressed_size = take(4);
    if (!compressed_size) return truncated();
    auto payload = take(*read_u32(*compressed_size, 0));
    if (!payload) return truncated();
    header.payload = *payload;
    return header;
}

Result<DecodedEntry> decode_entry(Bytes record, const std::vector<std::string>& pos_names) {
    if (record.empty()) return fail("empty buffer");
    const std::uint8_t section_count = record[0];
    std::size_t pos = 1;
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
