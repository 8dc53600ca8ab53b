/*
 * Opens the headword index and the glosses header into one Dictionary, then reads single entries
 * from it on demand. A headword's value in the index is an offset into the decompressed payload:
 * read_record finds the block that holds it, has that block read and decodes the record there.
 * Both public lookups end in that step and differ in what they report on failure.
 */
#include "core/dictionary.hpp"

#include <fmt/format.h>

namespace orvello {

Result<Dictionary> load_dictionary(Bytes glosses_fst, Bytes glosses_bin) {
    auto index = FstMap::open(glosses_fst);
    if (!index) return fail(fmt::format("invalid fst: {}", index.error().message));

    auto header = decode_glosses_header(glosses_bin);
    if (!header) return fail(with_context("parsing glosses.bin header", header.error()));
    auto words = decode_base_words(header->base_words);
    if (!words) return fail(with_context("parsing glosses.bin header", words.error()));
    // Base ids are ranks among the keys, so the two images must count alike.
    if (words->count != index->key_count())
        return fail(with_context("parsing glosses.bin header",
                                 make_error(fmt::format("base-word table holds {} words, glosses.fst {} keys",
                                                        words->count, index->key_count()))));

    Dictionary dictionary;
    dictionary.pos_names.assign(header->pos_names.begin(), header->pos_names.end());
    // Built while the header is still whole, since the next line moves from it.
    dictionary.blocks = std::make_shared<GlossPayload>(*header);
    dictionary.glosses = std::move(*header);
    dictionary.base_words = *words;
    dictionary.headword_index = *index;
    return dictionary;
}

namespace {

Result<Entry> read_record(const Dictionary& dictionary, std::uint64_t offset) {
    auto block = find_gloss_block(dictionary.glosses, offset);
    if (!block || !dictionary.blocks) return fail(fmt::format("offset {} beyond the payload", offset));
    auto plain = read_gloss_block(*dictionary.blocks, dictionary.glosses, *block);
    if (!plain) return fail(plain.error());
    // The offset counts from the start of the payload, the span from the start of the block:
    // offset 1040 in a block whose plain_start is 1000 decodes from byte 40.
    auto decoded = decode_entry(plain->subspan(offset - block->plain_start), dictionary.pos_names);
    if (!decoded) return fail(decoded.error());
    return std::move(decoded->entry);
}

}  // namespace

Result<Entry> read_entry(const Dictionary& dictionary, std::string_view headword) {
    const auto offset = dictionary.headword_index.get(headword);
    if (!offset) return fail("not a headword");
    return read_record(dictionary, *offset);
}

std::optional<Entry> lookup_entry(const Dictionary& dictionary, std::string_view headword) {
    // A word that is no headword is the common case of a lookup, not a fault.
    const auto offset = dictionary.headword_index.get(headword);
    if (!offset) return std::nullopt;
    auto entry = read_record(dictionary, *offset);
    // A record that cannot be read gives the same empty result as a missing headword; read_entry
    // keeps the reason.
    if (!entry) return std::nullopt;
    return std::move(*entry);
}

}  // namespace orvello
