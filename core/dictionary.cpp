#include "core/dictionary.hpp"

#include <fmt/format.h>
#include <zstd.h>

namespace orvello {

Result<Dictionary> load_dictionary(Bytes glosses_fst, Bytes glosses_bin) {
    auto index = FstMap::open(glosses_fst);
    if (!index) return fail(fmt::format("invalid fst: {}", index.error().message));

    auto header = decode_glosses_header(glosses_bin);
    if (!header) return fail(with_context("parsing glosses.bin header", header.error()));

    // Exactly the declared size: a frame that holds more is a zstd failure,
    // not a silently grown buffer.
    std::vector<std::uint8_t> payload(header->plain_size);
    const std::size_t produced =
        ZSTD_decompress(payload.data(), payload.size(), header->payload.data(), header->payload.size());
    if (ZSTD_isError(produced))
        return fail(with_context("decompressing glosses.bin",
                                 make_error(fmt::format("zstd: {}", ZSTD_getErrorName(produced)))));
    if (produced != payload.size())
        return fail(fmt::format("plain size mismatch: expected {}, got {}", header->plain_size, produced));

    Dictionary dictionary;
    dictionary.pos_names.assign(header->pos_names.begin(), header->pos_names.end());
    dictionary.payload = std::move(payload);
    dictionary.headword_index = *index;
    return dictionary;
}

std::optional<Entry> lookup_entry(const Dictionary& dictionary, std::string_view headword) {
    const auto offset = dictionary.headword_index.get(headword);
    if (!offset || *offset > dictionary.payload.size()) return std::nullopt;
    auto decoded = decode_entry(Bytes(dictionary.payload).subspan(*offset), dictionary.pos_names);
    if (!decoded) return std::nullopt;
    return std::move(decoded->entry);
}

}  // namespace orvello
