#include "core/english.hpp"

#include <algorithm>
#include <limits>
#include <tuple>

#include <fmt/format.h>

#include "format/englishkey.hpp"
#include "format/meaningline.hpp"
#include "format/utf8.hpp"

namespace orvello {

namespace {

constexpr std::uint32_t nowhere = std::numeric_limits<std::uint32_t>::max();

// The base ids a value names; nothing when the value is damaged.
std::vector<std::uint32_t> ids_of(const EnglishIndex& index, std::uint64_t value, std::size_t words) {
    const auto low = static_cast<std::uint32_t>(value);
    std::vector<std::uint32_t> ids;
    if ((low & multi_value_flag) == 0) {
        if (low < words) ids.push_back(low);
        return ids;
    }
    auto entry = multi_entry(index.multi, low & ~multi_value_flag);
    if (!entry) return ids;
    for (std::uint32_t id : *entry)
        if (id < words) ids.push_back(id);
    return ids;
}

char ascii_lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 0x20) : c; }

// Whether the folded item could hold the key at all: most items of a
// candidate's entry do not, and this spares them the keys' allocations.
bool may_carry(std::string_view item, std::string_view key) {
    if (key.size() > item.size()) return false;
    const bool ascii =
        std::all_of(item.begin(), item.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    if (!ascii) return fold_case(item).find(key) != std::string::npos;
    for (std::size_t i = 0; i + key.size() <= item.size(); ++i) {
        std::size_t j = 0;
        while (j < key.size() && ascii_lower(item[i + j]) == key[j]) ++j;
        if (j == key.size()) return true;
    }
    return false;
}

bool carries(std::string_view item, std::string_view key, bool verb) {
    // "to run" is carried by a verb's "run", which does not hold it.
    const std::string_view needle = verb && key.starts_with("to ") ? key.substr(3) : key;
    if (!may_carry(item, needle)) return false;
    const std::vector<std::string> keys = english_keys(item, verb);
    return std::find(keys.begin(), keys.end(), key) != keys.end();
}

bool is_word_byte(char c) {
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || static_cast<unsigned char>(c) >= 0x80;
}

// "run quickly" begins with "run"; "runner" does not. A leading "to " counts
// on neither side: "to run" and "run" begin alike.
bool begins_with_word(std::string_view text, std::string_view key) {
    const std::string folded = english_query(text);
    std::string_view start = folded;
    if (start.starts_with("to ")) start.remove_prefix(3);
    if (key.starts_with("to ")) key.remove_prefix(3);
    return start.starts_with(key) && (start.size() == key.size() || !is_word_byte(start[key.size()]));
}

struct Ranked {
    bool leads;
    bool own;  // the sense that carries the key is the Finnish–English dictionary's, with a Finnish definition
    std::uint32_t meaning;
    std::uint32_t item;
    Translation translation;
};

}  // namespace

Result<EnglishIndex> load_english_index(Bytes english_fst, Bytes english_multi) {
    auto keys = FstMap::open(english_fst);
    if (!keys) return fail(fmt::format("invalid english.fst: {}", keys.error().message));
    auto multi = decode_multi_table(english_multi);
    if (!multi) return fail(with_context("parsing english-multi.bin", multi.error()));
    return EnglishIndex{*keys, std::move(*multi)};
}

std::vector<std::string> english_matches(const EnglishIndex& index, std::string_view query, std::size_t limit) {
    std::vector<std::string> result;
    const std::string key = english_query(query);
    if (key.empty() || limit == 0 || index.keys.image.empty()) return result;
    FstStream stream = index.keys.stream_prefix(key);
    while (auto item = stream.next()) {
        if (!is_valid_utf8(item->key)) continue;
        result.emplace_back(item->key);
        if (result.size() >= limit) break;
    }
    return result;
}

std::vector<Translation> translations_of(const EnglishIndex& index, const Dictionary& dictionary,
                                         const Morphology& morphology, std::string_view key) {
    std::vector<Translation> out;
    if (key.empty() || index.keys.image.empty()) return out;
    const auto value = index.keys.get(key);
    if (!value) return out;
    std::vector<Ranked> ranked;
    for (std::uint32_t id : ids_of(index, *value, morphology.base_words.count)) {
        const auto word = base_word(morphology.base_words, id);
        if (!word) continue;
        const std::string headword(*word);
        const std::optional<Entry> entry = lookup_entry(dictionary, headword);
        if (!entry) continue;
        Ranked r{false, false, nowhere, nowhere, Translation{headword, std::string(key)}};
        std::uint32_t m = 0;
        for (const PosSection& section : entry->sections) {
            const bool verb = section.pos == verb_section;
            for (const Meaning& meaning : section.meanings) {
                const MeaningParts parts = split_meaning(meaning);
                if (m == 0) r.leads = !parts.translations.empty() && begins_with_word(meaning, key);
                for (std::uint32_t j = 0; j < parts.translations.size() && r.meaning == nowhere; ++j) {
                    if (!carries(parts.translations[j].text, key, verb)) continue;
                    r.meaning = m;
                    r.item = j;
                    r.own = !parts.definitions.empty();
                    r.translation.english = std::string(parts.translations[j].text);
                }
                ++m;
                if (r.meaning != nowhere) break;
            }
            if (r.meaning != nowhere) break;
        }
        ranked.push_back(std::move(r));
    }
    std::sort(ranked.begin(), ranked.end(), [](const Ranked& a, const Ranked& b) {
        if (a.leads != b.leads) return a.leads;
        if (a.own != b.own) return a.own;
        return std::tie(a.meaning, a.item, a.translation.headword) <
               std::tie(b.meaning, b.item, b.translation.headword);
    });
    out.reserve(ranked.size());
    for (Ranked& r : ranked) out.push_back(std::move(r.translation));
    return out;
}

std::vector<std::size_t> meanings_with(const Entry& entry, std::string_view key) {
    std::vector<std::size_t> out;
    std::size_t m = 0;
    for (const PosSection& section : entry.sections) {
        const bool verb = section.pos == verb_section;
        for (const Meaning& meaning : section.meanings) {
            for (const MeaningPart& item : split_meaning(meaning).translations) {
                if (carries(item.text, key, verb)) {
                    out.push_back(m);
                    break;
                }
            }
            ++m;
        }
    }
    return out;
}

}  // namespace orvello
