/*
 * Opens the base-word table as views into the caller's bytes and cuts single words out of it by
 * id. Nothing is copied, so those bytes must outlive both the BaseWords and the returned texts.
 * Opening proves only that the offsets array fits, which is why base_word checks its offset pair
 * and the UTF-8.
 */
#include "format/basewords.hpp"

#include <fmt/format.h>

#include "format/utf8.hpp"

namespace orvello {

namespace {

// ASCII and two-byte sequences (ä, ö, å, é) only: enough for nearly every
// headword, and checked inline, since a keystroke fetches words by the hundred.
bool plain_latin(Bytes bytes) {
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] < 0x80) continue;
        // False is no error, only a hand-over to check_utf8: C0 and C1 are invalid leads, those
        // above DF start longer sequences.
        if (bytes[i] < 0xC2 || bytes[i] > 0xDF || i + 1 == bytes.size() || (bytes[i + 1] & 0xC0) != 0x80) return false;
        ++i;
    }
    return true;
}

}  // namespace

Result<BaseWords> decode_base_words(Bytes table) {
    auto count = read_u32(table, 0);
    if (!count) return fail("truncated base-word table");
    // Widened before the + 1, which would wrap to 0 for the largest count.
    const std::size_t offsets_size = 4 * (std::size_t{*count} + 1);
    if (table.size() - 4 < offsets_size) return fail("truncated base-word offsets");
    return BaseWords{*count, table.subspan(4, offsets_size), table.subspan(4 + offsets_size)};
}

Result<std::string_view> base_word(const BaseWords& words, std::uint32_t id) {
    if (id >= words.count) return fail(fmt::format("base id {} out of range", id));
    auto start = read_u32(words.offsets, 4 * std::size_t{id});
    auto end = read_u32(words.offsets, 4 * (std::size_t{id} + 1));
    if (!start || !end || *start > *end || *end > words.texts.size())
        return fail(fmt::format("bad base-word offsets at {}", id));
    const Bytes bytes = words.texts.subspan(*start, *end - *start);
    if (plain_latin(bytes)) return as_chars(bytes);
    auto text = check_utf8(bytes);
    if (!text) return fail(with_context(fmt::format("non-utf8 base word {}", id), text.error()));
    return *text;
}

}  // namespace orvello
