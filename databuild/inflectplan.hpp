#pragma once
// What the enumeration has to find for the headwords: each headword is
// analysed once, and the analyses decide which lemmas the walk visits, which
// base forms and participles map to which headwords, and which compounds are
// walked through their last part.

#include <cstdint>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "databuild/inflectwrite.hpp"
#include "format/voikkofile.hpp"

namespace orvello {

// Which inflection tags may differ from the headword's own analysis for a
// path to count as a form of that headword's own paradigm.
enum class Paradigm : std::uint8_t {
    Possessive,            // a lexicalised case form: only possessive variants
    CaseNumberPossessive,  // a -minen noun: declined in case and number
    CasePossessive,        // a plural-only noun: declined in case, number fixed
    Comparison,            // a -sti adverb: comparison variants
};

struct OwnParadigm {
    Paradigm paradigm;
    std::u32string signature;  // tag symbols as code points (see paradigm_signature)
    std::u32string baseform;   // the analyser's base form of the headword's own analysis
    std::uint32_t id;
    // For a headword without a possessive suffix: its own slot
    // (paradigm_slot) and its text in lower case. A path in that very slot is
    // a form of it only if spelled like it (ei has the tags of eikä, whose -kä
    // has none). Empty text: no such check (possessives have several
    // spellings, talossaan/talossansa; -sti adverbs compare without tags).
    std::u32string slot;
    std::u32string text;
};

// A compound headword that takes its forms from those of its last part.
struct CompoundSuffix {
    std::string prefix;       // the headword without its last part, UTF-8
    std::uint16_t class_tag;  // class of the last part in the headword's analysis
    std::uint32_t id;
    bool no_comparison;  // the analyser rejects compared compound adjectives
    bool no_plural;      // nor plurals of compound place names
    bool cased;          // the last part keeps its capitals (Etelä-Afrikka)
};

struct PlannedLemma {
    std::u32string text;                 // first [Xp] group, as symbols
    std::vector<std::u32string> chains;  // needed derivation chains (chain_key)
    std::vector<std::u32string> splits;  // their [Xj] texts in the headwords' own analyses (for the report)
    std::size_t max_depth = 0;
    // Verb headwords that list their participles: (chain_key of the verb, id).
    std::vector<std::pair<std::u32string, std::uint32_t>> participle_heads;
    std::vector<OwnParadigm> own;  // headwords known only as a form of this lemma
    bool last_part = false;        // some compound ends in a form of this lemma
};

// A compound walked whole, its first parts fixed as input (compound
// numerals, which inflect in every part).
struct CompoundPlan {
    std::vector<std::uint16_t> required;  // input that precedes the last part
    std::uint8_t boundaries = 0;          // [Bc] count
    std::u32string last_lemma;            // first [Xp] of the last part, as symbols
    std::uint8_t last_depth = 0;          // [Xj] groups in the last part
    std::vector<std::u32string> baseforms;
    std::uint32_t id = 0;
    // A headword known only as a form of a compound (sanakirjat): only the
    // paths of its own paradigm count.
    bool own = false;
    Paradigm paradigm = Paradigm::Possessive;
    std::u32string signature, slot, text;  // as in OwnParadigm
};

struct LemmaTrieNode {
    std::vector<std::pair<std::uint16_t, std::uint32_t>> kids;  // sorted by symbol
    std::int32_t lemma = -1;
};

struct InflectionPlan {
    std::vector<LemmaTrieNode> trie{1};
    std::vector<PlannedLemma> lemmas;
    std::unordered_map<std::u32string, std::vector<std::uint32_t>> by_baseform;  // exact BASEFORM -> ids
    std::vector<CompoundPlan> compounds;
    std::vector<CompoundPlan> fallback;  // walked for compounds whose last part gave no forms
    std::unordered_map<std::u32string, std::vector<CompoundSuffix>>
        by_last_part;  // lower-cased BASEFORM of the last part
    std::vector<std::pair<std::string, std::uint64_t>> unplanned_by_reason;
    // By id: the analyser recognises the headword, so it is at least a form
    // of itself (prefixes such as aika-, numbers in digits, talossa).
    std::vector<bool> own_base_form;
    std::uint64_t simple = 0, compound = 0, own_paradigm = 0, own_compound = 0;
};

// The first [Xp] group of an output string and, for each [Xj] group after
// it, the base form that group makes: the letters outside groups before it
// followed by the group's text. A derivation is keyed by that base form, not
// by the group's text, because the transducer splits one derivation
// differently across its paradigm (opetel|la in opetellaan, opet|ella in
// opettelee).
struct LemmaChain {
    std::u32string lemma;
    std::vector<std::u32string> bases;
    std::vector<std::u32string> groups;  // the [Xj] texts themselves
};
LemmaChain lemma_chain(const Vfst& v, std::span<const std::uint16_t> out);

// The first n entries joined by U'\x01'.
std::u32string chain_key(const std::vector<std::u32string>& entries, std::size_t n);

InflectionPlan plan_inflections(const Vfst& v, const std::vector<HeadwordInfo>& headwords, unsigned threads);

// The tag skeleton of an output string: tags and [X?] group contents, as
// symbol numbers, without the surface letters and without the tags the
// paradigm lets vary.
std::u32string paradigm_signature(const Vfst& v, const std::vector<std::uint16_t>& out, Paradigm p);
// The tags the paradigm lets vary, the complement of the signature.
std::u32string paradigm_slot(const Vfst& v, const std::vector<std::uint16_t>& out, Paradigm p);

// The trie node after `sym`, or -1.
inline std::int64_t trie_step(const InflectionPlan& plan, std::uint32_t node, std::uint16_t sym) {
    for (const auto& [s, n] : plan.trie[node].kids)
        if (s == sym) return n;
    return -1;
}

}  // namespace orvello
