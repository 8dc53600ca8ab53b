/*
 * Checks the glosses format in both directions: hand-built headers and records go through the
 * decoders, and the writer's output goes back through those decoders and through zstd itself. A
 * file is magic, version, a names table, the plain and packed sizes, then one zstd frame.
 * Unpacked, the frame is a run of records with no separators, so a reader needs a record's offset
 * or the consumed count of the one before. The failure tables pin exact messages, which also shows
 * the order in which the bytes are judged.
 */
#include <gtest/gtest.h>
#define ZSTD_STATIC_LINKING_ONLY
#include <zstd.h>

#include <string>
#include <vector>

#include "format/glosses.hpp"
#include "format/write/glosseswriter.hpp"

namespace orvello {
namespace {

using ByteVec = std::vector<std::uint8_t>;

ByteVec bytes_of(std::string_view s) { return ByteVec(s.begin(), s.end()); }

// Joins magic and version 1 with the caller's parts. names_part must bring its own count and
// length bytes, and both sizes go low byte first, so 1234 becomes d2 04 00 00. c is not compared
// with the length of rest, which lets a test claim a payload longer or shorter than what follows.
ByteVec header_with(std::string_view names_part, std::uint32_t plain, std::uint32_t c, std::string_view rest) {
    std::string s = "ORVB\x01";
    s += names_part;
    for (int i = 0; i < 4; ++i) s += static_cast<char>(plain >> (8 * i));
    for (int i = 0; i < 4; ++i) s += static_cast<char>(c >> (8 * i));
    s += rest;
    return bytes_of(s);
}

TEST(GlossesHeader, FailuresInReadOrder) {
    struct Case {
        std::string name;
        ByteVec file;
        std::string message;
    };
    // 27 bytes: 5 for magic and version, 11 for the count and two names, 8 for the sizes and 3 of
    // payload. The second literal holds zero bytes, so its length of 11 has to be passed or the
    // string would end after its first byte.
    const std::string full = std::string("ORVB\x01\x02\x04noun\x04verb") + std::string("\x03\0\0\0\x03\0\0\0abc", 11);
    // The magic is judged as soon as four bytes exist, so "orvb" alone is bad magic while "ORV" is
    // truncated. The version comes next and is refused before the names are looked at.
    std::vector<Case> cases = {
        {"empty", {}, "truncated header"},
        {"three bytes", bytes_of("ORV"), "truncated header"},
        {"magic only", bytes_of("ORVB"), "truncated header"},
        {"last magic byte", bytes_of("ORVC\x01"), "bad magic"},
        {"first magic byte", {'X', 'R', 'V', 'B', 1, 0}, "bad magic"},
        {"lower case", bytes_of("orvb"), "bad magic"},
        {"version 2", {'O', 'R', 'V', 'B', 2, 0}, "unsupported version 2"},
        {"version 0", bytes_of(std::string("ORVB\0\0", 6)), "unsupported version 0"},
        {"version 255", bytes_of("ORVB\xff"), "unsupported version 255"},
        {"no name count", bytes_of("ORVB\x01"), "truncated header"},
        {"name cut", bytes_of("ORVB\x01\x01\x04nou"), "truncated header"},
        {"name length missing", bytes_of("ORVB\x01\x02\x04noun"), "truncated header"},
        {"sizes cut", {'O', 'R', 'V', 'B', 1, 0, 1, 0, 0, 0, 2, 0}, "truncated header"},
        {"payload past the end", header_with(std::string("\0", 1), 3, 4, "abc"), "truncated header"},
    };
    // Cutting a valid header anywhere must fail as truncated, never read further.
    for (std::size_t n = 5; n < full.size(); ++n)
        cases.push_back({"cut at " + std::to_string(n), bytes_of(full.substr(0, n)), "truncated header"});
    for (const Case& c : cases) {
        auto r = decode_glosses_header(c.file);
        ASSERT_FALSE(r) << c.name;
        EXPECT_EQ(r.error().message, c.message) << c.name;
        EXPECT_EQ(r.error().cause, nullptr) << c.name;
    }
    ASSERT_TRUE(decode_glosses_header(bytes_of(full)));
}

TEST(GlossesHeader, ReadsNamesSizesAndPayloadIgnoringTrailingBytes) {
    // The literal is split before adj because a and d are hex digits and would be read as part of
    // \x03. Payload size 3 ends the payload at xyz. The first name starts at byte 7, after four
    // bytes of magic and one each for version, name count and name length.
    ByteVec file = header_with(std::string("\x03\x04noun\x00\x03" "adj", 11), 1234, 3, "xyzTRAILING");
    auto r = decode_glosses_header(file);
    ASSERT_TRUE(r) << r.error().message;
    EXPECT_EQ(r->pos_names, (PosTable{"noun", "", "adj"}));
    EXPECT_EQ(r->plain_size, 1234u);
    EXPECT_EQ(std::string(as_chars(r->payload)), "xyz");
    // The names are views into the file, not copies.
    EXPECT_EQ(reinterpret_cast<const std::uint8_t*>(r->pos_names[0].data()), file.data() + 7);

    // The file here is a temporary that is gone after this statement, so only emptiness may be
    // checked afterwards, not bytes behind the views.
    auto empty_table = decode_glosses_header(header_with(std::string("\0", 1), 0, 0, ""));
    ASSERT_TRUE(empty_table);
    EXPECT_TRUE(empty_table->pos_names.empty());
    EXPECT_TRUE(empty_table->payload.empty());
}

TEST(GlossesHeader, BadUtf8NameCarriesTheUtf8Error) {
    auto r = decode_glosses_header(header_with("\x01\x03n\xffn", 0, 0, ""));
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
    // A record is a section count, then per section a name index and a meaning count, then per
    // meaning a two-byte length, low byte first, and its text. In the second-meaning case, 1 0 2
    // says one section, name 0, two meanings; the first is 1 0 a, and 5 0 then promises five bytes
    // where two remain.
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
    // c3 opens a two-byte sequence, but the meaning's length of 3 ends there, so the error is an
    // incomplete sequence at index 2 rather than an invalid one.
    auto r = decode_entry(as_bytes(std::string("\x01\x01\x01\x03\x00" "ab\xc3", 8)), pos);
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
    const std::string record = std::string("\x02\x01\x02\x00\x00\x04\x00" "h\xc3\xa4t", 11) + std::string("\x00\x01\x02\x00" "ok", 6);
    auto r = decode_entry(as_bytes(record + "\x01\x00"), pos);
    ASSERT_TRUE(r) << r.error().message;
    EXPECT_EQ(r->consumed, record.size());
    EXPECT_EQ(r->entry, (Entry{{{"verb", {"", "h\xc3\xa4t"}}, {"noun", {"ok"}}}}));
}

TEST(GlossesWriter, RoundTripsRecordsAndTheFrame) {
    std::vector<std::string> names = {"noun", "verb", "adj"};
    std::vector<std::vector<SectionInput>> records = {
        {{0, {"house", "building"}}},
        {},
        {{2, {std::string(65535, 'x')}}, {1, {"", "p\xc3\xa4\xc3\xa4"}}},
    };
    ByteVec payload;
    std::vector<std::size_t> offsets;
    for (const auto& rec : records) {
        auto bytes = encode_record(rec);
        ASSERT_TRUE(bytes) << bytes.error().message;
        // Taken before the append, so it is where this record starts. The first record is 20 bytes
        // and the empty one a single byte, which gives offsets 0, 20 and 21.
        offsets.push_back(payload.size());
        payload.insert(payload.end(), bytes->begin(), bytes->end());
    }
    auto file = encode_glosses(names, payload, 3);
    ASSERT_TRUE(file) << file.error().message;

    auto header = decode_glosses_header(*file);
    ASSERT_TRUE(header) << header.error().message;
    EXPECT_EQ(header->pos_names, (PosTable{"noun", "verb", "adj"}));
    EXPECT_EQ(header->plain_size, payload.size());
    // The frame ends the file, declares its size and has no checksum.
    EXPECT_EQ(header->payload.data() + header->payload.size(), file->data() + file->size());
    EXPECT_EQ(ZSTD_getFrameContentSize(header->payload.data(), header->payload.size()), payload.size());
    ZSTD_frameHeader fh;
    ASSERT_EQ(ZSTD_getFrameHeader(&fh, header->payload.data(), header->payload.size()), 0u);
    EXPECT_EQ(fh.checksumFlag, 0u);
    EXPECT_EQ(fh.dictID, 0u);

    ByteVec plain(header->plain_size);
    ASSERT_EQ(ZSTD_decompress(plain.data(), plain.size(), header->payload.data(), header->payload.size()),
              payload.size());
    EXPECT_EQ(plain, payload);

    const std::vector<std::string> table(names.begin(), names.end());
    for (std::size_t i = 0; i < records.size(); ++i) {
        auto d = decode_entry(Bytes(plain).subspan(offsets[i]), table);
        ASSERT_TRUE(d) << d.error().message;
        std::size_t end = i + 1 < records.size() ? offsets[i + 1] : plain.size();
        EXPECT_EQ(d->consumed, end - offsets[i]);
        ASSERT_EQ(d->entry.sections.size(), records[i].size());
        for (std::size_t s = 0; s < records[i].size(); ++s) {
            EXPECT_EQ(d->entry.sections[s].pos, names[records[i][s].pos_idx]);
            EXPECT_EQ(d->entry.sections[s].meanings, records[i][s].meanings);
        }
    }
}

TEST(GlossesWriter, LargePayloadUsesAnEightMebibyteWindow) {
    // 12 MiB is more than the expected 8 MiB window; for content that fits in the window, zstd can
    // record the content size as the window size instead.
    ByteVec payload(12u << 20);
    std::uint32_t x = 12345;
    for (auto& b : payload) {
        // The fixed seed gives the same bytes on each run, and unsigned wrap-around is well
        // defined. Bits 16 to 18 pick one of the letters a to h.
        x = x * 1103515245u + 12345u;
        b = static_cast<std::uint8_t>('a' + (x >> 16) % 8);
    }
    auto file = encode_glosses({}, payload, 1);
    ASSERT_TRUE(file);
    auto header = decode_glosses_header(*file);
    ASSERT_TRUE(header);
    ZSTD_frameHeader fh;
    ASSERT_EQ(ZSTD_getFrameHeader(&fh, header->payload.data(), header->payload.size()), 0u);
    EXPECT_EQ(fh.windowSize, 8ull << 20);
    EXPECT_EQ(fh.frameContentSize, payload.size());
}

TEST(GlossesWriter, EmptyPayloadStillDeclaresItsSize) {
    auto file = encode_glosses({"noun"}, {}, 19);
    ASSERT_TRUE(file);
    auto header = decode_glosses_header(*file);
    ASSERT_TRUE(header);
    EXPECT_EQ(header->plain_size, 0u);
    // An undeclared size would come back as ZSTD_CONTENTSIZE_UNKNOWN, a huge value, so 0 here is a
    // real declaration.
    EXPECT_EQ(ZSTD_getFrameContentSize(header->payload.data(), header->payload.size()), 0u);
}

TEST(GlossesWriter, RefusesWhatTheFormatCannotHold) {
    std::vector<SectionInput> too_many_sections(256, SectionInput{0, {"a"}});
    // One past each limit: 256 sections or meanings do not fit a one-byte count, nor 65536 bytes a
    // two-byte length. The last text is not UTF-8.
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
    // The limits themselves are allowed. All 255 sections share name 0, and each takes 2 + 255 * 2
    // = 512 bytes, so the record is 130561 bytes long.
    EXPECT_TRUE(encode_record(std::vector<SectionInput>(255, SectionInput{0, std::vector<std::string>(255, "")})));

    EXPECT_FALSE(encode_glosses(std::vector<std::string>(256, "n"), {}));
    EXPECT_FALSE(encode_glosses({std::string(256, 'n')}, {}));
    EXPECT_FALSE(encode_glosses({"\xc3"}, {}));
    EXPECT_TRUE(encode_glosses(std::vector<std::string>(255, std::string(255, 'n')), {}, 1));
}

}  // namespace
}  // namespace orvello
