#include "core/expand.hpp"

#include <algorithm>
#include <utility>

#include "core/analysis.hpp"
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

struct Window {
    std::string phrase;
    std::size_t start = 0;  // byte range of the phrase in the text, without the trimmed punctuation
    std::size_t end = 0;
};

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

// Only the outer ends of a window are trimmed: punctuation inside it (a comma
// after its first word) stays, so "talo, auto" never passes for "talo auto".
Window window_at(const std::vector<Word>& words, std::size_t c, std::size_t w) {
    const Word& first = words[c];
    const Word& last = words[c + w - 1];
    Window out;
    const std::size_t lead = leading_trim(first.text);
    if (w == 1) {
        std::string_view rest = first.text.substr(lead);
        const std::size_t trail = trailing_trim(rest);
        out.phrase.assign(rest.substr(0, rest.size() - trail));
        out.start = first.start + lead;
        out.end = first.end - trail;
        return out;
    }
    const std::size_t trail = trailing_trim(last.text);
    out.phrase.assign(first.text.substr(lead));
    for (std::size_t k = c + 1; k + 1 < c + w; ++k) {
        out.phrase.push_back(' ');
        out.phrase.append(words[k].text);
    }
    out.phrase.push_back(' ');
    out.phrase.append(last.text.substr(0, last.text.size() - trail));
    out.start = first.start + lead;
    out.end = last.end - trail;
    return out;
}

// The candidates of a phrase one at a time, so that callers needing only the
// first usable one do not decode every record an ambiguous form points at.
class CandidateWalk {
public:
    CandidateWalk(const Dictionary& dictionary, const Morphology& morphology, std::string_view phrase)
        : dictionary_(dictionary), morphology_(morphology), phrase_(phrase) {}

    std::optional<Candidate> next() {
        if (!own_tried_) {
            own_tried_ = true;
            if (auto entry = lookup_entry(dictionary_, phrase_)) return Candidate{std::nullopt, std::move(*entry)};
            // fall through to the base words
        }
        if (!bases_loaded_) {
            bases_loaded_ = true;
            bases_ = analyze(morphology_, phrase_);
        }
        while (next_base_ < bases_.size()) {
            std::string& base = bases_[next_base_++];
            if (base == phrase_) continue;
            if (auto entry = lookup_entry(dictionary_, base)) return Candidate{std::move(base), std::move(*entry)};
        }
        return std::nullopt;
    }

private:
    const Dictionary& dictionary_;
    const Morphology& morphology_;
    std::string_view phrase_;
    bool own_tried_ = false;
    bool bases_loaded_ = false;
    std::vector<std::string> bases_;
    std::size_t next_base_ = 0;
};

bool has_sections(const Candidate& candidate) { return !candidate.entry.sections.empty(); }

std::optional<Candidate> first_with_sections(CandidateWalk& walk) {
    while (auto candidate = walk.next())
        if (has_sections(*candidate)) return candidate;
    return std::nullopt;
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
    CandidateWalk walk(dictionary, morphology, phrase);
    while (auto candidate = walk.next()) result.push_back(std::move(*candidate));
    return result;
}

std::vector<Expansion> expand_text(const Dictionary& dictionary, const Morphology& morphology, std::string_view text,
                                   int depth, SeenSet& seen) {
    std::vector<Expansion> result;
    const std::vector<Word> words = split_words(text);
    const std::size_t n = words.size();
    std::size_t c = 0;
    while (c < n && result.size() < max_expansions) {
        bool used = false;
        for (std::size_t w = std::min(max_window, n - c); w >= 1 && !used; --w) {
            Window window = window_at(words, c, w);
            if (scalar_count(window.phrase) < 2) continue;
            if (seen.contains(window.phrase)) {
                c += w;
                used = true;
                break;
            }
            // Only the first two candidates are shown, but the window counts as
            // found when any later candidate has glosses.
            CandidateWalk walk(dictionary, morphology, window.phrase);
            std::vector<Candidate> firsts;
            bool any = false;
            while (firsts.size() < 2) {
                auto candidate = walk.next();
                if (!candidate) break;
                any = any || has_sections(*candidate);
                firsts.push_back(std::move(*candidate));
            }
            if (!any && !first_with_sections(walk)) continue;

            for (Candidate& candidate : firsts) {
                if (!has_sections(candidate) || result.size() >= max_expansions) continue;
                const std::string key = candidate.base ? *candidate.base : window.phrase;
                if (seen.contains(key)) continue;
                seen.insert(window.phrase);
                seen.insert(key);
                std::vector<std::vector<Expansion>> nested;
                if (depth == 1) {
                    nested.reserve(candidate.entry.sections.size());
                    for (const PosSection& section : candidate.entry.sections) {
                        std::vector<Expansion> list;
                        for (const Meaning& meaning : section.meanings) {
                            auto found = expand_text(dictionary, morphology, meaning, 2, seen);
                            std::move(found.begin(), found.end(), std::back_inserter(list));
                        }
                        nested.push_back(std::move(list));
                    }
                }
                result.push_back(
                    {window.phrase, std::move(candidate.base), std::move(candidate.entry), std::move(nested)});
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
    while (c < n) {
        bool linked = false;
        for (std::size_t w = std::min(max_window, n - c); w >= 1; --w) {
            Window window = window_at(words, c, w);
            // Unlike expansion, a seen phrase leaves the shorter windows here open.
            if (scalar_count(window.phrase) < 2 || seen.contains(window.phrase)) continue;
            CandidateWalk walk(dictionary, morphology, window.phrase);
            auto candidate = first_with_sections(walk);
            if (!candidate) continue;
            if (window.end <= window.start) continue;
            links.push_back({candidate->base ? std::move(*candidate->base) : std::move(window.phrase), window.start,
                             window.end});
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
