/*
 * Checks that load_dictionary turns an index image and a glosses image into something lookup_entry
 * can search, and that each kind of damage gives its own error. Most tests build valid images,
 * damage a few bytes in a copy and compare the message and its causes. The index is examined
 * first, then the glosses header, then the compressed data and its size. Faults in single records
 * do not stop loading; they show up in lookup_entry as a missing word.
 */
#include <gtest/gtest.h>
#include <zstd.h>
#include <zstd_errors.h>

#include <fmt/format.h>

#include "core/dictionary.hpp"
#include "core/report.hpp"
#include "tests/loading/images.hpp"

namespace orvello {
namespace {

using namespace testimages;

TEST(LoadDictionary, LoadsAndLooksUpEveryHeadword) {
    const GlossesImages images = make_glosses(sample_headwords());
    auto dict = load_dictionary(images.fst, images.bin);
    ASSERT_TRUE(dict) << format_report(dict.error());
    EXPECT_EQ(dict->pos_names, pos_names);
    EXPECT_EQ(dict->payload, images.plain);
    // The index is used in place, not copied.
    EXPECT_EQ(dict->headword_index.image.data(), images.fst.data());

    for (const Headword& h : sample_headwords()) {
        auto entry = lookup_entry(*dict, h.word);
        ASSERT_TRUE(entry) << h.word;
        ASSERT_EQ(entry->sections.size(), h.sections.size()) << h.word;
        for (std::size_t s = 0; s < h.sections.size(); ++s) {
            EXPECT_EQ(entry->sections[s].pos, pos_names[h.sections[s].pos_idx]);
            EXPECT_EQ(entry->sections[s].meanings, h.sections[s].meanings);
        }
    }
    for (const char* absent : {"", "tal", "talot", "kissat", "zzz"}) EXPECT_FALSE(lookup_entry(*dict, absent)) << absent;
}

TEST(LoadDictionary, EmptyDictionaryLoads) {
    const GlossesImages images = make_glosses({});
    auto dict = load_dictionary(images.fst, images.bin);
    ASSERT_TRUE(dict) << format_report(dict.error());
    EXPECT_TRUE(dict->payload.empty());
    EXPECT_FALSE(lookup_entry(*dict, "talo"));
}

TEST(LoadDictionary, BrokenIndexFailsBeforeTheGlossesFileIsRead) {
    const GlossesImages images = make_glosses(sample_headwords());
    ByteVec truncated_fst(images.fst.begin(), images.fst.begin() + 10);
    // On its own this would fail for its magic. Getting the index error instead, without a header
    // context or a cause, shows that the index is examined first.
    const ByteVec garbage_bin = {'X', 'X', 'X', 'X'};
    for (const ByteVec& fst : {ByteVec{}, truncated_fst}) {
        // A bad glosses.bin beside it must not change the error.
        auto r = load_dictionary(fst, garbage_bin);
        ASSERT_FALSE(r);
        EXPECT_EQ(r.error().message, "invalid fst: FST error");
        EXPECT_EQ(r.error().cause, nullptr);
        EXPECT_EQ(format_report(r.error()), "orvello: invalid fst: FST error\n");
    }
}

TEST(LoadDictionary, HeaderFailuresCarryTheDecoderMessage) {
    const GlossesImages images = make_glosses(sample_headwords());
    ByteVec bad_magic = images.bin;
    bad_magic[3] = 'X';
    auto r = load_dictionary(images.fst, bad_magic);
    ASSERT_FALSE(r);
    EXPECT_EQ(format_report(r.error()),
              "orvello: parsing glosses.bin header\n"
              "\n"
              "Caused by:\n"
              "    bad magic\n");

    // The missing byte is the last of the file, yet the error is about the header, because the
    // decoder holds the declared sizes against the bytes present before anything is decompressed.
    ByteVec cut(images.bin.begin(), images.bin.end() - 1);
    auto truncated = load_dictionary(images.fst, cut);
    ASSERT_FALSE(truncated);
    EXPECT_EQ(truncated.error().causes(), std::vector<std::string>{"truncated header"});

    // A name that is not UTF-8: two causes, the decoder's and the UTF-8 error beneath it.
    ByteVec bad_name = images.bin;
    // The index in the UTF-8 message counts from the start of the name, not of the file, so this
    // byte is reported as index 0.
    bad_name[7] = 0xFF;  // first byte of "noun"
    auto utf8 = load_dictionary(images.fst, bad_name);
    ASSERT_FALSE(utf8);
    EXPECT_EQ(format_report(utf8.error()),
              "orvello: parsing glosses.bin header\n"
              "\n"
              "Caused by:\n"
              "    0: bad utf8 in pos table\n"
              "    1: invalid utf-8 sequence of 1 bytes from index 0\n");
}

TEST(LoadDictionary, DeclaredPlainSizeMustMatchTheFrame) {
    const GlossesImages images = make_glosses(sample_headwords());
    const auto size = static_cast<std::uint32_t>(images.plain.size());

    // The frame stays as it is and just the declared size changes. One byte too small leaves zstd
    // no room, so the error comes from zstd and is wrapped as a cause.
    ByteVec smaller = images.bin;
    put_u32(smaller, plain_size_offset(), size - 1);
    auto r = load_dictionary(images.fst, smaller);
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().message, "decompressing glosses.bin");
    EXPECT_EQ(r.error().causes(),
              std::vector<std::string>{std::string("zstd: ") + ZSTD_getErrorString(ZSTD_error_dstSize_tooSmall)});

    // With too large a size decompression succeeds but yields fewer bytes than declared. The
    // loader has to compare the two itself, and that error has no cause beneath it.
    for (std::uint32_t declared : {size + 1, size + 1000}) {
        ByteVec larger = images.bin;
        put_u32(larger, plain_size_offset(), declared);
        auto m = load_dictionary(images.fst, larger);
        ASSERT_FALSE(m);
        EXPECT_EQ(m.error().message, fmt::format("plain size mismatch: expected {}, got {}", declared, size));
        EXPECT_EQ(m.error().cause, nullptr);
    }
}

TEST(LoadDictionary, DamagedFrameIsAZstdFailure) {
    const GlossesImages images = make_glosses(sample_headwords());
    ByteVec damaged = images.bin;
    const std::size_t frame = plain_size_offset() + 8;
    // XOR with 0xFF flips every bit, so the byte is sure to differ from what it was, whatever its
    // value.
    damaged[frame] ^= 0xFF;  // the frame's magic number
    auto r = load_dictionary(images.fst, damaged);
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().message, "decompressing glosses.bin");
    ASSERT_EQ(r.error().causes().size(), 1u);
    EXPECT_EQ(r.error().causes()[0], std::string("zstd: ") + ZSTD_getErrorString(ZSTD_error_prefix_unknown));
}

TEST(LookupEntry, UndecodableRecordsCountAsAbsent) {
    // Records: a good one, one naming a part of speech beyond the table, and
    // a last one whose meaning runs past the end of the payload.
    ByteVec plain = must(encode_record({{0, {"cat"}}}));
    // Each offset is taken just before its record is appended. The first record has 8 bytes
    // (count, pos_idx, meaning count, two length bytes, "cat"), so bad_pos is 8, cut is 14 and the
    // payload ends at 21. The record at cut claims a meaning of 9 bytes and has 2.
    const std::uint64_t bad_pos = plain.size();
    plain.insert(plain.end(), {1, 7, 1, 1, 0, 'x'});
    const std::uint64_t cut = plain.size();
    plain.insert(plain.end(), {1, 0, 1, 9, 0, 'a', 'b'});

    // The index is built by hand so that it can hold offsets that no record has. The keys are in
    // byte order, while the offsets need not rise: "far" comes before "past".
    const ByteVec fst = fst_of({
        {"a", 0},
        {"bad pos", bad_pos},
        {"cut", cut},
        {"end", plain.size()},         // exactly the end: an empty record
        {"far", 0xFFFF'FFFF'FFFFull},  // far beyond the payload
        {"past", plain.size() + 1},    // just beyond it
    });
    const ByteVec bin = must(encode_glosses(pos_names, plain, 3));
    // Loading succeeds because neither the records nor the offsets are checked at this point. Each
    // lookup therefore has to check its offset against the payload, and a bad neighbour must not
    // hide the good record at 0.
    auto dict = load_dictionary(fst, bin);
    ASSERT_TRUE(dict) << format_report(dict.error());
    EXPECT_TRUE(lookup_entry(*dict, "a"));
    for (const char* word : {"bad pos", "cut", "end", "past", "far"}) EXPECT_FALSE(lookup_entry(*dict, word)) << word;
}

}  // namespace
}  // namespace orvello
