/*
 * Encodes random gloss records and random id lists, decodes them again and compares the result
 * with the input. In the first test each record is encoded on its own and appended to one plain
 * buffer while its start offset is noted; the buffer then goes through the file encoder, and its
 * blocks are read back and joined. Since the joined bytes must equal the buffer, the noted offsets
 * can be used to decode every record from them. The second test does the same for a table of id
 * lists addressed by position. Fixed seeds make a failure repeatable.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "core/glossblocks.hpp"
#include "format/glosses.hpp"
#include "format/multi.hpp"
#include "format/utf8.hpp"
#include "format/write/glosseswriter.hpp"
#include "format/write/multiwriter.hpp"

namespace orvello {
namespace {

// max_chars counts code points, not bytes; a character here takes one to four bytes in UTF-8. NUL
// and newline are included, so text must survive without relying on a terminator.
std::string random_text(std::mt19937& rng, std::size_t max_chars) {
    static const char32_t alphabet[] = {U'a', U'z', U' ', U'\n', U'ä', U'ö', U'€', U'𝄞', U'[', U'\0'};
    std::string s;
    for (std::size_t n = rng() % (max_chars + 1); n > 0; --n) append_utf8(s, alphabet[rng() % std::size(alphabet)]);
    return s;
}

TEST(RoundTrip, RandomRecordsThroughTheWholeFile) {
    std::mt19937 rng(7);
    std::vector<std::string> names;
    for (int i = 0; i < 30; ++i) names.push_back(random_text(rng, 8));

    std::vector<std::vector<SectionInput>> records(400);
    std::vector<std::uint8_t> plain;
    std::vector<std::size_t> offsets;
    HeadwordOffsets headwords;
    for (auto& rec : records) {
        rec.resize(rng() % 6);
        for (SectionInput& s : rec) {
            s.pos_idx = static_cast<std::uint8_t>(rng() % names.size());
            s.meanings.resize(rng() % 8);
            // About one meaning in ten may reach 400 characters instead of 30, which mixes long
            // strings among short ones.
            for (std::string& m : s.meanings) m = random_text(rng, rng() % 10 == 0 ? 400 : 30);
        }
        auto bytes = encode_record(rec);
        ASSERT_TRUE(bytes) << bytes.error().message;
        // Has to be noted before the insert below, while the size is still the start of this
        // record.
        offsets.push_back(plain.size());
        // The suffix runs from 1001 to 1400, always four digits, so two headwords differ even when
        // their random parts are equal.
        headwords.emplace_back(random_text(rng, 4) + std::to_string(1000 + offsets.size()), plain.size());
        plain.insert(plain.end(), bytes->begin(), bytes->end());
    }
    std::sort(headwords.begin(), headwords.end());  // byte order; the offsets keep naming every record
    auto file = encode_glosses(names, plain, headwords, 5, GlossBlocking{1024, 0});
    ASSERT_TRUE(file) << file.error().message;
    auto header = decode_glosses_header(*file);
    ASSERT_TRUE(header) << header.error().message;
    ASSERT_EQ(header->pos_names.size(), names.size());
    for (std::size_t i = 0; i < names.size(); ++i) EXPECT_EQ(header->pos_names[i], names[i]);
    ASSERT_EQ(header->plain_size, plain.size());
    auto blocks = read_all_gloss_blocks(*header);
    ASSERT_TRUE(blocks) << blocks.error().message;
    ASSERT_EQ(*blocks, plain);

    for (std::size_t r = 0; r < records.size(); ++r) {
        // The span runs on to the end of all records, so the decoder has to find the end of its
        // record from the bytes alone.
        auto d = decode_entry(Bytes(*blocks).subspan(offsets[r]), names);
        ASSERT_TRUE(d) << r << ": " << d.error().message;
        // The length must match the gap to the next offset, or to the end of the buffer for the
        // last record.
        EXPECT_EQ(d->consumed, (r + 1 < records.size() ? offsets[r + 1] : plain.size()) - offsets[r]);
        ASSERT_EQ(d->entry.sections.size(), records[r].size());
        for (std::size_t s = 0; s < records[r].size(); ++s) {
            EXPECT_EQ(d->entry.sections[s].pos, names[records[r][s].pos_idx]);
            EXPECT_EQ(d->entry.sections[s].meanings, records[r][s].meanings);
        }
    }
}

TEST(RoundTrip, RandomMultiEntries) {
    std::mt19937 rng(11);
    std::vector<MultiEntry> entries(2000);
    for (MultiEntry& e : entries) {
        // About one entry in twenty has 255 ids; the others have 0 to 5, so empty entries occur as
        // well.
        e.resize(rng() % 20 == 0 ? 255 : rng() % 6);
        for (std::uint32_t& id : e) id = static_cast<std::uint32_t>(rng());
    }
    auto file = encode_multi_table(entries);
    ASSERT_TRUE(file) << file.error().message;
    auto table = decode_multi_table(*file);
    ASSERT_TRUE(table) << table.error().message;
    ASSERT_EQ(table->count, entries.size());
    for (std::uint32_t i = 0; i < entries.size(); ++i) ASSERT_EQ(multi_entry(*table, i), entries[i]) << i;
}

}  // namespace
}  // namespace orvello
