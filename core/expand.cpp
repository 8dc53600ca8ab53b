#include "core/expand.hpp"

#include <algorithm>
#include <array>
#include <cstdio>
#include <functional>
#include <iterator>
#include <span>
#include <unordered_map>
#include <utility>

#include "core/formindex.hpp"
#include "core/functionwords.hpp"
#include "format/meaningline.hpp"
#include "format/utf8.hpp"

namespace orvello {

namespace {

constexpr std::size_t max_window = 5;
constexpr std::size_t max_expansions = 3;

// Punctuation that clings to words in glosses ("(talo)," "'olla'."); typographic
// quotes and dashes are deliberately not here, they are rare and often part of a word.
constexpr std::string_view trim_set = ".,;:!?\"'()[]";

bool is_trimmed(char c) { return trim_set.find(c) != std::string_view::npos; }

// Byte length of the White_Space character at `i`, or 0. Matching the encoded
// bytes directly keeps this safe on text that is not valid UTF-8.
std::size_t white_space_at(std::string_view text, std::size_t i) {
    const auto byte = [&](std::size_t k) -> unsigned { return static_cast<unsigned char>(text[i + k]); };
    const std::size_t left = text.size() - i;
    const unsigned b0 = byte(0);
    if ((b0 >= 0x09 && b0 <= 0x0D) || b0 == 0x20) return 1;
    if (b0 == 0xC2 && left >= 2 && (byte(1) == 0x85 || byte(1) == 0xA0)) return 2;
    if (left < 3) return 0;
    const unsigned b1 = byte(1), b2 = byte(2);
    if (b0 == 0xE1 && b1 == 0x9A && b2 == 0x80) return 3;  // U+1680
    if (b0 == 0xE2 && b1 == 0x80 && ((b2 >= 0x80 && b2 <= 0x8A) || b2 == 0xA8 || b2 == 0xA9 || b2 == 0xAF))
        return 3;                                          // U+2000-200A, U+2028, U+2029, U+202F
    if (b0 == 0xE2 && b1 == 0x81 && b2 == 0x9F) return 3;  // U+205F
    if (b0 == 0xE3 && b1 == 0x80 && b2 == 0x80) return 3;  // U+3000
    return 0;
}

std::size_t leading_trim(std::string_view s) {
    std::size_t n = 0;
    while (n < s.size() && is_trimmed(s[n])) ++n;
    return n;
}
std::size_t trailing_trim(std::string_view s) {
    std::size_t n = 0;
    while (n < s.size() && is_trimmed(s[s.size() - 1 - n])) ++n;
    return n;
}

bool shorter_than_two_chars(std::string_view s) {
    if (s.empty()) return true;
    std::size_t i = 1;
    while (i < s.size() && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) ++i;
    return i == s.size();
}

// A text cut into words, the words joined once by single spaces, so that the
// phrase of every window is a slice of `joined` rather than a new string.
struct Cut {
    std::vector<Word> words;
    std::string joined;
    std::vector<std::size_t> offset;  // of each word in `joined`
    std::vector<std::size_t> lead;    // trim-set bytes at each word's start
    std::vector<std::size_t> trail;   // and at its end
};

Cut cut_text(std::string_view text) {
    Cut cut;
    cut.words = split_words(text);
    const std::size_t n = cut.words.size();
    cut.offset.reserve(n);
    cut.lead.reserve(n);
    cut.trail.reserve(n);
    cut.joined.reserve(text.size());
    for (const Word& word : cut.words) {
        if (!cut.joined.empty()) cut.joined.push_back(' ');
        cut.offset.push_back(cut.joined.size());
        cut.joined.append(word.text);
        cut.lead.push_back(leading_trim(word.text));
        cut.trail.push_back(trailing_trim(word.text));
    }
    return cut;
}

// The windows at one position. Only the outer ends of a window are trimmed:
// punctuation inside it (a comma after its first word) stays, so "talo, auto"
// never passes for "talo auto". Trimming only ever shortens the last word, so
// every shorter window's phrase is a prefix of the longest one's; one walk
// down each index along the longest phrase answers all of them.
struct Windows {
    std::string_view text;                 // phrase of the longest window
    std::size_t count = 0;                 // windows 1..count
    std::size_t first_length = 0;          // the first word in `text`, without its leading punctuation
    std::size_t length[max_window + 1]{};  // phrase length of window w in `text`
    std::size_t start = 0;                 // byte range in the meaning, same start for all
    std::size_t end[max_window + 1]{};

    std::string_view phrase(std::size_t w) const { return text.substr(0, length[w]); }
};

void windows_at(const Cut& cut, std::size_t c, Windows& out) {
    out.count = std::min(max_window, cut.words.size() - c);
    const Word& first = cut.words[c];
    const std::size_t base = cut.offset[c] + cut.lead[c];
    out.start = first.start + cut.lead[c];
    out.first_length = first.text.size() - cut.lead[c];
    // a word of punctuation only is all taken by its leading run
    const std::size_t first_trail = out.first_length == 0 ? 0 : cut.trail[c];
    out.length[1] = out.first_length - first_trail;
    out.end[1] = first.end - first_trail;
    for (std::size_t w = 2; w <= out.count; ++w) {
        const std::size_t k = c + w - 1;
        out.length[w] = cut.offset[k] + cut.words[k].text.size() - cut.trail[k] - base;
        out.end[w] = cut.words[k].end - cut.trail[k];
    }
    const std::size_t k = c + out.count - 1;
    out.text = std::string_view(cut.joined).substr(base, cut.offset[k] + cut.words[k].text.size() - base);
}

// Which of the windows' phrases are in `seen`. They are all prefixes of the
// longest phrase, so every one of them lies between the shortest candidate
// and the longest phrase in the set's order: one search and a short scan
// replace a lookup per window.
std::array<bool, max_window + 1> seen_windows(const SeenSet& seen, const Windows& windows) {
    std::array<bool, max_window + 1> in{};
    std::size_t w = 1;
    while (w <= windows.count && windows.length[w] == 0) ++w;
    if (w > windows.count) return in;
    const std::string_view longest = windows.phrase(windows.count);
    for (auto it = seen.lower_bound(windows.phrase(w)); it != seen.end() && std::string_view(*it) <= longest; ++it) {
        if (!longest.starts_with(*it)) continue;
        for (std::size_t k = w; k <= windows.count; ++k)
            if (windows.length[k] == it->size()) in[k] = true;
    }
    return in;
}

// For every window whose phrase is a key of an index, its value.
struct PrefixKeys {
    std::optional<std::uint64_t> value[max_window + 1];
};

// Where a walk down an index stands after the first word of a window: the
// same few words start most windows of an entry, so this part is kept per build.
struct WordWalk {
    std::optional<std::uint64_t> value;  // the one-word window's phrase, when it is a key
    bool alive = false;                  // some key continues past the whole word
    FstNode node;
    std::uint64_t sum = 0;
};

WordWalk walk_word(const FstMap& map, std::string_view word, std::size_t one_word_length) {
    WordWalk out;
    if (map.root_offset == 0) return out;
    FstNode node = map.node_at(map.root_offset);
    std::uint64_t sum = 0;
    for (std::size_t depth = 0; depth < word.size(); ++depth) {
        auto i = map.transition_for(node, static_cast<std::uint8_t>(word[depth]));
        if (!i) return out;
        const FstTransition t = map.transition(node, *i);
        sum += t.output;
        node = map.node_at(t.target);
        if (depth + 1 == one_word_length && node.is_final) out.value = sum + node.final_output;
    }
    out.alive = true;
    out.node = node;
    out.sum = sum;
    return out;
}

// Continues from the first word along the longer windows' phrases.
void walk_rest(const FstMap& map, const Windows& windows, const WordWalk& start, PrefixKeys& keys) {
    keys.value[1] = start.value;
    if (!start.alive || windows.count < 2) return;
    const std::string_view text = windows.text;
    const std::size_t limit = windows.length[windows.count];
    FstNode node = start.node;
    std::uint64_t sum = start.sum;
    std::size_t w = 2;
    for (std::size_t depth = windows.first_length; depth < limit; ++depth) {
        auto i = map.transition_for(node, static_cast<std::uint8_t>(text[depth]));
        if (!i) return;
        const FstTransition t = map.transition(node, *i);
        sum += t.output;
        node = map.node_at(t.target);
        while (w <= windows.count && windows.length[w] == depth + 1) {
            if (node.is_final) keys.value[w] = sum + node.final_output;
            ++w;
        }
    }
}

struct StringHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

// What one build has looked up. The same few words (ja, tai, jonkin, olla)
// start most windows of an entry and its expansions, and the same headwords
// are met again and again; the data never changes, so each first-word walk and
// each record is done once per build. Nothing outlives the build.
class Lookups {
public:
    Lookups(const Dictionary& dictionary, const FormIndex& form_index)
        : dictionary(dictionary), form_index(form_index) {}

    // Nothing when the headword has no record that decodes; the pointer stays
    // valid as long as this object (elements of an unordered map do not move).
    const Entry* entry(std::string_view headword) {
        auto it = entries_.find(headword);
        if (it == entries_.end())
            it = entries_.emplace(std::string(headword), lookup_entry(dictionary, headword)).first;
        return it->second ? &*it->second : nullptr;
    }

    const Dictionary& dictionary;
    const FormIndex& form_index;
    const ChooseReading* choose = nullptr;
    std::unordered_map<std::string, std::pair<WordWalk, WordWalk>, StringHash, std::equal_to<>> words;

private:
    std::unordered_map<std::string, std::optional<Entry>, StringHash, std::equal_to<>> entries_;
};

// A candidate before it is copied out; the base word views the base-word table.
struct Found {
    std::optional<std::string_view> base;
    const Entry* entry;
};

bool has_sections(const Found& found) { return !found.entry->sections.empty(); }

// The candidates of a phrase one at a time, so that callers needing only the
// first usable one do not decode every record an ambiguous form points at.
// Whether the phrase is a key of either index is known beforehand.
class CandidateWalk {
public:
    CandidateWalk(Lookups& lookups, std::string_view phrase, bool is_headword, std::optional<std::uint64_t> form_value)
        : lookups_(lookups), phrase_(phrase), own_pending_(is_headword), form_value_(form_value) {}

    std::optional<Found> next() {
        if (own_pending_) {
            own_pending_ = false;
            if (const Entry* entry = lookups_.entry(phrase_)) return Found{std::nullopt, entry};
        }
        if (form_value_) {
            // A value that does not resolve counts as a form without base words.
            if (auto bases = resolve_value(lookups_.form_index, *form_value_)) bases_ = std::move(*bases);
            form_value_.reset();
        }
        while (next_base_ < bases_.size()) {
            const std::string_view base = bases_[next_base_++];
            if (base == phrase_) continue;
            if (const Entry* entry = lookups_.entry(base)) return Found{base, entry};
        }
        return std::nullopt;
    }

private:
    Lookups& lookups_;
    std::string_view phrase_;
    bool own_pending_;
    std::optional<std::uint64_t> form_value_;
    std::vector<std::string_view> bases_;
    std::size_t next_base_ = 0;
};

std::optional<Found> first_with_sections(CandidateWalk& walk) {
    while (auto found = walk.next())
        if (has_sections(*found)) return found;
    return std::nullopt;
}

struct PositionKeys {
    PrefixKeys headwords;
    PrefixKeys forms;
    CandidateWalk walk(Lookups& lookups, const Windows& windows, std::size_t w) const {
        return CandidateWalk(lookups, windows.phrase(w), headwords.value[w].has_value(), forms.value[w]);
    }
    bool any(std::size_t w) const { return headwords.value[w] || forms.value[w]; }
};

PositionKeys keys_at(Lookups& lookups, const Windows& windows) {
    const std::string_view word = windows.text.substr(0, windows.first_length);
    auto it = lookups.words.find(word);
    if (it == lookups.words.end()) {
        // length[1] depends only on the word itself, so it belongs in the key's answer
        it = lookups.words
                 .emplace(std::string(word),
                          std::pair{walk_word(lookups.dictionary.headword_index, word, windows.length[1]),
                                    walk_word(lookups.form_index.keys, word, windows.length[1])})
                 .first;
    }
    PositionKeys keys;
    walk_rest(lookups.dictionary.headword_index, windows, it->second.first, keys.headwords);
    walk_rest(lookups.form_index.keys, windows, it->second.second, keys.forms);
    return keys;
}

}  // namespace

std::vector<Word> split_words(std::string_view text) {
    std::vector<Word> words;
    std::size_t i = 0;
    std::size_t start = 0;
    bool in_word = false;
    while (i < text.size()) {
        const std::size_t ws = white_space_at(text, i);
        if (ws > 0) {
            if (in_word) words.push_back({text.substr(start, i - start), start, i});
            in_word = false;
            i += ws;
        } else {
            if (!in_word) start = i;
            in_word = true;
            ++i;
        }
    }
    if (in_word) words.push_back({text.substr(start), start, text.size()});
    return words;
}

namespace {

// Whether a found window is a function word: its own entry or one of the two
// base words it would be expanded through is on the list.
bool is_function_window(std::string_view phrase, std::span<const Found> candidates) {
    if (is_function_word(phrase)) return true;
    return std::any_of(candidates.begin(), candidates.end(),
                       [](const Found& f) { return f.base && is_function_word(*f.base); });
}

void expand_meaning(Lookups& lookups, std::string_view meaning, int depth, SeenSet& seen,
                    std::vector<Expansion>& result);

// Where a phrase to expand comes from: an item of a definition, the base
// word of a form's reading, or a part of a compound (never read as a form of
// another word: ala is not alkaa).
enum class Source : std::uint8_t { RunningText, PlacedWord, CompoundPart };

// The one candidate a phrase is expanded as, never a second: in running
// text the likeliest reading (voi in "jota voi vaihtaa" is voida, not
// butter), else the phrase's own entry when it is a headword (valita is not
// also valittaa), else the first base word with glosses. Nothing when no
// candidate has glosses.
std::optional<Found> chosen_candidate(const Lookups& lookups, std::string_view phrase, CandidateWalk& walk,
                                      Source source) {
    constexpr std::size_t max_readings = 4;
    Found found[max_readings];
    std::size_t count = 0;
    while (count < max_readings) {
        auto candidate = walk.next();
        if (!candidate) break;
        if (source == Source::CompoundPart && candidate->base) break;
        if (!has_sections(*candidate)) continue;
        found[count++] = *candidate;
        if (source != Source::RunningText || !lookups.choose) break;
    }
    if (count == 0) return std::nullopt;
    if (count == 1) return found[0];
    std::string_view bases[max_readings];
    for (std::size_t i = 0; i < count; ++i) bases[i] = found[i].base.value_or(phrase);
    const std::size_t chosen = (*lookups.choose)(phrase, std::span<const std::string_view>(bases, count));
    return found[chosen < count ? chosen : 0];
}

// The expansion of one phrase whose candidates `walk` yields, appended to
// `result`; false when the phrase is not expanded.
bool expand_phrase(Lookups& lookups, std::string_view phrase, CandidateWalk& walk, int depth, SeenSet& seen,
                   std::vector<Expansion>& result, Source source) {
    if (result.size() >= max_expansions) return false;
    const std::optional<Found> candidate = chosen_candidate(lookups, phrase, walk, source);
    if (!candidate) return false;
    // A word placed on purpose (the base word of a form) is what the reader
    // asked about, function word or not.
    if (source == Source::RunningText && is_function_window(phrase, std::span<const Found>(&*candidate, 1)))
        return false;
    const std::string_view key = candidate->base.value_or(phrase);
    if (seen.contains(key)) return false;
    seen.emplace(phrase);
    seen.emplace(key);
    std::vector<std::vector<Expansion>> nested;
    if (depth == 1) {
        nested.reserve(candidate->entry->sections.size());
        for (const PosSection& section : candidate->entry->sections) {
            std::vector<Expansion> list;
            for (const Meaning& meaning : section.meanings) {
                std::vector<Expansion> more;
                expand_meaning(lookups, meaning, 2, seen, more);
                std::move(more.begin(), more.end(), std::back_inserter(list));
            }
            nested.push_back(std::move(list));
        }
    }
    std::optional<std::string> base;
    if (candidate->base) base.emplace(*candidate->base);
    result.push_back({std::string(phrase), std::move(base), *candidate->entry, std::move(nested)});
    return true;
}

bool has_any(std::string_view text, std::string_view chars) {
    return text.find_first_of(chars) != std::string_view::npos;
}

// Words that open a reference rather than a description: "vrt. auto", "eli läppä".
constexpr std::string_view reference_openers[] = {"vrt.", "ks.", "katso", "myös", "eli", "esim.", "esimerkiksi"};

// Words that open a clause: the item before one is what the clause
// describes ("sellainen, joka ...", "sana, jolla ilmaistaan ..."), no synonym.
constexpr std::string_view clause_openers[] = {
    "joka",  "jonka",  "jota",  "jossa",  "josta",  "johon",  "jolla",  "jolta",   "jolle",  "jona",  "joksi",
    "jotka", "joiden", "joita", "joissa", "joista", "joihin", "joilla", "joilta",  "joille", "joina", "joiksi",
    "mikä",  "minkä",  "mitä",  "missä",  "mistä",  "mihin",  "millä",  "miltä",   "mille",  "miksi", "mitkä",
    "että",  "jotta",  "koska", "kun",    "jos",    "kunnes", "vaikka", "jolloin", "jonne",  "kuten",
};

template <std::size_t N>
bool is_one_of(std::string_view word, const std::string_view (&list)[N]) {
    return std::find(std::begin(list), std::end(list), word) != std::end(list);
}

struct Item {
    std::size_t first = 0, count = 0;  // words
    bool in_list = false;              // a comma stands before or after it
};

// The items of a definition: runs of words between commas and semicolons.
// An item's leading label in parentheses ("(puhekieltä) kämppä") and a word
// that opens a reference are not part of what it names; an item that a
// clause after it describes names nothing.
std::vector<Item> items_of(const Cut& cut) {
    std::vector<Item> items;
    std::vector<bool> comma_after;
    const std::size_t n = cut.words.size();
    std::size_t begin = 0;
    const auto close = [&](std::size_t end, std::string_view separator) {
        items.push_back({begin, end - begin, false});
        comma_after.push_back(has_any(separator, ","));
        begin = end;
    };
    for (std::size_t k = 0; k < n; ++k) {
        const std::string_view word = cut.words[k].text;
        const std::string_view lead = word.substr(0, cut.lead[k]);
        if (k > begin && has_any(lead, ",;")) close(k, lead);
        const std::string_view trail = word.substr(word.size() - cut.trail[k]);
        if (has_any(trail, ",;") && cut.trail[k] < word.size()) close(k + 1, trail);
    }
    if (begin < n) close(n, "");
    for (std::size_t i = 0; i < items.size(); ++i) items[i].in_list = comma_after[i] || (i > 0 && comma_after[i - 1]);
    for (auto& [first, count, in_list] : items) {
        while (count > 0 && cut.lead[first] == cut.words[first].text.size()) {  // a lone "–" or ";"
            ++first;
            --count;
        }
        if (count > 1 && cut.words[first].text.starts_with('(')) {
            for (std::size_t k = first; k + 1 < first + count; ++k) {
                const std::string_view word = cut.words[k].text;
                if (!has_any(word.substr(word.size() - cut.trail[k]), ")")) continue;
                count -= k + 1 - first;
                first = k + 1;
                break;
            }
        }
        if (count > 1 && is_one_of(cut.words[first].text, reference_openers)) {
            ++first;
            --count;
        }
    }
    for (std::size_t i = 0; i + 1 < items.size(); ++i) {
        const Item& next = items[i + 1];
        if (next.count == 0) continue;
        const std::string_view word = cut.words[next.first].text;
        if (is_one_of(word.substr(0, word.size() - cut.trail[next.first]), clause_openers)) items[i].count = 0;
    }
    return items;
}

// One Finnish part of a meaning; `result` holds what earlier parts of the
// same meaning gave, and the limit counts them too. Only an item that as a
// whole is a headword or a form of one is a reference worth expanding; a
// word inside a longer definition is a link only. In a list, only headwords
// are: inflected forms there ("kirjoituskoneen, puhelimen, tietokoneen ...
// näppäin") enumerate what a later word is of.
void expand_part(Lookups& lookups, std::string_view text, int depth, SeenSet& seen, std::vector<Expansion>& result) {
    const Cut cut = cut_text(text);
    Windows windows;
    for (const auto& [first, count, in_list] : items_of(cut)) {
        if (result.size() >= max_expansions) break;
        if (count == 0 || count > max_window) continue;
        windows_at(cut, first, windows);
        const std::string_view phrase = windows.phrase(count);
        if (shorter_than_two_chars(phrase) || seen.contains(phrase)) continue;
        PositionKeys keys = keys_at(lookups, windows);
        if (in_list) keys.forms.value[count].reset();
        if (!keys.any(count)) continue;
        CandidateWalk walk = keys.walk(lookups, windows, count);
        expand_phrase(lookups, phrase, walk, depth, seen, result, Source::RunningText);
    }
}

// Only the Finnish parts are looked at: the English ones are full of words
// spelled like Finnish ones ("to", "in", "home").
void expand_meaning(Lookups& lookups, std::string_view meaning, int depth, SeenSet& seen,
                    std::vector<Expansion>& result) {
    for (const MeaningPart& part : finnish_parts(meaning)) {
        if (result.size() >= max_expansions) break;
        expand_part(lookups, part.text, depth, seen, result);
    }
}

std::vector<Expansion> expand_in(Lookups& lookups, std::string_view meaning, int depth, SeenSet& seen) {
    std::vector<Expansion> result;
    expand_meaning(lookups, meaning, depth, seen, result);
    return result;
}

// One Finnish part; ranges are shifted by `offset` onto the whole meaning.
void links_in_part(Lookups& lookups, std::string_view text, std::size_t offset, const SeenSet& seen,
                   std::vector<Link>& links) {
    const Cut cut = cut_text(text);
    const std::size_t n = cut.words.size();
    std::size_t c = 0;
    Windows windows;
    while (c < n) {
        windows_at(cut, c, windows);
        const auto in_seen = seen_windows(seen, windows);
        std::optional<PositionKeys> keys;
        bool linked = false;
        for (std::size_t w = windows.count; w >= 1; --w) {
            const std::string_view phrase = windows.phrase(w);
            // Unlike expansion, a seen phrase leaves the shorter windows here open.
            if (shorter_than_two_chars(phrase) || in_seen[w]) continue;
            if (!keys) keys = keys_at(lookups, windows);
            if (!keys->any(w)) continue;
            CandidateWalk walk = keys->walk(lookups, windows, w);
            auto candidate = first_with_sections(walk);
            if (!candidate) continue;
            if (windows.end[w] <= windows.start) continue;
            links.push_back(
                {std::string(candidate->base.value_or(phrase)), offset + windows.start, offset + windows.end[w]});
            c += w;
            linked = true;
            break;
        }
        if (!linked) c += 1;
    }
}

std::vector<Link> links_in(Lookups& lookups, std::string_view meaning, const SeenSet& seen) {
    std::vector<Link> links;
    for (const MeaningPart& part : finnish_parts(meaning)) links_in_part(lookups, part.text, part.start, seen, links);
    return links;
}

CandidateWalk walk_of(Lookups& lookups, std::string_view phrase) {
    return CandidateWalk(lookups, phrase, lookups.dictionary.headword_index.get(phrase).has_value(),
                         lookups.form_index.keys.get(phrase));
}

// Words whose places are known (a form entry names its base word, then a
// compound's parts) are taken as they stand. The head of a compound, its
// last part, comes right after the base word: a compound means what its
// head means.
std::vector<Expansion> expand_placed(Lookups& lookups, std::span<const Word> words, SeenSet& seen) {
    std::vector<Expansion> result;
    std::vector<std::size_t> order;
    for (std::size_t i = 0; i < words.size(); ++i) order.push_back(i);
    if (words.size() > 2) std::rotate(order.begin() + 1, order.end() - 1, order.end());
    for (const std::size_t i : order) {
        const Word& word = words[i];
        if (result.size() >= max_expansions) break;
        if (shorter_than_two_chars(word.text) || seen.contains(word.text)) continue;
        CandidateWalk walk = walk_of(lookups, word.text);
        expand_phrase(lookups, word.text, walk, 1, seen, result, i == 0 ? Source::PlacedWord : Source::CompoundPart);
    }
    return result;
}

std::vector<Link> links_placed(Lookups& lookups, std::span<const Word> words, const SeenSet& seen) {
    std::vector<Link> links;
    for (const Word& word : words) {
        if (shorter_than_two_chars(word.text) || seen.contains(word.text) || word.end <= word.start) continue;
        CandidateWalk walk = walk_of(lookups, word.text);
        auto candidate = first_with_sections(walk);
        if (!candidate) continue;
        links.push_back({std::string(candidate->base.value_or(word.text)), word.start, word.end});
    }
    return links;
}

}  // namespace

std::vector<Candidate> lookup_candidates(const Dictionary& dictionary, const FormIndex& form_index,
                                         std::string_view phrase) {
    std::vector<Candidate> result;
    Lookups lookups(dictionary, form_index);
    CandidateWalk walk = walk_of(lookups, phrase);
    while (auto found = walk.next()) {
        std::optional<std::string> base;
        if (found->base) base.emplace(*found->base);
        result.push_back({std::move(base), *found->entry});
    }
    return result;
}

std::vector<Expansion> expand_text(const Dictionary& dictionary, const FormIndex& form_index, std::string_view text,
                                   int depth, SeenSet& seen) {
    Lookups lookups(dictionary, form_index);
    return expand_in(lookups, text, depth, seen);
}

std::vector<Link> links_at(const Dictionary& dictionary, const FormIndex& form_index, std::string_view headword,
                           std::span<const Word> words) {
    Lookups lookups(dictionary, form_index);
    return links_placed(lookups, words, SeenSet{std::string(headword)});
}

EntryContent build_entry_content(const Dictionary& dictionary, const FormIndex& form_index, std::string_view headword,
                                 const Entry& entry, const ChooseReading& choose) {
    return build_entry_content(dictionary, form_index, headword, entry, std::span<const std::vector<Word>>{}, choose);
}

EntryContent build_entry_content(const Dictionary& dictionary, const FormIndex& form_index, std::string_view headword,
                                 const Entry& entry, std::span<const std::vector<Word>> placed,
                                 const ChooseReading& choose) {
    EntryContent content;
    Lookups lookups(dictionary, form_index);
    lookups.choose = choose ? &choose : nullptr;
    // One set across all meanings and depths: a word expanded once in this
    // entry (or the headword itself) is not expanded again anywhere in it.
    SeenSet expanded{std::string(headword)};
    std::size_t k = 0;
    for (const PosSection& section : entry.sections)
        for (const Meaning& meaning : section.meanings) {
            content.expansions.push_back(k < placed.size() ? expand_placed(lookups, placed[k], expanded)
                                                           : expand_in(lookups, meaning, 1, expanded));
            ++k;
        }
    const SeenSet linked{std::string(headword)};
    k = 0;
    for (const PosSection& section : entry.sections)
        for (const Meaning& meaning : section.meanings) {
            content.links.push_back(k < placed.size() ? links_placed(lookups, placed[k], linked)
                                                      : links_in(lookups, meaning, linked));
            ++k;
        }
    return content;
}

}  // namespace orvello
