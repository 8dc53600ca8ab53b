/*
 * Checks the version-2 glosses format from both sides: hand-built bytes go through the header and
 * record decoders, and the writer's output goes back through the same decoders. The decoder tests
 * turn a Layout into bytes with file_of, often after changing one field, and compare the error
 * message. The writer tests encode records with make_records, pass payload and offsets to
 * encode_glosses, then parse the file and rebuild the payload with join_blocks. A parsed header
 * points into the file's bytes, so those bytes must outlive it.
 */
#include <gtest/gtest.h>
#define ZSTD_STATIC_LINKING_ONLY
#include <fmt/format.h>
#include <zstd.h>

#include <string>
#include <vector>

#include "format/basewords.hpp"
#include "format/glosses.hpp"
#include "format/write/glosseswriter.hpp"

namespace orvello {
namespace {

using ByteVec = std::vector<std::uint8_t>;

// A bare literal becomes a string_view that ends at its first NUL, so input with zero bytes has to
// come as a std::string with an explicit length, as in the version 0 case.
ByteVec bytes_of(std::string_view s) { return ByteVec(s.begin(), s.end()); }

// Writes the low byte first on every host: shifts of 0, 8, 16 and 24 turn 1000 (0x3E8) into E8 03
// 00 00.
void put32(std::string& s, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) s += static_cast<char>(v >> (8 * i));
}

// A version-2 file: names, then the sizes, the block index as given, the
// dictionary, the base-word table and the blocks.
struct Layout {
    std::string names = std::string("\0", 1);
    std::uint32_t plain = 0;
    // Holds one pair more than there are blocks: pair i is where block i starts in the plain and
    // compressed data, and the last pair is where both end. A lone {0, 0} means no blocks.
    std::vector<std::pair<std::uint32_t, std::uint32_t>> index = {{0, 0}};
    std::string dictionary;
    std::string base_words = std::string("\0\0\0\0\0\0\0\0", 8);
    std::string blocks;
};

// Counts and lengths come from the containers, so editing one field leaves the others consistent.
// Names, plain size and index pairs are written as given, which lets a test make them disagree
// with the data.
ByteVec file_of(const Layout& l) {
    std::string s = "ORVB\x02";
    s += l.names;
    put32(s, l.plain);
    put32(s, static_cast<std::uint32_t>(l.index.size() - 1));
    put32(s, static_cast<std::uint32_t>(l.dictionary.size()));
    put32(s, static_cast<std::uint32_t>(l.base_words.size()));
    for (auto [plain, compressed] : l.index) {
        put32(s, plain);
        put32(s, compressed);
    }
    return bytes_of(s + l.dictionary + l.base_words + l.blocks);
}

// Three blocks: plain [0, 10), [10, 25), [25, 40), compressed 3, 4 and 2 bytes.
Layout three_blocks() {
    Layout l;
    l.names = std::string("\x02\x04noun\x04verb", 11);
    l.plain = 40;
    l.index = {{0, 0}, {10, 3}, {25, 7}, {40, 9}};
    l.dictionary = "DICT";
    // The header decoder accepts these bytes although they are no zstd frames, since it does not
    // decompress. One letter per block shows which slice a lookup returned.
    l.blocks = "aaabbbbcc";
    return l;
}

// Where an input is wrong in more than one way, the message shows which check comes first. The
// four bytes "orvb" lack a version byte as well, yet give "bad magic", so the magic is judged
// before the version is read.
TEST(GlossesHeader, FailuresInReadOrder) {
    struct Case {
        std::string name;
        ByteVec file;
        std::string message;
    };
    const ByteVec full = file_of(three_blocks());
    // Starts from a fresh valid layout for each case, so no change leaks into the next. Dropping
    // the last byte of blocks, for example, leaves an index that ends at 9 with 8 bytes present.
    auto with = [](auto change) {
        Layout l = three_blocks();
        change(l);
        return file_of(l);
    };
    std::vector<Case> cases = {
        {"empty", {}, "truncated header"},
        {"three bytes", bytes_of("ORV"), "truncated header"},
        {"magic only", bytes_of("ORVB"), "truncated header"},
        {"last magic byte", bytes_of("ORVC\x02"), "bad magic"},
        {"first magic byte", {'X', 'R', 'V', 'B', 2, 0}, "bad magic"},
        {"lower case", bytes_of("orvb"), "bad magic"},
        {"version 1", {'O', 'R', 'V', 'B', 1, 0}, "unsupported version 1"},
        {"version 0", bytes_of(std::string("ORVB\0\0", 6)), "unsupported version 0"},
        {"version 255", bytes_of("ORVB\xff"), "unsupported version 255"},
        {"no name count", bytes_of("ORVB\x02"), "truncated header"},
        {"name cut", bytes_of("ORVB\x02\x01\x04nou"), "truncated header"},
        {"name length missing", bytes_of("ORVB\x02\x02\x04noun"), "truncated header"},
        {"block count past the file",
         [&] {
             // Offset 20 comes after magic and version (5 bytes), names (11) and plain size (4).
             // An index for 1000 blocks takes 1001 pairs, 8008 bytes, so the count must be held
             // against the file's length before the index is read.
             ByteVec f = full;
             f[20] = 0xE8;  // the block count, 1000 blocks where the file holds 3
             f[21] = 0x03;
             return f;
         }(),
         "truncated header"},
        {"blocks past the end", with([](Layout& l) { l.blocks.pop_back(); }), "truncated header"},
        {"index not from 0", with([](Layout& l) {
             l.index[0] = {1, 0};
         }),
         "bad block index at block 0"},
        {"compressed not from 0", with([](Layout& l) {
             l.index[0] = {0, 1};
         }),
         "bad block index at block 0"},
        {"plain starts fall", with([](Layout& l) { l.index[2].first = 9; }), "bad block index at block 2"},
        {"an empty block", with([](Layout& l) { l.index[2].first = 10; }), "bad block index at block 2"},
        {"frames fall", with([](Layout& l) { l.index[3].second = 7; }), "bad block index at block 3"},
        {"index short of the plain size", with([](Layout& l) { l.plain = 41; }),
         "block index ends at 40, not at the plain size 41"},
        {"no blocks but a plain size",
         [] {
             Layout l;
             l.plain = 5;
             return file_of(l);
         }(),
         "block index ends at 0, not at the plain size 5"},
    };
    // Cutting a valid file anywhere must fail as truncated, never read further.
    for (std::size_t n = 5; n < full.size(); ++n)
        cases.push_back({"cut at " + std::to_string(n), ByteVec(full.begin(), full.begin() + n), "truncated header"});
    for (const Case& c : cases) {
        auto r = decode_glosses_header(c.file);
        ASSERT_FALSE(r) << c.name;
        EXPECT_EQ(r.error().message, c.message) << c.name;
        EXPECT_EQ(r.error().cause, nullptr) << c.name;
    }
    ASSERT_TRUE(decode_glosses_header(full));
}

TEST(GlossesHeader, ReadsNamesSectionsAndBlocksIgnoringTrailingBytes) {
    Layout l = three_blocks();
    // The literal is split because a hex escape takes in every hex digit after it: "\x03adj" would
    // be read as \x03ad and a j. The name lengths are 4, 0 and 3; an empty name is legal and keeps
    // its place in the table.
    l.names = std::string(
        "\x03\x04noun\x00\x03"
        "adj",
        11);
    l.blocks += "TRAILING";
    const ByteVec file = file_of(l);
    auto r = decode_glosses_header(file);
    ASSERT_TRUE(r) << r.error().message;
    EXPECT_EQ(r->pos_names, (PosTable{"noun", "", "adj"}));
    EXPECT_EQ(r->plain_size, 40u);
    EXPECT_EQ(r->block_count, 3u);
    EXPECT_EQ(as_chars(r->zstd_dictionary), "DICT");
    EXPECT_EQ(r->base_words.size(), 8u);
    EXPECT_EQ(as_chars(r->blocks), "aaabbbbcc");
    // The names are views into the file, not copies.
    EXPECT_EQ(reinterpret_cast<const std::uint8_t*>(r->pos_names[0].data()), file.data() + 7);

    // The offsets lie on both sides of each boundary: 9 is still in block 0, while 10 opens block
    // 1. A block includes its start and excludes its end.
    struct Find {
        std::uint64_t offset;
        std::uint32_t block, start, end;
        std::string_view frame;
    };
    for (const Find& f : {Find{0, 0, 0, 10, "aaa"}, Find{9, 0, 0, 10, "aaa"}, Find{10, 1, 10, 25, "bbbb"},
                          Find{24, 1, 10, 25, "bbbb"}, Find{25, 2, 25, 40, "cc"}, Find{39, 2, 25, 40, "cc"}}) {
        auto b = find_gloss_block(*r, f.offset);
        ASSERT_TRUE(b) << f.offset;
        EXPECT_EQ(b->index, f.block) << f.offset;
        EXPECT_EQ(b->plain_start, f.start) << f.offset;
        EXPECT_EQ(b->plain_end, f.end) << f.offset;
        EXPECT_EQ(as_chars(b->frame), f.frame) << f.offset;
    }
    // 40 is the plain size and so the first offset in no block. The low 32 bits of 1 << 40 are all
    // zero, so a lookup that narrowed the offset would return block 0.
    for (std::uint64_t beyond : {40ull, 41ull, 1ull << 40}) EXPECT_FALSE(find_gloss_block(*r, beyond)) << beyond;

    auto empty = decode_glosses_header(file_of(Layout{}));
    ASSERT_TRUE(empty) << empty.error().message;
    EXPECT_TRUE(empty->pos_names.empty());
    EXPECT_EQ(empty->block_count, 0u);
    EXPECT_FALSE(find_gloss_block(*empty, 0));
}

TEST(GlossesHeader, BadUtf8NameCarriesTheUtf8Error) {
    Layout l;
    l.names = "\x01\x03n\xffn";
    auto r = decode_glosses_header(file_of(l));
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().message, "bad utf8 in pos table");
    ASSERT_NE(r.error().cause, nullptr);
    EXPECT_EQ(r.error().cause->message, "invalid utf-8 sequence of 1 bytes from index 1");
}

const std::vector<std::string> pos = {"noun", "verb"};

TEST(GlossesRecord, Failures) {
    struct Case {
        std::string name;
        ByteVec record;
        std::vector<std::string> table;
        std::string message;
    };
    // A record is a section count, then for each section a pos_idx, a meaning count and the
    // meanings, each a two-byte little-endian length and its text. In {1, 0, 1, 3, 0, 'a', 'b'}
    // the one meaning claims 3 bytes and has 2. Lengths are unsigned, so FF FF asks for 65535
    // bytes.
    const std::vector<Case> cases = {
        {"empty", {}, pos, "empty buffer"},
        {"no section header", {1}, pos, "truncated record"},
        {"half a section header", {1, 0}, pos, "truncated record"},
        {"second section missing", {2, 0, 0}, pos, "truncated record"},
        {"pos out of range", {1, 2, 0}, pos, "pos_idx 2 out of range"},
        {"pos 255", {1, 255, 0}, pos, "pos_idx 255 out of range"},
        {"empty table", {1, 0, 0}, {}, "pos_idx 0 out of range"},
        {"no meaning length", {1, 0, 1}, pos, "truncated meaning length"},
        {"half a meaning length", {1, 0, 1, 3}, pos, "truncated meaning length"},
        {"no meaning bytes", {1, 0, 1, 3, 0}, pos, "truncated meaning bytes"},
        {"meaning cut", {1, 0, 1, 3, 0, 'a', 'b'}, pos, "truncated meaning bytes"},
        {"second meaning cut", {1, 0, 2, 1, 0, 'a', 5, 0, 'a', 'b'}, pos, "truncated meaning bytes"},
        {"long length", {1, 0, 1, 0xFF, 0xFF, 'a'}, pos, "truncated meaning bytes"},
    };
    for (const Case& c : cases) {
        auto r = decode_entry(c.record, c.table);
        ASSERT_FALSE(r) << c.name;
        EXPECT_EQ(r.error().message, c.message) << c.name;
    }
}

TEST(GlossesRecord, BadUtf8MeaningCarriesTheUtf8Error) {
    // The explicit length of 8 keeps the zero high byte of the meaning length. The text ends in
    // \xc3, which opens a two-byte sequence, so the cause is an incomplete sequence and not an
    // invalid one.
    auto r = decode_entry(as_bytes(std::string("\x01\x01\x01\x03\x00"
                                               "ab\xc3",
                                               8)),
                          pos);
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().message, "bad utf8 in meaning");
    ASSERT_NE(r.error().cause, nullptr);
    EXPECT_EQ(r.error().cause->message, "incomplete utf-8 byte sequence from index 2");
}

TEST(GlossesRecord, DecodesExactlyWhatTheCountsSay) {
    // Zero sections: an empty entry of one byte, whatever follows.
    auto empty = decode_entry(as_bytes(std::string("\x00\x01\x00", 3)), pos);
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->entry.sections.empty());
    EXPECT_EQ(empty->consumed, 1u);

    // Sections out of table order, an empty meaning, and the next record's bytes after it.
    const std::string record = std::string(
                                   "\x02\x01\x02\x00\x00\x04\x00"
                                   "h\xc3\xa4t",
                                   11) +
                               std::string(
                                   "\x00\x01\x02\x00"
                                   "ok",
                                   6);
    auto r = decode_entry(as_bytes(record + "\x01\x00"), pos);
    ASSERT_TRUE(r) << r.error().message;
    // That is 17, the 11 and 6 bytes of the two literals, without what follows them. The sections
    // keep the record's order, so verb (index 1) stays ahead of noun (index 0).
    EXPECT_EQ(r->consumed, record.size());
    EXPECT_EQ(r->entry, (Entry{{{"verb", {"", "h\xc3\xa4t"}}, {"noun", {"ok"}}}}));
}

// Records as the data build makes them: headwords in order with their offsets.
struct Made {
    ByteVec payload;
    HeadwordOffsets headwords;
};

// An offset is the payload's size before the record is appended, so a record ends where the next
// one begins. Padding the key to six digits keeps byte order equal to record order up to a million
// records, and encode_glosses refuses headwords that are out of byte order.
Made make_records(const std::vector<std::vector<SectionInput>>& records) {
    Made m;
    for (std::size_t i = 0; i < records.size(); ++i) {
        auto bytes = encode_record(records[i]);
        EXPECT_TRUE(bytes) << bytes.error().message;
        m.headwords.emplace_back(fmt::format("w{:06}", i), m.payload.size());
        m.payload.insert(m.payload.end(), bytes->begin(), bytes->end());
    }
    return m;
}

// Every block decompressed on its own, checked as a frame and joined.
ByteVec join_blocks(const GlossesHeader& header) {
    ByteVec plain;
    // Null means the file has no dictionary and selects the plain decompression call below.
    // ZSTD_freeDDict accepts null, so the clean-up needs no case of its own.
    ZSTD_DDict* dictionary = header.zstd_dictionary.empty()
                                 ? nullptr
                                 : ZSTD_createDDict(header.zstd_dictionary.data(), header.zstd_dictionary.size());
    ZSTD_DCtx* context = ZSTD_createDCtx();
    // Each turn moves on to the end of the block just read. The loop ends because the header
    // decoder refuses empty blocks, so the offset has to grow.
    for (std::uint64_t offset = 0; offset < header.plain_size;) {
        const auto block = find_gloss_block(header, offset);
        EXPECT_TRUE(block);
        if (!block) break;
        // This belongs to zstd's experimental API and is visible because ZSTD_STATIC_LINKING_ONLY
        // is defined before zstd.h is included.
        ZSTD_frameHeader fh;
        EXPECT_EQ(ZSTD_getFrameHeader(&fh, block->frame.data(), block->frame.size()), 0u);
        EXPECT_EQ(fh.checksumFlag, 1u);
        EXPECT_EQ(fh.frameContentSize, block->plain_end - block->plain_start);
        // The buffer is exactly as large as the index promises. A longer frame makes zstd return
        // an error code and a shorter one a smaller n, so both fail the comparison.
        ByteVec part(block->plain_end - block->plain_start);
        const std::size_t n =
            dictionary
                ? ZSTD_decompress_usingDDict(context, part.data(), part.size(), block->frame.data(),
                                             block->frame.size(), dictionary)
                : ZSTD_decompressDCtx(context, part.data(), part.size(), block->frame.data(), block->frame.size());
        EXPECT_EQ(n, part.size()) << (ZSTD_isError(n) ? ZSTD_getErrorName(n) : "");
        plain.insert(plain.end(), part.begin(), part.end());
        offset = block->plain_end;
    }
    ZSTD_freeDCtx(context);
    ZSTD_freeDDict(dictionary);
    return plain;
}

TEST(GlossesWriter, RoundTripsRecordsBlocksAndBaseWords) {
    std::vector<std::string> names = {"noun", "verb", "adj"};
    // The third record holds the longest meaning that a two-byte length can describe, and the
    // second has no sections. They take 20, 1 and 65551 bytes, so the first three offsets are 0,
    // 20 and 21.
    std::vector<std::vector<SectionInput>> records = {
        {{0, {"house", "building"}}},
        {},
        {{2, {std::string(65535, 'x')}}, {1, {"", "p\xc3\xa4\xc3\xa4"}}},
    };
    for (int i = 0; i < 300; ++i)
        records.push_back({{static_cast<std::uint8_t>(i % 3), {fmt::format("meaning {}", i)}}});
    const Made m = make_records(records);
    auto file = encode_glosses(names, m.payload, m.headwords, 3, GlossBlocking{256, 0});
    ASSERT_TRUE(file) << file.error().message;

    auto header = decode_glosses_header(*file);
    ASSERT_TRUE(header) << header.error().message;
    EXPECT_EQ(header->pos_names, (PosTable{"noun", "verb", "adj"}));
    EXPECT_EQ(header->plain_size, m.payload.size());
    // The 300 short records take 14 to 16 bytes each, 4690 in all. In blocks of at most 256 bytes
    // they need 19 or more.
    EXPECT_GT(header->block_count, 10u);
    EXPECT_TRUE(header->zstd_dictionary.empty());
    EXPECT_EQ(header->blocks.data() + header->blocks.size(), file->data() + file->size());
    EXPECT_EQ(join_blocks(*header), m.payload);

    // Blocks start at records only, and only the long record fills one beyond the target.
    const std::vector<std::string> table(names.begin(), names.end());
    for (std::size_t i = 0; i < records.size(); ++i) {
        const std::uint64_t offset = m.headwords[i].second;
        const auto block = find_gloss_block(*header, offset);
        ASSERT_TRUE(block);
        const std::size_t end = i + 1 < records.size() ? m.headwords[i + 1].second : m.payload.size();
        EXPECT_LE(end, block->plain_end) << "record " << i << " crosses a block end";
        EXPECT_TRUE(block->plain_end - block->plain_start <= 256 || i == 2) << i;
        auto d = decode_entry(Bytes(m.payload).subspan(offset), table);
        ASSERT_TRUE(d) << d.error().message;
        EXPECT_EQ(d->consumed, end - offset);
    }

    auto words = decode_base_words(header->base_words);
    ASSERT_TRUE(words) << words.error().message;
    ASSERT_EQ(words->count, records.size());
    for (std::uint32_t i = 0; i < words->count; ++i) EXPECT_EQ(base_word(*words, i), m.headwords[i].first);
}

TEST(GlossesWriter, LargePayloadTrainsADictionaryThatShrinksIt) {
    std::vector<std::vector<SectionInput>> records;
    std::uint32_t x = 12345;
    const char* words[] = {"house", "building", "to run", "quickly", "the", "of a", "genitive singular of", "talo"};
    for (int i = 0; i < 40000; ++i) {
        std::string text;
        for (int k = 0; k < 6; ++k) {
            x = x * 1103515245u + 12345u;
            // The word comes from bits 16 to 18 because the low bits of such a generator repeat
            // quickly; the lowest just alternates. The fixed seed and unsigned wrap-around give
            // the same text on every run.
            text += words[(x >> 16) % 8];
            text += ' ';
        }
        records.push_back({{0, {text}}});
    }
    const Made m = make_records(records);
    // The same payload is written with a dictionary of up to 32,000 bytes and with none. A block
    // of 4096 bytes gives its frame little earlier text to refer back to, which a dictionary makes
    // up for. The file size includes the dictionary, so the saving has to exceed its cost.
    auto trained = encode_glosses({"noun"}, m.payload, m.headwords, 3, GlossBlocking{4096, 32'000});
    auto plain = encode_glosses({"noun"}, m.payload, m.headwords, 3, GlossBlocking{4096, 0});
    ASSERT_TRUE(trained && plain);
    auto header = decode_glosses_header(*trained);
    ASSERT_TRUE(header) << header.error().message;
    EXPECT_FALSE(header->zstd_dictionary.empty());
    EXPECT_LE(header->zstd_dictionary.size(), 32'000u);
    EXPECT_LT(trained->size(), plain->size());
    EXPECT_EQ(join_blocks(*header), m.payload);
}

TEST(GlossesWriter, EmptyPayloadHasNoBlocks) {
    auto file = encode_glosses({"noun"}, {}, {}, 19);
    ASSERT_TRUE(file);
    auto header = decode_glosses_header(*file);
    ASSERT_TRUE(header) << header.error().message;
    EXPECT_EQ(header->plain_size, 0u);
    EXPECT_EQ(header->block_count, 0u);
    EXPECT_TRUE(header->blocks.empty());
}

TEST(GlossesWriter, RefusesWhatTheFormatCannotHold) {
    std::vector<SectionInput> too_many_sections(256, SectionInput{0, {"a"}});
    // Each record goes one step past a rule: section and meaning counts are single bytes and stop
    // at 255, a meaning's length is two bytes and stops at 65535, and text has to be UTF-8.
    std::vector<std::vector<SectionInput>> bad_records = {
        too_many_sections,
        {{0, std::vector<std::string>(256, "a")}},
        {{0, {"ok", std::string(65536, 'x')}}},
        {{0, {"a\xff"}}},
    };
    for (const auto& rec : bad_records) {
        auto r = encode_record(rec);
        ASSERT_FALSE(r);
        EXPECT_FALSE(r.error().message.empty());
    }
    // Both counts at their limit are accepted, and so are empty meanings and several sections with
    // the same pos_idx.
    EXPECT_TRUE(encode_record(std::vector<SectionInput>(255, SectionInput{0, std::vector<std::string>(255, "")})));

    EXPECT_FALSE(encode_glosses(std::vector<std::string>(256, "n"), {}, {}));
    EXPECT_FALSE(encode_glosses({std::string(256, 'n')}, {}, {}));
    EXPECT_FALSE(encode_glosses({"\xc3"}, {}, {}));
    EXPECT_TRUE(encode_glosses(std::vector<std::string>(255, std::string(255, 'n')), {}, {}, 1));
    // Base ids are key ranks: the headwords must come in byte order, once each, as UTF-8.
    for (const HeadwordOffsets& bad :
         {HeadwordOffsets{{"b", 0}, {"a", 0}}, HeadwordOffsets{{"a", 0}, {"a", 0}}, HeadwordOffsets{{"a\xff", 0}}})
        EXPECT_FALSE(encode_glosses({"noun"}, {}, bad));
}

}  // namespace
}  // namespace orvello
