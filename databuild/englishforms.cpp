/*
 * Builds the links that lead from an English word form to its base words and to its British or
 * American spelling, plus usage counts per part of speech. The WordNet exception lists and indexes
 * are parsed first; english_bases then looks a word up in the exceptions and tries suffix rules
 * against the lemmas. Spelling pairs come from rewriting British words and keeping the results
 * found in the American list. english_form_links joins both for the words of the two lists and the
 * exception forms, so a form also reaches the other spelling of its base. The result is sorted and
 * free of duplicates.
 */
#include "databuild/englishforms.hpp"

#include <algorithm>
#include <map>
#include <span>
#include <tuple>

#include "format/englishkey.hpp"

namespace orvello {

namespace {

// A word ending in suffix is rewritten by replacing that suffix with ending. The spelling rules
// reuse the type, but there the suffix may stand anywhere in the word.
struct Detachment {
    std::string_view suffix, ending;
};

// WordNet's detachment rules, by part of speech.
constexpr Detachment noun_rules[] = {{"s", ""},      {"ses", "s"},   {"xes", "x"},   {"zes", "z"},
                                     {"ches", "ch"}, {"shes", "sh"}, {"men", "man"}, {"ies", "y"}};
// All the rules that fit are tried, not just the first, and the lemma index decides: "goes" gives
// "goe" twice, which is no verb, and then "go". Several may succeed, as "hoping" reaches both
// "hope" and "hop" if both are verbs in the index.
constexpr Detachment verb_rules[] = {{"s", ""},   {"ies", "y"}, {"es", "e"},  {"es", ""},
                                     {"ed", "e"}, {"ed", ""},   {"ing", "e"}, {"ing", ""}};
constexpr Detachment adj_rules[] = {{"er", ""}, {"est", ""}, {"er", "e"}, {"est", "e"}};

// British -> American spelling changes; a word may need two (manoeuvre).
// "re" only before the end of the word or an ending (centre, centres, centred).
constexpr Detachment spelling_rules[] = {
    {"our", "or"},  {"re", "er"},   {"ise", "ize"},   {"isi", "izi"}, {"isa", "iza"},
    {"yse", "yze"}, {"ysi", "yzi"}, {"ogue", "og"},   {"ll", "l"},    {"l", "ll"},
    {"ae", "e"},    {"oe", "e"},    {"ence", "ense"}, {"mme", "m"},   {"grey", "gray"},
};

// Calls f with each non-empty line, without its newline or a carriage return before it. A last
// line without a newline counts too. The views point into text, so f must copy what it keeps.
template <typename F>
void for_each_line(std::string_view text, F&& f) {
    for (std::size_t b = 0; b < text.size();) {
        std::size_t e = text.find('\n', b);
        if (e == std::string_view::npos) e = text.size();
        std::string_view line = text.substr(b, e - b);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (!line.empty()) f(line);
        b = e + 1;
    }
}

// WordNet writes the spaces of a collocation as underscores.
std::string wordnet_word(std::string_view field) {
    std::string out(field);
    std::replace(out.begin(), out.end(), '_', ' ');
    return out;
}

// Runs of spaces yield no empty fields, so a field's index doesn't depend on the padding.
std::vector<std::string_view> fields(std::string_view line) {
    std::vector<std::string_view> out;
    for (std::size_t b = 0; b < line.size();) {
        std::size_t e = std::min(line.find(' ', b), line.size());
        if (e > b) out.push_back(line.substr(b, e - b));
        b = e + 1;
    }
    return out;
}

EnglishPartOfSpeech read_part(std::string_view exc, std::string_view index) {
    EnglishPartOfSpeech part;
    for_each_line(exc, [&](std::string_view line) {
        const std::vector<std::string_view> f = fields(line);
        // A form without a base is skipped before operator[] below could create an empty entry for
        // it.
        if (f.size() < 2) return;
        // A form listed on several lines collects the bases of all of them.
        auto& bases = part.exceptions[wordnet_word(f[0])];
        for (std::size_t i = 1; i < f.size(); ++i) bases.push_back(wordnet_word(f[i]));
    });
    // The index opens with its licence, each line indented.
    for_each_line(index, [&](std::string_view line) {
        // Reading front() needs no check, as for_each_line passes no empty lines.
        if (line.front() == ' ') return;
        part.lemmas.insert(wordnet_word(line.substr(0, std::min(line.find(' '), line.size()))));
    });
    return part;
}

// A word of a word list as a key could hold it: lower case, no possessive.
bool plain_word(std::string_view word) {
    return !word.empty() && std::none_of(word.begin(), word.end(),
                                         [](char c) { return (c >= 'A' && c <= 'Z') || c == '\'' || c == ' '; });
}

std::unordered_set<std::string> word_set(std::string_view list) {
    std::unordered_set<std::string> words;
    for_each_line(list, [&](std::string_view w) {
        if (plain_word(w)) words.emplace(w);
    });
    return words;
}

bool spelling_rule_fits(std::string_view word, std::size_t at, const Detachment& rule) {
    if (rule.suffix != "re") return true;
    const std::string_view rest = word.substr(at + 2);
    return rest.empty() || rest == "s" || rest == "d";
}

// The words one spelling change away.
std::vector<std::string> respelt(std::string_view word) {
    // Changes one occurrence of one rule at a time, so "manoeuvre" yields "maneuvre" and
    // "manoeuver" but not "maneuver", which takes a second call. Results may repeat and are often
    // not words; the caller sorts that out.
    std::vector<std::string> out;
    for (const Detachment& rule : spelling_rules) {
        for (std::size_t at = word.find(rule.suffix); at != std::string_view::npos;
             at = word.find(rule.suffix, at + 1)) {
            if (!spelling_rule_fits(word, at, rule)) continue;
            std::string changed(word.substr(0, at));
            changed += rule.ending;
            changed += word.substr(at + rule.suffix.size());
            out.push_back(std::move(changed));
        }
    }
    return out;
}

// Keeps each base once and merges the part-of-speech bits: "runs" as noun and as verb gives a
// single "run" with both flags.
void add_base(std::vector<EnglishBase>& bases, std::string word, std::uint64_t part_of_speech) {
    auto it = std::find_if(bases.begin(), bases.end(), [&](const EnglishBase& b) { return b.word == word; });
    if (it == bases.end())
        bases.push_back({std::move(word), part_of_speech});
    else
        it->parts_of_speech |= part_of_speech;
}

}  // namespace

EnglishMorphology read_english_morphology(const EnglishFormSources& s) {
    return {read_part(s.noun_exc, s.noun_index), read_part(s.verb_exc, s.verb_index), read_part(s.adj_exc, s.adj_index),
            read_part(s.adv_exc, s.adv_index)};
}

// Expects the word as the lemmas are stored, with spaces rather than underscores. Exception bases
// are taken as listed, while a base made by a rule must be a lemma of the same part of speech. An
// exception doesn't stop the rules from being tried.
EnglishBases english_bases(const EnglishMorphology& morphology, std::string_view word) {
    EnglishBases out;
    const std::string w(word);
    const auto consult = [&](const EnglishPartOfSpeech& part, std::span<const Detachment> rules, std::uint64_t pos) {
        if (auto it = part.exceptions.find(w); it != part.exceptions.end())
            for (const std::string& base : it->second)
                if (base != w) add_base(out.bases, base, pos);
        // The word is a lemma itself, in whichever part of speech, so it may be meant as it stands
        // and not only as a form of something else.
        if (part.lemmas.contains(w)) out.own_word = true;
        for (const Detachment& rule : rules) {
            // The suffix must leave at least one letter, so "s" or "ing" alone is not cut down to
            // nothing.
            if (w.size() <= rule.suffix.size() || !w.ends_with(rule.suffix)) continue;
            std::string base = w.substr(0, w.size() - rule.suffix.size());
            base += rule.ending;
            if (part.lemmas.contains(base)) add_base(out.bases, std::move(base), pos);
        }
    };
    consult(morphology.noun, noun_rules, english_link_noun);
    consult(morphology.verb, verb_rules, english_link_verb);
    consult(morphology.adj, adj_rules, english_link_adjective);
    consult(morphology.adv, {}, english_link_adverb);
    return out;
}

// The arguments are American first, but each returned pair is British first.
std::vector<std::pair<std::string, std::string>> spelling_pairs(std::string_view american, std::string_view british) {
    const std::unordered_set<std::string> us = word_set(american), uk = word_set(british);
    std::vector<std::pair<std::string, std::string>> out;
    for (const std::string& b : uk) {
        std::vector<std::string> candidates = respelt(b);
        const std::size_t once = candidates.size();
        // The bound is fixed beforehand because the loop appends to the same vector; only words
        // one change away are changed again, which limits the search to two changes.
        for (std::size_t i = 0; i < once; ++i)
            for (std::string& twice : respelt(candidates[i])) candidates.push_back(std::move(twice));
        std::sort(candidates.begin(), candidates.end());
        candidates.erase(std::unique(candidates.begin(), candidates.end()), candidates.end());
        // A second change can undo the first ("ll" to "l" and back), hence the test against b.
        // When both lists hold both words they are taken as different words, not spellings:
        // "filling" and "filing" differ by one rule but are not paired if both lists have them.
        for (const std::string& a : candidates)
            if (a != b && us.contains(a) && (!us.contains(b) || !uk.contains(a))) out.emplace_back(b, a);
    }
    // The set is walked in no fixed order, so sorting makes the result repeatable.
    std::sort(out.begin(), out.end());
    return out;
}

std::vector<EnglishFormLink> english_form_links(const EnglishFormSources& sources) {
    const EnglishMorphology morphology = read_english_morphology(sources);
    std::map<std::string, std::vector<std::string>> variants;
    for (auto& [uk, us] : spelling_pairs(sources.american, sources.british)) {
        // Entered in both directions, so either spelling finds the other.
        variants[uk].push_back(us);
        variants[us].push_back(uk);
    }
    const auto variants_of = [&](const std::string& word) -> const std::vector<std::string>& {
        static const std::vector<std::string> none;
        auto it = variants.find(word);
        return it == variants.end() ? none : it->second;
    };

    std::vector<std::string> words;
    for (std::string_view list : {sources.american, sources.british})
        for_each_line(list, [&](std::string_view w) {
            if (plain_word(w)) words.emplace_back(w);
        });
    // Irregular forms are added because the word lists may lack them; the duplicates this brings
    // are removed below.
    for (const EnglishPartOfSpeech* part : {&morphology.noun, &morphology.verb, &morphology.adj, &morphology.adv})
        for (const auto& [form, bases] : part->exceptions) words.push_back(form);
    std::sort(words.begin(), words.end());
    words.erase(std::unique(words.begin(), words.end()), words.end());

    std::vector<EnglishFormLink> links;
    for (const std::string& word : words) {
        for (const std::string& v : variants_of(word)) links.push_back({word, v, english_link_spelling});
        EnglishBases found = english_bases(morphology, word);
        // A British form may have its base only in American spelling.
        for (const std::string& v : variants_of(word))
            for (EnglishBase& base : english_bases(morphology, v).bases)
                add_base(found.bases, std::move(base.word), base.parts_of_speech);
        for (const EnglishBase& base : found.bases) {
            // own_word describes the word itself: the lookup through its variants adds bases but
            // leaves this mark alone.
            const std::uint64_t flags =
                english_link_form | base.parts_of_speech | (found.own_word ? english_link_own_word : 0);
            links.push_back({word, base.word, flags});
            // The base's other spelling gets the same flags, so "colors" with the base "color"
            // also links to "colour" when the two are paired.
            for (const std::string& v : variants_of(base.word)) links.push_back({word, v, flags});
        }
    }
    // The same link can arise twice, for instance when both spellings of a base were found and
    // each adds the other. Sorting brings such links together for unique.
    std::sort(links.begin(), links.end(), [](const EnglishFormLink& a, const EnglishFormLink& b) {
        return std::tie(a.form, a.key, a.flags) < std::tie(b.form, b.key, b.flags);
    });
    links.erase(std::unique(links.begin(), links.end()), links.end());
    return links;
}

std::unordered_map<std::string, EnglishPartOfSpeechCounts> english_part_of_speech_counts(
    std::string_view sense_counts) {
    std::unordered_map<std::string, EnglishPartOfSpeechCounts> out;
    for_each_line(sense_counts, [&](std::string_view line) {
        // "run%2:38:00:: 1 268": the sense key's type digit names the part of speech.
        const std::vector<std::string_view> f = fields(line);
        if (f.size() < 3) return;
        const std::size_t percent = f[0].find('%');
        if (percent == std::string_view::npos || percent + 1 >= f[0].size()) return;
        // Indexed by the type digit; types 3 and 5, adjectives and satellite adjectives, share
        // slot 2.
        static constexpr int slot_of_type[] = {-1, 0, 1, 2, 3, 2};
        const int type = f[0][percent + 1] - '0';
        if (type < 1 || type > 5) return;
        std::uint32_t count = 0;
        // A count with anything but digits drops the line before an entry is made for its word.
        for (char c : f[2]) {
            if (c < '0' || c > '9') return;
            count = count * 10 + static_cast<std::uint32_t>(c - '0');
        }
        // Counts of a word's senses add up per part of speech: the line above adds 268 to slot 1
        // of "run".
        out[wordnet_word(f[0].substr(0, percent))][static_cast<std::size_t>(slot_of_type[type])] += count;
    });
    return out;
}

EnglishWordData english_word_data(const EnglishFormSources& sources) {
    return {english_form_links(sources), english_part_of_speech_counts(sources.sense_counts)};
}

}  // namespace orvello
