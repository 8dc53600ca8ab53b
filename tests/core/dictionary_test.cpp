/*
 * Loads dictionaries from a pair of in-memory images, an index of headwords and a file of
 * compressed glosses, and checks both what they answer and how they fail. Loading checks the index
 * first, then the glosses header, then that the two agree on the number of words. Blocks are
 * unpacked when an entry is asked for, so damage inside one shows up at lookup and not at load.
 * The tests damage copies of good images and compare error texts from the outermost message to the
 * innermost cause. The dictionary points into the images, which must therefore outlive it.
 */
#include <fmt/format.h>
#include <gtest/gtest.h>
#include <zstd.h>
#include <zstd_errors.h>

#include <functional>

#include "core/dictionary.hpp"
#include "format/report.hpp"
#include "tests/support/fixtureimages.hpp"

namespace orvello {
namespace {

using namespace testimages;

// Runs the same lookups with one large block and with several small ones, so that finding the
// right block is tested as well as reading a record.
TEST(LoadDictionary, LoadsAndLooksUpEveryHeadword) {
    // One block, and a block for each record or two.
    for (std::size_t block_size : {4096u, 16u}) {
        const GlossesImages images = make_glosses(sample_headwords(), block_size);
        auto dict = load_dictionary(images.fst, images.bin);
        ASSERT_TRUE(dict) << format_report(dict.error());
        EXPECT_EQ(dict->pos_names, pos_names);
        EXPECT_EQ(dict->glosses.plain_size, images.plain.size());
        EXPECT_EQ(dict->glosses.block_count > 1, block_size == 16);
        // The images are used in place, not copied.
        EXPECT_EQ(dict->headword_index.image.data(), images.fst.data());
        // The view of the blocks has to end exactly where the file ends. Comparing ends also
        // proves that it points into the image.
        EXPECT_EQ(dict->glosses.blocks.data() + dict->glosses.blocks.size(), images.bin.data() + images.bin.size());
        ASSERT_EQ(dict->base_words.count, sample_headwords().size());
        EXPECT_EQ(base_word(dict->base_words, 1), "olla");

        for (const Headword& h : sample_headwords()) {
            auto entry = lookup_entry(*dict, h.word);
            ASSERT_TRUE(entry) << h.word;
            ASSERT_EQ(entry->sections.size(), h.sections.size()) << h.word;
            for (std::size_t s = 0; s < h.sections.size(); ++s) {
                // A record stores the part of speech as an index, and the entry returns the name
                // found at that index in the table.
                EXPECT_EQ(entry->sections[s].pos, pos_names[h.sections[s].pos_idx]);
                EXPECT_EQ(entry->sections[s].meanings, h.sections[s].meanings);
            }
        }
        // "tal" is a beginning of a headword and "talot" goes past one, so neither kind of partial
        // match may count. The empty word is absent too.
        for (const char* absent : {"", "tal", "talot", "kissat", "zzz"})
            EXPECT_FALSE(lookup_entry(*dict, absent)) << absent;
        // lookup_entry gives no reason for a missing word, while read_entry returns an error that
        // names it.
        EXPECT_EQ(read_entry(*dict, "tal").error().message, "not a headword");
    }
}

TEST(LoadDictionary, EmptyDictionaryLoads) {
    const GlossesImages images = make_glosses({});
    auto dict = load_dictionary(images.fst, images.bin);
    ASSERT_TRUE(dict) << format_report(dict.error());
    // Without headwords there is no block at all, so a lookup has to stop before it tries to open
    // one.
    EXPECT_EQ(dict->glosses.block_count, 0u);
    EXPECT_FALSE(lookup_entry(*dict, "talo"));
}

TEST(LoadDictionary, BrokenIndexFailsBeforeTheGlossesFileIsRead) {
    const GlossesImages images = make_glosses(sample_headwords());
    ByteVec truncated_fst(images.fst.begin(), images.fst.begin() + 10);
    const ByteVec garbage_bin = {'X', 'X', 'X', 'X'};
    for (const ByteVec& fst : {ByteVec{}, truncated_fst}) {
        // A bad glosses.bin beside it must not change the error.
        auto r = load_dictionary(fst, garbage_bin);
        ASSERT_FALSE(r);
        EXPECT_EQ(r.error().message, "invalid fst: FST error");
        // An index error has no cause beneath it, so the report is a single line without the
        // "Caused by" part.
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

    // The blocks reach to the end of the file, so the byte lost here belongs to the last one. The
    // loader still reports it, because it checks that the blocks fit into the file.
    ByteVec cut(images.bin.begin(), images.bin.end() - 1);
    auto truncated = load_dictionary(images.fst, cut);
    ASSERT_FALSE(truncated);
    EXPECT_EQ(truncated.error().causes(), std::vector<std::string>{"truncated header"});

    // A name that is not UTF-8: two causes, the decoder's and the UTF-8 error beneath it.
    ByteVec bad_name = images.bin;
    bad_name[7] = 0xFF;  // first byte of "noun"
    // The index 0 in the message counts from the start of the name, although the bad byte is at
    // position 7 of the file. Two causes are numbered in a report, a single one is not.
    auto utf8 = load_dictionary(images.fst, bad_name);
    ASSERT_FALSE(utf8);
    EXPECT_EQ(format_report(utf8.error()),
              "orvello: parsing glosses.bin header\n"
              "\n"
              "Caused by:\n"
              "    0: bad utf8 in pos table\n"
              "    1: invalid utf-8 sequence of 1 bytes from index 0\n");
}

TEST(LoadDictionary, BaseWordsMustCountTheKeys) {
    const GlossesImages images = make_glosses(sample_headwords());
    // Leaving out the last headword gives a glosses file that is sound in itself but has 5 words
    // against the 6 keys of the index.
    const GlossesImages fewer = make_glosses({sample_headwords().begin(), sample_headwords().end() - 1});
    auto r = load_dictionary(images.fst, fewer.bin);
    ASSERT_FALSE(r);
    EXPECT_EQ(format_report(r.error()),
              "orvello: parsing glosses.bin header\n"
              "\n"
              "Caused by:\n"
              "    base-word table holds 5 words, glosses.fst 6 keys\n");
}

// A damaged block loads (only headers are read), is reported when it is
// read, and the entries it holds count as absent; the other blocks serve.
TEST(LookupEntry, DamagedBlocksAreReportedWhenRead) {
    const GlossesImages images = make_glosses(sample_headwords(), 16);
    const GlossesHeader header = *decode_glosses_header(images.bin);
    // Entry 2 of the block index is read below, so there must be a third block for it to describe.
    ASSERT_GE(header.block_count, 3u);
    // Turns a view into the good image into an offset, which then holds for the damaged copies as
    // well, since they have the same layout.
    const auto at = [&](Bytes view) { return static_cast<std::size_t>(view.data() - images.bin.data()); };
    // An index entry takes 8 bytes: where the block starts in the plain text, then where its frame
    // starts among the blocks. So 8 and 16 read the plain starts of blocks 1 and 2, and 12 and 20
    // further down their frame starts.
    const std::uint32_t second_start = *read_u32(header.block_index, 8);
    const std::uint32_t third_start = *read_u32(header.block_index, 16);
    const std::string first_word = sample_headwords()[0].word;  // block 0
    // The words of block 1.
    std::vector<std::string> in_second;
    for (std::size_t i = 0; i < sample_headwords().size(); ++i)
        if (images.offsets[i] >= second_start && images.offsets[i] < third_start)
            in_second.push_back(sample_headwords()[i].word);
    // With no word in block 1 the loops below would check nothing and pass.
    ASSERT_FALSE(in_second.empty());

    struct Case {
        std::string name;
        std::function<void(ByteVec&)> damage;
        std::vector<std::string> report;  // of a word in block 1
    };
    const std::string zstd = "zstd: ";
    // The first case flips the first byte of the frame in block 1. The second changes the fifth
    // byte from its end, just before the four bytes of the zstd checksum, so the frame still looks
    // whole and the checksum is what fails.
    const std::vector<Case> cases = {
        {"frame magic",
         [&](ByteVec& f) { f[at(header.blocks) + *read_u32(header.block_index, 12)] ^= 0xFF; },
         {"block 1 of glosses.bin", "decompressing glosses.bin",
          zstd + ZSTD_getErrorString(ZSTD_error_prefix_unknown)}},
        {"frame content",
         [&](ByteVec& f) { f[at(header.blocks) + *read_u32(header.block_index, 20) - 5] ^= 0x55; },
         {"block 1 of glosses.bin", "decompressing glosses.bin",
          zstd + ZSTD_getErrorString(ZSTD_error_checksum_wrong)}},
        // Block 0 then holds one byte less than its frame, block 1 one more.
        {"block start one early",
         [&](ByteVec& f) { put_u32(f, at(header.block_index) + 8, second_start - 1); },
         {"block 1 of glosses.bin", fmt::format("plain size mismatch: expected {}, got {}",
                                                third_start - second_start + 1, third_start - second_start)}},
    };
    for (const Case& c : cases) {
        ByteVec damaged = images.bin;
        c.damage(damaged);
        auto dict = load_dictionary(images.fst, damaged);
        // Loading has to succeed with each kind of damage, as the blocks are not unpacked yet.
        ASSERT_TRUE(dict) << c.name << ": " << format_report(dict.error());
        for (const std::string& word : in_second) {
            EXPECT_FALSE(lookup_entry(*dict, word)) << c.name << ": " << word;
            auto r = read_entry(*dict, word);
            ASSERT_FALSE(r) << c.name;
            // Puts the message and its causes into one list, outermost first, so a missing or
            // extra level fails too.
            std::vector<std::string> chain = {r.error().message};
            for (const std::string& cause : r.error().causes()) chain.push_back(cause);
            EXPECT_EQ(chain, c.report) << c.name;
        }
        // Moving the start of block 1 also changes the length of block 0, so the first word cannot
        // be expected to work in that case.
        if (c.name != "block start one early") {
            EXPECT_TRUE(lookup_entry(*dict, first_word)) << c.name;
        }
    }
    // A block one byte short of its frame is a zstd failure.
    ByteVec early = images.bin;
    // Block 0 now has room for one byte less than its frame unpacks to, so zstd itself stops.
    // Block 1 failed differently above: its frame unpacked, but to fewer bytes than the index
    // promised.
    put_u32(early, at(header.block_index) + 8, second_start - 1);
    auto dict = load_dictionary(images.fst, early);
    ASSERT_TRUE(dict);
    auto r = read_entry(*dict, first_word);
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().causes(), (std::vector<std::string>{"decompressing glosses.bin",
                                                            zstd + ZSTD_getErrorString(ZSTD_error_dstSize_tooSmall)}));
}

TEST(LookupEntry, UndecodableRecordsCountAsAbsent) {
    // Records: a good one, one naming a part of speech beyond the table, and
    // a last one whose meaning runs past the end of the payload.
    ByteVec plain = must(encode_record({{0, {"cat"}}}));
    // Each offset is taken before its record is appended, so it marks where that record begins.
    const std::uint64_t bad_pos = plain.size();
    plain.insert(plain.end(), {1, 7, 1, 1, 0, 'x'});
    const std::uint64_t cut = plain.size();
    // The meaning claims 9 bytes but just "a" and "b" follow. This record must stay last, or the
    // bytes of the next one could fill the gap.
    plain.insert(plain.end(), {1, 0, 1, 9, 0, 'a', 'b'});

    const ByteVec fst = fst_of({
        {"a", 0},
        {"bad pos", bad_pos},
        {"cut", cut},
        {"end", plain.size()},         // exactly the end: an empty record
        {"far", 0xFFFF'FFFF'FFFFull},  // far beyond the payload
        {"past", plain.size() + 1},    // just beyond it
    });
    // The glosses need the same six words as the index, or loading would fail on the count before
    // any record is read.
    const ByteVec bin = must(encode_glosses(pos_names, plain,
                                            {{"a", 0},
                                             {"bad pos", bad_pos},
                                             {"cut", cut},
                                             {"end", plain.size()},
                                             {"far", 0xFFFF'FFFF'FFFFull},
                                             {"past", plain.size() + 1}},
                                            3));
    auto dict = load_dictionary(fst, bin);
    ASSERT_TRUE(dict) << format_report(dict.error());
    // The good record shares its payload with the bad ones and must still be found.
    EXPECT_TRUE(lookup_entry(*dict, "a"));
    for (const char* word : {"bad pos", "cut", "end", "past", "far"}) EXPECT_FALSE(lookup_entry(*dict, word)) << word;
}

}  // namespace
}  // namespace orvello
