/*
 * Builds the index from English keys to headword ids, as an FST plus a table for keys shared by
 * several headwords. Each translation of each meaning yields postings, which are sorted so that
 * equal keys lie together. Links from other word forms are checked against those postings and
 * added first, then each key with its ids and part-of-speech shares. The table is encoded only
 * after the last key, since the groups fill it as they go.
 */
#include "format/write/englishwriter.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <functional>
#include <string>
#include <tuple>

#include "format/englishkey.hpp"
#include "format/meaningline.hpp"
#include "format/multi.hpp"
#include "format/write/fstwriter.hpp"
#include "format/write/multiwriter.hpp"

namespace orvello {

namespace {

// One headword carrying one key, at its earliest place in the entry:
// meaning number across all sections, then item number within the meaning.
struct Posting {
    std::string key;
    std::uint32_t id;
    std::uint32_t meaning;
    std::uint32_t item;
};

// The shares in the value's upper half, most significant bits unused when
// the word has no counts.
std::uint64_t part_of_speech_bits(const EnglishWordData& words, const std::string& key) {
    auto it = words.parts_of_speech.find(key);
    if (it == words.parts_of_speech.end()) return 0;
    const EnglishPartOfSpeechCounts& c = it->second;
    const std::uint64_t total = std::uint64_t{c[0]} + c[1] + c[2] + c[3];
    if (total == 0) return 0;
    std::uint64_t bits = 0;
    // Each share is scaled to a byte and rounded down: counts of 3, 1, 0 and 0 give 191, 63, 0 and
    // 0, the first in bits 32 to 39.
    for (std::size_t i = 0; i < c.size(); ++i) bits |= (std::uint64_t{c[i]} * 255 / total) << (32 + 8 * i);
    return bits;
}

}  // namespace

Result<EnglishImages> encode_english_index(const std::vector<EnglishSource>& headwords, EnglishWordData words) {
    std::vector<EnglishFormLink>& links = words.links;
    EnglishImages out;
    if (headwords.size() >= multi_value_flag) return fail("too many headwords for 31-bit base ids");
    std::vector<Posting> postings;
    for (std::size_t id = 0; id < headwords.size(); ++id) {
        for (std::uint32_t meaning = 0; meaning < headwords[id].size(); ++meaning) {
            const EnglishMeaning& m = headwords[id][meaning];
            const std::vector<MeaningPart> items = split_meaning(m.text).translations;
            out.items += items.size();
            for (std::uint32_t item = 0; item < items.size(); ++item)
                for (std::string& key : english_keys(items[item].text, m.verb))
                    postings.push_back({std::move(key), static_cast<std::uint32_t>(id), meaning, item});
        }
    }
    std::sort(postings.begin(), postings.end(), [](const Posting& a, const Posting& b) {
        return std::tie(a.key, a.id, a.meaning, a.item) < std::tie(b.key, b.id, b.meaning, b.item);
    });

    FstWriter writer;
    // The links sort before every key (their mark is a control character).
    std::sort(links.begin(), links.end(), [](const EnglishFormLink& a, const EnglishFormLink& b) {
        return std::tie(a.form, a.key) < std::tie(b.form, b.key);
    });
    // Needs the postings sorted by key, so it can be used only after the sort above.
    const auto is_key = [&](const std::string& key) {
        auto it = std::lower_bound(postings.begin(), postings.end(), key,
                                   [](const Posting& p, const std::string& k) { return p.key < k; });
        return it != postings.end() && it->key == key;
    };
    std::string_view last_form;
    for (std::size_t i = 0; i < links.size();) {
        const EnglishFormLink& link = links[i];
        std::uint64_t flags = 0;
        // Duplicates of a form and key are adjacent after the sort and become one link with their
        // flags joined.
        for (; i < links.size() && links[i].form == link.form && links[i].key == link.key; ++i) flags |= links[i].flags;
        // A link is dropped if it leads to itself or to a key that no headword carries, so every
        // link written has a target in the index.
        if (link.form.empty() || link.form == link.key || !is_key(link.key)) continue;
        const std::string key = english_link_key(link.form, link.key);
        if (auto added = writer.add(key, flags); !added)
            return fail(with_context(fmt::format("adding the link \"{}\" to english.fst", link.form), added.error()));
        // Links of one form are adjacent, so comparing with the last form written is enough to
        // count distinct forms.
        if (out.links == 0 || last_form != link.form) ++out.linked_forms;
        last_form = link.form;
        ++out.links;
    }
    std::vector<MultiEntry> multi;
    std::vector<const Posting*> group;
    MultiEntry ids;
    for (std::size_t i = 0; i < postings.size();) {
        const std::string& key = postings[i].key;
        group.clear();
        // A headword can carry the key in several places. Its postings are adjacent and the
        // earliest comes first, so the first one is kept and the rest are skipped.
        for (; i < postings.size() && postings[i].key == key; ++i)
            if (group.empty() || group.back()->id != postings[i].id) group.push_back(&postings[i]);
        // Taken before the cap, so it reports the true size of the largest group.
        out.largest = std::max<std::uint64_t>(out.largest, group.size());
        if (group.size() > max_multi_ids) {
            // Keep those a user is likeliest to want: where the key comes earliest,
            // ties in the postings' order. (A plain sort with that order: GCC 12's
            // stable_sort frees its buffer in a way AddressSanitizer reports.)
            std::sort(group.begin(), group.end(), [](const Posting* a, const Posting* b) {
                return std::tie(a->meaning, a->item) < std::tie(b->meaning, b->item) ||
                       (std::tie(a->meaning, a->item) == std::tie(b->meaning, b->item) && std::less<>{}(a, b));
            });
            group.resize(max_multi_ids);
            ++out.capped;
        }
        ids.clear();
        for (const Posting* p : group) ids.push_back(p->id);
        // The cap leaves the group ordered by place, so the ids are put back in ascending order.
        std::sort(ids.begin(), ids.end());
        std::uint64_t value = multi_value(multi, ids);
        // The shares start at bit 32, which keeps them apart from an id or table reference in the
        // lower half.
        value |= part_of_speech_bits(words, key);
        if (auto added = writer.add(key, value); !added)
            return fail(with_context(fmt::format("adding \"{}\" to english.fst", key), added.error()));
        ++out.keys;
    }
    auto multi_bytes = encode_multi_table(multi);
    if (!multi_bytes) return fail(with_context("encoding english-multi.bin", multi_bytes.error()));
    out.fst = writer.finish();
    out.multi = std::move(*multi_bytes);
    out.multi_entries = multi.size();
    return out;
}

}  // namespace orvello
