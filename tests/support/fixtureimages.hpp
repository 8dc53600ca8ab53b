#pragma once
// Small glosses and inflection images made with the writers, with hooks to
// damage them the way the loader tests need.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "format/write/fstwriter.hpp"
#include "format/write/glosseswriter.hpp"
#include "format/write/multiwriter.hpp"

namespace orvello::testimages {

using ByteVec = std::vector<std::uint8_t>;

struct Headword {
    std::string word;
    std::vector<SectionInput> sections;
};

// Headwords must be given in ascending byte order.
struct GlossesImages {
    ByteVec fst;
    ByteVec bin;
    ByteVec plain;                     // the payload before compression
    std::vector<std::size_t> offsets;  // record offset of each headword
};

inline const std::vector<std::string> pos_names = {"noun", "verb", "adj"};

inline ByteVec must(Result<ByteVec> r) {
    EXPECT_TRUE(r) << r.error().message;
    return r ? std::move(*r) : ByteVec{};
}

inline ByteVec fst_of(const std::vector<std::pair<std::string, std::uint64_t>>& items) {
    return must(build_fst(items));
}

// `block_size` small enough cuts the sample into several blocks.
inline GlossesImages make_glosses(const std::vector<Headword>& headwords, std::size_t block_size = 4096) {
    GlossesImages out;
    std::vector<std::pair<std::string, std::uint64_t>> items;
    for (const Headword& h : headwords) {
        out.offsets.push_back(out.plain.size());
        items.emplace_back(h.word, out.plain.size());
        ByteVec record = must(encode_record(h.sections));
        out.plain.insert(out.plain.end(), record.begin(), record.end());
    }
    out.fst = fst_of(items);
    out.bin = must(encode_glosses(pos_names, out.plain, items, 3, GlossBlocking{block_size, 0}));
    return out;
}

inline const std::vector<Headword>& sample_headwords() {
    static const std::vector<Headword> words = {
        {"kissa", {{0, {"cat"}}}},
        {"olla", {{1, {"to be", "to exist"}}, {0, {"being"}}}},
        {"on", {{1, {"is"}}}},
        {"talo", {{0, {"house", "building", "home"}}}},
        {"talossa", {{0, {"inessive singular of talo"}}}},
        {"\xc3\xa4iti", {{0, {"mother"}}}},
    };
    return words;
}

// Offset of the plain-size field in a file made with `pos_names`; the block
// count, dictionary size and base-word table size follow it, then the index.
inline std::size_t plain_size_offset() {
    std::size_t h = 6;
    for (const std::string& n : pos_names) h += 1 + n.size();
    return h;
}

inline void put_u32(ByteVec& file, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) file[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}

}  // namespace orvello::testimages
