#include "core/english.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <tuple>

#include "core/search.hpp"
#include "format/englishkey.hpp"
#include "format/meaningline.hpp"
#include "format/utf8.hpp"

namespace orvello {

namespace {

constexpr std::uint32_t nowhere = std::numeric_limits<std::uint32_t>::max();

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

bool carries_any(std::string_view item, std::span<const std::string> words, bool verb) {
    return std::any_of(words.begin(), words.end(), [&](const std::string& w) { return carries(item, w, verb); });
}

// The weights of the score (translations_of), on the scale of the natural
// logarithm of commonness: the first item of one of the dictionary's own
// senses is worth a word about twenty times commoner (e^3), and more in the
// first meaning; a later item less, the more so the later it comes.
constexpr double own_score = 1.0;
constexpr double first_item_score = 3.0;
constexpr double first_meaning_score = 2.0;
constexpr double second_item_score = 1.5;
constexpr double later_item_score = 0.75;
// An inverted sense is one English headword that named the Finnish word
// somewhere among its translations: central only when it is all the
// Finnish word means (its first meaning).
constexpr double inverted_first_score = 3.0;
constexpr double inverted_score = 0.5;
// A first meaning that begins with the word as a phrase ("run quickly").
constexpr double leading_score = 1.5;
// A form names its part of speech ("opened" is a verb's): senses of it are
// preferred, as much as a first item is. Otherwise the senses of the part
// of speech the word usually has in English text (WordNet's sense counts:
// "run" is mostly a verb, "picture" a noun) get up to this much.
constexpr double part_of_speech_score = 3.0;
constexpr double usual_part_of_speech_score = 2.0;

std::uint64_t link_flag_of_section(std::string_view pos) {
    if (pos == "noun") return english_link_noun;
    if (pos == verb_section) return english_link_verb;
    if (pos == "adj") return english_link_adjective;
    if (pos == "adv") return english_link_adverb;
    return 0;
}

struct Ranked {
    double score = 0;
    std::uint32_t meaning = nowhere;
    std::uint32_t item = nowhere;
    Translation translation;
};

// The worth of the word at item `item` of meaning `meaning`.
double place_score(const MeaningParts& parts, std::uint32_t meaning, std::uint32_t item) {
    // The data build writes an inverted sense as its English headword and
    // the headword's English glosses as notes, never a Finnish definition.
    const bool own = !parts.definitions.empty() || (parts.notes.empty() && parts.translations.size() > 1);
    if (!own) return meaning == 0 ? inverted_first_score : inverted_score;
    if (item == 0) return own_score + first_item_score + (meaning == 0 ? first_meaning_score : 0);
    return own_score + (item == 1 ? second_item_score : later_item_score);
}

// The best place in the headword's entry that carries the word.
// How much a section's part of speech is worth for the word: all of
// part_of_speech_score for the form's own part of speech, else the share
// of that part of speech in the word's uses.
struct SectionWorth {
    std::uint64_t parts_of_speech = 0;  // of the form typed, or 0
    std::uint64_t shares = 0;           // the key's value's upper half (format/englishkey)

    double operator()(std::string_view pos) const {
        const std::uint64_t flag = link_flag_of_section(pos);
        if (parts_of_speech != 0) return (flag & parts_of_speech) != 0 ? part_of_speech_score : 0;
        for (unsigned i = 0; i < 4; ++i)
            if (flag == (english_link_noun << i))
                return usual_part_of_speech_score *
                       static_cast<double>((shares >> (english_share_shift + 8 * i)) & 0xFF) / 255.0;
        return 0;
    }
};

Ranked rank(const Entry& entry, std::string_view headword, std::span<const std::string> words,
            const SectionWorth& section_worth) {
    Ranked r{-1, nowhere, nowhere, Translation{std::string(headword), words.front()}};
    bool leads = false;
    std::uint32_t m = 0;
    for (const PosSection& section : entry.sections) {
        const bool verb = section.pos == verb_section;
        const double section_score = section_worth(section.pos);
        for (const Meaning& meaning : section.meanings) {
            const MeaningParts parts = split_meaning(meaning);
            if (m == 0)
                leads = !parts.translations.empty() &&
                        std::any_of(words.begin(), words.end(),
                                    [&](const std::string& w) { return begins_with_word(meaning, w); });
            for (std::uint32_t j = 0; j < parts.translations.size(); ++j) {
                if (!carries_any(parts.translations[j].text, words, verb)) continue;
                const double score = place_score(parts, m, j) + section_score;
                if (score > r.score) {
                    r.score = score;
                    r.meaning = m;
                    r.item = j;
                    r.translation.english = std::string(parts.translations[j].text);
                }
                break;
            }
            ++m;
        }
    }
    r.score = std::max(r.score, 0.0);
    if (leads) r.score = std::max(r.score, leading_score);
    return r;
}

}  // namespace

Result<EnglishIndex> load_english_index(Bytes english_fst, Bytes english_multi) {
    auto keys = FstMap::open(english_fst);
    if (!keys) return fail(fmt::format("invalid english.fst: {}", keys.error().message));
    auto multi = decode_multi_table(english_multi);
    if (!multi) return fail(with_context("parsing english-multi.bin", multi.error()));
    return EnglishIndex{*keys, std::move(*multi)};
}

std::vector<std::string> english_matches(const EnglishIndex& index, std::string_view query, std::size_t limit) {
    const std::string key = english_query(query);
    // The links are not words to list (format/englishkey).
    if (key.empty() || key.front() == english_link_mark || index.keys.image.empty()) return {};
    return prefix_keys(index.keys, key, limit);
}

std::vector<EnglishLink> english_links(const EnglishIndex& index, std::string_view word) {
    std::vector<EnglishLink> out;
    if (word.empty() || index.keys.image.empty()) return out;
    const std::string prefix = english_link_prefix(word);
    FstStream stream = index.keys.stream_prefix(prefix);
    while (auto item = stream.next()) {
        const std::string_view key = std::string_view(item->key).substr(prefix.size());
        if (!key.empty() && is_valid_utf8(key)) out.push_back({std::string(key), item->value});
    }
    return out;
}

std::vector<std::string> english_spellings(const EnglishIndex& index, std::string_view key) {
    std::vector<std::string> out{std::string(key)};
    for (EnglishLink& link : english_links(index, key))
        if (link.flags & english_link_spelling) out.push_back(std::move(link.key));
    return out;
}

EnglishMatches english_rows(const EnglishIndex& index, std::string_view query, std::size_t limit) {
    EnglishMatches out;
    std::vector<std::string> prefixed = english_matches(index, query, limit);
    if (limit == 0) return out;
    const std::string word = english_query(query);
    const std::vector<EnglishLink> links =
        word.empty() || word.front() == english_link_mark ? std::vector<EnglishLink>{} : english_links(index, word);
    const bool is_key = !prefixed.empty() && prefixed.front() == word;

    // The keys the query stands for; of two spellings of one word only the
    // first, since each row ranks both.
    std::vector<const EnglishLink*> leading;
    std::vector<std::string> covered = is_key ? english_spellings(index, word) : std::vector<std::string>{};
    bool own_word = links.empty();
    const auto take = [&](const EnglishLink& link) {
        if (std::find(covered.begin(), covered.end(), link.key) != covered.end()) return;
        for (std::string& spelling : english_spellings(index, link.key)) covered.push_back(std::move(spelling));
        leading.push_back(&link);
    };
    // A form's base before another spelling that is a key itself: "colors"
    // is the plural of color before it is the British "colours" (flags).
    for (const EnglishLink& link : links) {
        if (link.flags & english_link_own_word) own_word = true;
        if (link.flags & english_link_form) take(link);
    }
    if (!is_key)
        for (const EnglishLink& link : links)
            if (link.flags & english_link_spelling) take(link);

    // "books" is only a form of "book"; "glasses" is a word of its own.
    const bool query_leads = is_key && (own_word || leading.empty());
    if (query_leads) out.keys.push_back(word);
    for (const EnglishLink* link : leading) out.keys.push_back(link->key);
    if (is_key && !query_leads) out.keys.push_back(word);
    if (!query_leads && !leading.empty()) {
        out.found_as = leading.front()->key;
        out.found_by = leading.front()->flags;
    }
    for (std::string& key : prefixed)
        if (std::find(out.keys.begin(), out.keys.end(), key) == out.keys.end()) out.keys.push_back(std::move(key));
    if (out.keys.size() > limit) out.keys.resize(limit);
    return out;
}

std::vector<Translation> translations_of(const EnglishIndex& index, const Dictionary& dictionary,
                                         const FormIndex& form_index, std::string_view key, const WordWeight& weight,
                                         std::uint64_t parts_of_speech) {
    std::vector<Translation> out;
    if (key.empty() || index.keys.image.empty() || key.front() == english_link_mark) return out;
    const std::vector<std::string> words = english_spellings(index, key);
    std::vector<std::uint32_t> ids;
    SectionWorth section_worth{parts_of_speech & english_link_parts_of_speech, 0};
    for (const std::string& w : words) {
        const auto value = index.keys.get(w);
        if (!value) continue;
        // A damaged value names no headword.
        if (auto named = value_ids(index.multi, *value, form_index.base_words.count))
            ids.insert(ids.end(), named->begin(), named->end());
        if (section_worth.shares == 0) section_worth.shares = *value & ~std::uint64_t{0xFFFFFFFF};
    }
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());

    std::vector<Ranked> ranked;
    for (std::uint32_t id : ids) {
        const auto word = base_word(form_index.base_words, id);
        if (!word) continue;
        const std::string headword(*word);
        const std::optional<Entry> entry = lookup_entry(dictionary, headword);
        if (!entry) continue;
        Ranked r = rank(*entry, headword, words, section_worth);
        // A word's commonness is mostly that of its first meaning: the n-th
        // meaning (from 0) that carries the key gets 1 / (n + 1) of it.
        if (weight)
            r.score +=
                std::log(std::max(weight(headword), 1e-9)) - std::log(1.0 + (r.meaning == nowhere ? 0 : r.meaning));
        ranked.push_back(std::move(r));
    }
    std::sort(ranked.begin(), ranked.end(), [](const Ranked& a, const Ranked& b) {
        if (a.score != b.score) return a.score > b.score;
        return std::tie(a.meaning, a.item, a.translation.headword) <
               std::tie(b.meaning, b.item, b.translation.headword);
    });
    out.reserve(ranked.size());
    for (Ranked& r : ranked) out.push_back(std::move(r.translation));
    return out;
}

std::vector<std::size_t> meanings_with(const Entry& entry, std::string_view key) {
    const std::string word(key);
    return meanings_with(entry, std::span<const std::string>(&word, 1));
}

std::vector<std::size_t> meanings_with(const Entry& entry, std::span<const std::string> words) {
    std::vector<std::size_t> out;
    std::size_t m = 0;
    for (const PosSection& section : entry.sections) {
        const bool verb = section.pos == verb_section;
        for (const Meaning& meaning : section.meanings) {
            for (const MeaningPart& item : split_meaning(meaning).translations) {
                if (carries_any(item.text, words, verb)) {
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
