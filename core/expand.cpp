#include "core/expand.hpp"

#include <algorithm>
#include <array>
#include <utility>

#include "core/morphology.hpp"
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

// The windows at one position. Only the outer ends of a window are trimmed:
// punctuation inside it (a comma after its first word) stays, so "talo, auto"
// never passes for "talo auto". Trimming only ever shortens the last word, so
// every shorter window's phrase is a prefix of the longest one's; one walk
// down each index along the longest phrase answers all of them.
struct Windows {
    std::string text;                       // phrase of the longest window
    std::size_t count = 0;                  // windows 1..count
    std::size_t length[max_window + 1]{};   // phrase length of window w in `text`
    std::size_t start = 0;                  // byte range in the meaning, same start for all
    std::size_t end[max_window + 1]{};

    std::string_view phrase(std::size_t w) const { return std::string_view(text).substr(0, length[w]); }
};

void windows_at(const std::vector<Word>& words, std::size_t c, Windows& out) {
    out.count = std::min(max_window, words.size() - c);
    const Word& first = words[c];
    const std::size_t lead = leading_trim(first.text);
    out.start = first.start + lead;
    out.text.assign(first.text.substr(lead));
    {
        const std::size_t trail = trailing_trim(first.text.substr(lead));
        out.length[1] = out.text.size() - trail;
        out.end[1] = first.end - trail;
    }
    for (std::size_t w = 2; w <= out.count; ++w) {
        const Word& last = words[c + w - 1];
        out.text.push_back(' ');
        out.text.append(last.text);
        const std::size_t trail = trailing_trim(last.text);
        out.length[w] = out.text.size() - trail;
        out.end[w] = last.end - trail;
    }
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

// For every prefix length of `text` that is a key of `map`, its value
// (nothing at the other lengths); lengths past `limit` are not needed.
struct PrefixKeys {
    std::optional<std::uint64_t> value[max_window + 1];
};

void mark_prefix_keys(const FstMap& map, const Windows& windows, PrefixKeys& keys) {
    if (map.root_offset == 0) return;
    const std::string_view text = windows.text;
    const std::size_t limit = windows.length[windows.count];
    FstNode node = map.node_at(map.root_offset);
    std::uint64_t sum = 0;
    std::size_t w = 1;
    while (w <= windows.count && windows.length[w] == 0) ++w;
    for (std::size_t depth = 0; depth < limit && w <= windows.count; ++depth) {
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

// The candidates of a phrase one at a time, so that callers needing only the
// first usable one do not decode every record an ambiguous form points at.
// Whether the phrase is a key of either index is known beforehand.
class CandidateWalk {
public:
    CandidateWalk(const Dictionary& dictionary, const Morphology& morphology, std::string_view phrase,
                  bool is_headword, std::optional<std::uint64_t> form_value)
        : dictionary_(dictionary),
          morphology_(morphology),
          phrase_(phrase),
          own_pending_(is_headword),
          form_value_(form_value) {}

    std::optional<Candidate> next() {
        if (own_pending_) {
            own_pending_ = false;
            if (auto entry = lookup_entry(dictionary_, phrase_)) return Candidate{std::nullopt, std::move(*entry)};
        }
        if (form_value_) {
            // A value that does not resolve counts as a form without base words.
            if (auto bases = resolve_value(morphology_, *form_value_)) bases_ = std::move(*bases);
            form_value_.reset();
        }
        while (next_base_ < bases_.size()) {
            const std::string_view base = bases_[next_base_++];
            if (base == phrase_) continue;
            if (auto entry = lookup_entry(dictionary_, base))
                return Candidate{std::string(base), std::move(*entry)};
        }
        return std::nullopt;
    }

private:
    const Dictionary& dictionary_;
    const Morphology& morphology_;
    std::string_view phrase_;
    bool own_pending_;
    std::optional<std::uint64_t> form_value_;
    std::vector<std::string_view> bases_;
    std::size_t next_base_ = 0;
};

bool has_sections(const Candidate& candidate) { return !candidate.entry.sections.empty(); }

std::optional<Candidate> first_with_sections(CandidateWalk& walk) {
    while (auto candidate = walk.next())
        if (has_sections(*candidate)) return candidate;
    return std::nullopt;
}

struct PositionKeys {
    PrefixKeys headwords;
    PrefixKeys forms;
    CandidateWalk walk(const Dictionary& d, const Morphology& m, const Windows& windows, std::size_t w) const {
        return CandidateWalk(d, m, windows.phrase(w), headwords.value[w].has_value(), forms.value[w]);
    }
    bool any(std::size_t w) const { return headwords.value[w] || forms.value[w]; }
};

PositionKeys keys_at(const Dictionary& dictionary, const Morphology& morphology, const Windows& windows) {
    PositionKeys keys;
    mark_prefix_keys(dictionary.headword_index, windows, keys.headwords);
    mark_prefix_keys(morphology.form_index, windows, keys.forms);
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

std::vector<Candidate> lookup_candidates(const Dictionary& dictionary, const Morphology& morphology,
                                         std::string_view phrase) {
    std::vector<Candidate> result;
    CandidateWalk walk(dictionary, morphology, phrase, dictionary.headword_index.get(phrase).has_value(),
                       morphology.form_index.get(phrase));
    while (auto candidate = walk.next()) result.push_back(std::move(*candidate));
    return result;
}

std::vector<Expansion> expand_text(const Dictionary& dictionary, const Morphology& morphology, std::string_view text,
                                   int depth, SeenSet& seen) {
    std::vector<Expansion> result;
    const std::vector<Word> words = split_words(text);
    const std::size_t n = words.size();
    std::size_t c = 0;
    Windows windows;
    while (c < n && result.size() < max_expansions) {
        windows_at(words, c, windows);
        const auto in_seen = seen_windows(seen, windows);
        std::optional<PositionKeys> keys;
        bool used = false;
        for (std::size_t w = windows.count; w >= 1 && !used; --w) {
            const std::string_view phrase = windows.phrase(w);
            if (shorter_than_two_chars(phrase)) continue;
            if (in_seen[w]) {
                c += w;
                used = true;
                break;
            }
            if (!keys) keys = keys_at(dictionary, morphology, windows);
            if (!keys->any(w)) continue;
            // Only the first two candidates are shown, but the window counts as
            // found when any later candidate has glosses.
            CandidateWalk walk = keys->walk(dictionary, morphology, windows, w);
            std::vector<Candidate> firsts;
            bool found = false;
            while (firsts.size() < 2) {
                auto candidate = walk.next();
                if (!candidate) break;
                found = found || has_sections(*candidate);
                firsts.push_back(std::move(*candidate));
            }
            if (!found && !first_with_sections(walk)) continue;

            for (Candidate& candidate : firsts) {
                if (!has_sections(candidate) || result.size() >= max_expansions) continue;
                std::string key = candidate.base ? *candidate.base : std::string(phrase);
                if (seen.contains(key)) continue;
                seen.emplace(phrase);
                seen.insert(std::move(key));
                std::vector<std::vector<Expansion>> nested;
                if (depth == 1) {
                    nested.reserve(candidate.entry.sections.size());
                    for (const PosSection& section : candidate.entry.sections) {
                        std::vector<Expansion> list;
                        for (const Meaning& meaning : section.meanings) {
                            auto more = expand_text(dictionary, morphology, meaning, 2, seen);
                            std::move(more.begin(), more.end(), std::back_inserter(list));
                        }
                        nested.push_back(std::move(list));
                    }
                }
                result.push_back({std::string(phrase), std::move(candidate.base), std::move(candidate.entry),
                                  std::move(nested)});
            }
            c += w;
            used = true;
        }
        if (!used) c += 1;
    }
    return result;
}

std::vector<Link> find_links(const Dictionary& dictionary, const Morphology& morphology, std::string_view text,
                             const SeenSet& seen) {
    std::vector<Link> links;
    const std::vector<Word> words = split_words(text);
    const std::size_t n = words.size();
    std::size_t c = 0;
    Windows windows;
    while (c < n) {
        windows_at(words, c, windows);
        const auto in_seen = seen_windows(seen, windows);
        std::optional<PositionKeys> keys;
        bool linked = false;
        for (std::size_t w = windows.count; w >= 1; --w) {
            const std::string_view phrase = windows.phrase(w);
            // Unlike expansion, a seen phrase leaves the shorter windows here open.
            if (shorter_than_two_chars(phrase) || in_seen[w]) continue;
            if (!keys) keys = keys_at(dictionary, morphology, windows);
            if (!keys->any(w)) continue;
            CandidateWalk walk = keys->walk(dictionary, morphology, windows, w);
            auto candidate = first_with_sections(walk);
            if (!candidate) continue;
            if (windows.end[w] <= windows.start) continue;
            links.push_back({candidate->base ? std::move(*candidate->base) : std::string(phrase), windows.start,
                             windows.end[w]});
            c += w;
            linked = true;
            break;
        }
        if (!linked) c += 1;
    }
    return links;
}

EntryContent build_entry_content(const Dictionary& dictionary, const Morphology& morphology,
                                 std::string_view headword, const Entry& entry) {
    EntryContent content;
    // One set across all meanings and depths: a word expanded once in this
    // entry (or the headword itself) is not expanded again anywhere in it.
    SeenSet expanded{std::string(headword)};
    for (const PosSection& section : entry.sections)
        for (const Meaning& meaning : section.meanings)
            content.expansions.push_back(expand_text(dictionary, morphology, meaning, 1, expanded));
    const SeenSet linked{std::string(headword)};
    for (const PosSection& section : entry.sections)
        for (const Meaning& meaning : section.meanings)
            content.links.push_back(find_links(dictionary, morphology, meaning, linked));
    return content;
}

}  // namespace orvello
