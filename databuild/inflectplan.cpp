// Headword analysis: decides for each headword how its forms are found.
#include "databuild/inflectplan.hpp"

#include <algorithm>
#include <atomic>
#include <map>
#include <set>
#include <thread>

#include "databuild/voikkowalk.hpp"
#include "format/utf8.hpp"
#include "format/voikkotext.hpp"

namespace orvello {

namespace {

std::string to_utf8(std::u32string_view s) {
    std::string out;
    for (char32_t c : s) append_utf8(out, c);
    return out;
}

std::u32string to_u32(std::string_view s) {
    std::u32string out;
    for (Utf8Char c : Utf8Chars(s)) out.push_back(c.value);
    return out;
}

// The letter after the bracket names the kind of tag: "[Tn4]" gives T. Symbols that are not tags
// give 0.
char tag_letter(const Vfst& v, std::uint16_t sym) {
    const std::string& s = v.symbols[sym];
    return s.size() >= 3 && s[0] == '[' ? s[1] : 0;
}

// One accepted reading of a headword. `in_before` runs beside `out` and tells how much of the
// input was read before each output symbol, which is how a compound's boundary is traced back to a
// place in the word. `boundaries` counts the word boundaries, so 0 means a simple word.
struct Candidate {
    std::vector<std::uint16_t> out;
    std::vector<std::uint32_t> in_before;
    std::u32string text;
    std::u32string baseform;
    std::size_t boundaries = 0;
};

// Simple and Compound mean that the headword is itself the base form of the readings kept; Own and
// OwnCompound mean that it is only a form of another word, the latter when every reading is a
// compound. None comes with a reason for the report.
struct HeadResult {
    enum Kind { None, Simple, Compound, Own, OwnCompound } kind = None;
    std::string reason;
    std::vector<Candidate> candidates;
};

// Sorts a headword into one kind and keeps only the readings of that kind. Readings whose base
// form is the headword are preferred to those that take it as a form of something else, and within
// both groups simple words come before compounds.
HeadResult analyse_head(const Vfst& v, const HeadwordInfo& h) {
    HeadResult r;
    if (h.text.find(' ') != std::string::npos) {
        r.reason = "multi-word expression";
        return r;
    }
    std::u32string word = to_u32(h.text);
    auto syms = word_symbols(v, word);
    // A word longer than 255 characters is turned away here as well, under the same reason.
    if (syms.empty() || word.size() > 255) {
        r.reason = "characters the morphology does not have";
        return r;
    }
    std::u32string lower = fi_lower(word);
    std::vector<Candidate> all;
    bool common_only = false;
    for (Analysis& a : analyse_symbols(v, syms)) {
        Candidate c;
        c.text = output_text(v, a.out);
        if (!valid_analysis(c.text)) continue;
        auto b = baseform_of(c.text, structure_of(c.text, word.size()));
        if (!b) continue;
        c.baseform = *b;
        // A capitalised headword (Kolkata) is not the common word that only
        // differs from it in case (kolkata, to knock), nor a form of it.
        if (lower != word && c.baseform != word && fi_lower(c.baseform) == lower) {
            // Kept only to give the more exact reason if no other reading is left.
            common_only = true;
            continue;
        }
        for (std::uint16_t s : a.out) c.boundaries += v.kind[s] == SymbolKind::Bc;
        c.out = std::move(a.out);
        c.in_before = std::move(a.in_before);
        all.push_back(std::move(c));
    }
    if (all.empty()) {
        r.reason =
            common_only ? "a name the morphology knows only as a common word" : "not recognised by the morphology";
        return r;
    }
    // Selects the readings with or without boundaries whose base form matches the headword, letter
    // for letter when `exact` is set and otherwise without regard to case.
    auto pick = [&](bool compound, bool exact) {
        std::vector<Candidate> out;
        for (const Candidate& c : all) {
            if ((c.boundaries > 0) != compound) continue;
            if (exact ? c.baseform == word : fi_lower(c.baseform) == lower) out.push_back(c);
        }
        return out;
    };
    // Compound readings are looked at only when no simple reading has the headword as its base
    // form, so a word that can be read both ways is planned as a simple one.
    for (bool compound : {false, true}) {
        auto exact = pick(compound, true);
        // A lower-case headword may be a name the analyser capitalises, but a
        // capitalised one (Kolkata) is not the common word (kolkata, to knock).
        if (exact.empty() && lower == word) exact = pick(compound, false);
        if (!exact.empty()) {
            r.kind = compound ? HeadResult::Compound : HeadResult::Simple;
            r.candidates = std::move(exact);
            return r;
        }
    }
    // Known only as a form of another word. A lower-case headword is not an
    // inflected name, whatever the analyser reads into it (-lyysi: "your Lyy").
    if (lower == word) {
        // Drops the readings whose base form has a capital. A capitalised headword skips this step
        // and may still be a form of a name.
        std::erase_if(all, [](const Candidate& c) { return fi_lower(c.baseform) != c.baseform; });
        if (all.empty()) {
            r.reason = "a lower-case word the morphology knows only as a form of a name";
            return r;
        }
    }
    // One reading without a boundary is enough to leave all compound readings out.
    for (const Candidate& c : all)
        if (c.boundaries == 0) r.candidates.push_back(c);
    if (r.candidates.empty()) {
        r.kind = HeadResult::OwnCompound;
        r.candidates = std::move(all);
        return r;
    }
    r.kind = HeadResult::Own;
    return r;
}

// Chooses how far the forms of such a headword may vary, from the tags of its reading. The tests
// go from first to last and the first match wins: a reading with [Tn4] is CaseNumberPossessive
// even if it also has [Sn] and [Nm]. [Sn] without [Nm], or the reverse, falls through to
// Possessive.
Paradigm own_paradigm_of(const Vfst& v, const std::vector<std::uint16_t>& out) {
    bool tn4 = false, sti = false, sn = false, nm = false;
    for (std::uint16_t s : out) {
        const std::string& t = v.symbols[s];
        tn4 |= t == "[Tn4]";
        sti |= t == "[Ssti]";
        sn |= t == "[Sn]";
        nm |= t == "[Nm]";
    }
    if (tn4) return Paradigm::CaseNumberPossessive;
    if (sti) return Paradigm::Comparison;
    if (sn && nm) return Paradigm::CasePossessive;
    return Paradigm::Possessive;
}

// Whether every path in the headword's own slot must be spelled like the
// headword: a case or verb form without a possessive suffix.
bool spelled_alike(const Vfst& v, Paradigm p, const std::u32string& slot) {
    if (p != Paradigm::Possessive) return false;
    // The slot holds symbol numbers, not characters, so each element can be looked up in the
    // symbol table directly.
    for (char32_t s : slot)
        if (v.kind[s] == SymbolKind::Possessive) return false;
    return true;
}

}  // namespace

// Splits one reading into its lemma, the letters of the first Xp group, and the chain of bases,
// one for each Xj group after it. All strings hold symbol numbers. The output Xp a b XEnd c Xj d
// XEnd e Xj f XEnd gives the lemma ab, the bases cd and cef, and the groups d and f.
LemmaChain lemma_chain(const Vfst& v, std::span<const std::uint16_t> out) {
    LemmaChain r;
    std::u32string outside;
    enum { None, Lemma, Base, Other } in = None;
    bool seen_xp = false;
    for (std::uint16_t sym : out) {
        SymbolKind k = v.kind[sym];
        // Only the first Xp group is the lemma. Later ones, and an Xj group that comes before any
        // lemma, are treated as other groups, whose letters are skipped until XEnd.
        if (k == SymbolKind::Xp && !seen_xp) {
            in = Lemma;
            seen_xp = true;
        } else if (k == SymbolKind::Xj && seen_xp) {
            in = Base;
            // A base begins with all letters seen outside groups so far, not just those since the
            // last base, so `outside` is never emptied.
            r.bases.push_back(outside);
            r.groups.emplace_back();
        } else if (k == SymbolKind::Xp || k == SymbolKind::Xj || k == SymbolKind::Xr || k == SymbolKind::Xs) {
            in = Other;
        } else if (k == SymbolKind::XEnd) {
            in = None;
        } else if (k == SymbolKind::Char) {
            if (in == None)
                outside.push_back(sym);
            else if (in == Lemma)
                r.lemma.push_back(sym);
            else if (in == Base) {
                r.bases.back().push_back(sym);
                r.groups.back().push_back(sym);
            }
        } else if (in == Lemma || in == Base) {
            in = None;
        }
    }
    return r;
}

// Joins the first n entries into one key, or all of them if there are fewer. The separator keeps
// the single entry ab apart from the two entries a and b; with no entries the key is empty.
std::u32string chain_key(const std::vector<std::u32string>& entries, std::size_t n) {
    std::u32string s;
    for (std::size_t i = 0; i < n && i < entries.size(); ++i) {
        if (i) s.push_back(U'\x01');
        s += entries[i];
    }
    return s;
}

namespace {

// Sends each tag of a reading to exactly one of two strings: what varies within the paradigm, or
// what stays fixed. Under CasePossessive, [Sn] goes to the varying string and [Nm] to the fixed
// one; under Possessive both are fixed. Letters inside groups belong to the fixed string, and
// letters outside them go to neither, because endings change the spelling from form to form.
std::u32string paradigm_part(const Vfst& v, const std::vector<std::uint16_t>& out, Paradigm p, bool varying) {
    std::u32string part;
    bool in_group = false;
    for (std::uint16_t s : out) {
        SymbolKind k = v.kind[s];
        if (k == SymbolKind::Char) {
            if (in_group && !varying) part.push_back(s);
            continue;
        }
        if (k == SymbolKind::Xp || k == SymbolKind::Xj || k == SymbolKind::Xr || k == SymbolKind::Xs) in_group = true;
        if (k == SymbolKind::XEnd) in_group = false;
        char l = tag_letter(v, s);
        // Tags beginning with O or E vary in every paradigm; the lines below add the kinds that
        // vary only in some.
        bool vary = l == 'O' || l == 'E';
        if (p == Paradigm::CaseNumberPossessive) vary |= l == 'S' || l == 'N';
        if (p == Paradigm::CasePossessive) vary |= l == 'S';
        if (p == Paradigm::Comparison) vary |= l == 'C';
        if (vary == varying) part.push_back(s);
    }
    return part;
}

}  // namespace

// What the forms of one paradigm have in common: the letters inside the groups and the tags that
// do not vary.
std::u32string paradigm_signature(const Vfst& v, const std::vector<std::uint16_t>& out, Paradigm p) {
    return paradigm_part(v, out, p, false);
}

// The other half of paradigm_signature: the varying tags alone, which mark the headword's own
// place among the forms of its paradigm.
std::u32string paradigm_slot(const Vfst& v, const std::vector<std::uint16_t>& out, Paradigm p) {
    return paradigm_part(v, out, p, true);
}

// Analyses the headwords on several threads, then puts the plan together on one thread in headword
// order, so the result does not depend on the number of threads. A headword's id is its position
// in the list, and everything in the plan refers to it by that id.
InflectionPlan plan_inflections(const Vfst& v, const std::vector<HeadwordInfo>& headwords, unsigned threads) {
    std::vector<HeadResult> results(headwords.size());
    std::atomic<std::size_t> next{0};
    auto work = [&] {
        for (;;) {
            // Threads take blocks of 256 headwords from the counter. Each result is written at its
            // headword's own index, so no lock is needed.
            std::size_t begin = next.fetch_add(256);
            if (begin >= headwords.size()) return;
            std::size_t end = std::min(headwords.size(), begin + 256);
            for (std::size_t i = begin; i < end; ++i) results[i] = analyse_head(v, headwords[i]);
        }
    };
    std::vector<std::thread> pool;
    for (unsigned t = 1; t < std::max(1u, threads); ++t) pool.emplace_back(work);
    work();
    for (auto& t : pool) t.join();

    InflectionPlan plan;
    // Becomes true for every headword that gets a plan and stays false for those listed under a
    // reason.
    plan.own_base_form.assign(headwords.size(), false);
    std::map<std::string, std::uint64_t> reasons;
    std::map<std::u32string, std::size_t> lemma_index;
    // Finds the lemma with this text or adds it. A new lemma is also entered in the trie, one node
    // per symbol from node 0, which must already exist. The reference should be used before the
    // next call, which may add to plan.lemmas.
    auto lemma_of = [&](const std::u32string& text) -> PlannedLemma& {
        auto [it, added] = lemma_index.try_emplace(text, plan.lemmas.size());
        if (added) {
            plan.lemmas.push_back({text, {}, {}, 0, {}, {}, false});
            std::uint32_t node = 0;
            for (char32_t c : text) {
                auto step = trie_step(plan, node, static_cast<std::uint16_t>(c));
                if (step < 0) {
                    // `kids` refers into the trie, so the new child is entered before the trie
                    // grows. Its number is the trie's size at this moment, which is the index the
                    // node added below will have. The insertion point keeps the children sorted by
                    // symbol.
                    auto& kids = plan.trie[node].kids;
                    std::uint32_t fresh = static_cast<std::uint32_t>(plan.trie.size());
                    kids.insert(
                        std::lower_bound(kids.begin(), kids.end(),
                                         std::pair<std::uint16_t, std::uint32_t>{static_cast<std::uint16_t>(c), 0}),
                        {static_cast<std::uint16_t>(c), fresh});
                    plan.trie.emplace_back();
                    node = fresh;
                } else {
                    node = static_cast<std::uint32_t>(step);
                }
            }
            // Marks where the lemma ends. Another lemma may pass through the same node or continue
            // from it.
            plan.trie[node].lemma = static_cast<std::int32_t>(it->second);
        }
        return plan.lemmas[it->second];
    };
    // Records every beginning of the chain, not just the full one: a chain of two bases adds the
    // keys for the first alone and for both together. A reading without bases adds nothing. The
    // greatest depth among all readings of the lemma is kept.
    auto need_chain = [](PlannedLemma& l, const LemmaChain& chain) {
        for (std::size_t n = 1; n <= chain.bases.size(); ++n) {
            std::u32string key = chain_key(chain.bases, n), split = chain_key(chain.groups, n);
            if (std::find(l.chains.begin(), l.chains.end(), key) == l.chains.end()) l.chains.push_back(key);
            if (std::find(l.splits.begin(), l.splits.end(), split) == l.splits.end()) l.splits.push_back(split);
        }
        l.max_depth = std::max(l.max_depth, chain.bases.size());
    };
    auto add_unique = [](std::vector<std::uint32_t>& ids, std::uint32_t id) {
        if (std::find(ids.begin(), ids.end(), id) == ids.end()) ids.push_back(id);
    };

    for (std::size_t i = 0; i < results.size(); ++i) {
        HeadResult& r = results[i];
        std::uint32_t id = static_cast<std::uint32_t>(i);
        switch (r.kind) {
            case HeadResult::None: ++reasons[r.reason]; break;
            case HeadResult::Simple:
                ++plan.simple;
                plan.own_base_form[i] = true;
                // Every remaining reading is planned, so a headword that is a form of two
                // different lemmas is entered under both.
                for (const Candidate& c : r.candidates) {
                    add_unique(plan.by_baseform[c.baseform], id);
                    LemmaChain chain = lemma_chain(v, c.out);
                    PlannedLemma& l = lemma_of(chain.lemma);
                    need_chain(l, chain);
                    // A verb, derived or not (opettaa, opetella), lists its participles.
                    if (last_class_tag(c.text) == U"[Lt]") {
                        // Keyed by the whole chain, so that a derived verb and the verb it comes
                        // from stay apart though they share a lemma.
                        std::pair<std::u32string, std::uint32_t> head{chain_key(chain.bases, chain.bases.size()), id};
                        if (std::find(l.participle_heads.begin(), l.participle_heads.end(), head) ==
                            l.participle_heads.end())
                            l.participle_heads.push_back(std::move(head));
                    }
                }
                break;
            // Goes through the readings twice: first to find the smallest cut, then to plan each
            // reading that has it. Where it can, the compound is stored as a prefix to the forms
            // of its last part, with a whole walk as fallback; otherwise only the whole walk is
            // planned.
            case HeadResult::Compound: {
                ++plan.compound;
                plan.own_base_form[i] = true;
                // The longest last part: the fewest letters before it.
                std::size_t best = SIZE_MAX;
                std::vector<std::pair<std::size_t, const Candidate*>> with_cut;
                for (const Candidate& c : r.candidates) {
                    std::size_t last_bc = 0;
                    for (std::size_t k = 0; k < c.out.size(); ++k)
                        if (v.kind[c.out[k]] == SymbolKind::Bc) last_bc = k;
                    // What has been read of the word when the last boundary is reached. Of two
                    // readings with cuts 3 and 7, the one with 3 has the longer last part and is
                    // kept.
                    std::size_t cut = c.in_before[last_bc];
                    with_cut.emplace_back(cut, &c);
                    best = std::min(best, cut);
                }
                // Readings with the same cut, boundary count, lemma and depth need only one walk;
                // a later one just adds its base form to the walk already planned.
                std::set<std::tuple<std::size_t, std::size_t, std::u32string, std::size_t>> done;
                std::u32string word = to_u32(headwords[i].text);
                auto syms = word_symbols(v, word);
                bool capital = !word.empty() && fi_lower(word[0]) != word[0];
                for (const auto& [cut, c] : with_cut) {
                    if (cut != best) continue;
                    std::size_t last_bc = 0;
                    for (std::size_t k = 0; k < c->out.size(); ++k)
                        if (v.kind[c->out[k]] == SymbolKind::Bc) last_bc = k;
                    LemmaChain chain = lemma_chain(v, std::span(c->out).subspan(last_bc));
                    const std::u32string& lemma = chain.lemma;
                    std::u32string_view cls = last_class_tag(c->text);
                    std::uint16_t class_tag = v.tag(to_utf8(cls));
                    // The last part's base form, all in lower case.
                    std::vector<std::uint16_t> tail(c->out.begin() + static_cast<std::ptrdiff_t>(last_bc) + 1,
                                                    c->out.end());
                    std::u32string tail_text = output_text(v, tail);
                    auto last = baseform_of(tail_text, U"=" + std::u32string(tail_text.size(), U'p'));
                    std::u32string lower_word = fi_lower(word);
                    // Numerals inflect in every part, also as the first part of
                    // a fraction (kolmasosa); the transducer's agreement flags
                    // only apply in a whole walk.
                    bool whole = c->text.find(U"[Lu]") != std::u32string::npos || cls == U"[Lur]";
                    // The prefix is found by taking the last part's length off the word, which
                    // works only if the word really ends in that base form. Otherwise, or if there
                    // is no base form, the compound has to be walked whole.
                    if (!last || last->empty() || !lower_word.ends_with(fi_lower(*last))) whole = true;
                    if (!whole) {
                        // For talonmies with the last part mies, 9 - 4 leaves the prefix talon.
                        // Both pieces are cut from the headword itself, so they keep its capitals.
                        std::u32string prefix = word.substr(0, word.size() - last->size());
                        std::u32string last_text = word.substr(prefix.size());
                        bool adjective = cls == U"[Ll]" || cls == U"[Lnl]";
                        CompoundSuffix cs{to_utf8(prefix), class_tag, id,
                                          adjective,       capital,   fi_lower(last_text) != last_text};
                        // Keyed by the lower-case last part; the entry itself notes whether the
                        // word or its last part began with a capital.
                        auto& list = plan.by_last_part[fi_lower(*last)];
                        bool dup = false;
                        // Two readings of one headword may differ in other ways and still give the
                        // same prefix and class, which would list every form twice.
                        for (const CompoundSuffix& o : list)
                            dup |= o.id == id && o.prefix == cs.prefix && o.class_tag == class_tag;
                        if (!dup) list.push_back(cs);
                        PlannedLemma& l = lemma_of(lemma);
                        need_chain(l, chain);
                        // Tells that the lemma is needed for compounds, even if no headword
                        // consists of it alone.
                        l.last_part = true;
                    }
                    // Also planned as a whole walk: needed for numerals, and as
                    // the fallback for a last part that never stands alone
                    // (-mielinen).
                    std::vector<CompoundPlan>& walks = whole ? plan.compounds : plan.fallback;
                    auto key = std::make_tuple(cut, c->boundaries, lemma, chain.bases.size());
                    if (!done.insert(key).second) {
                        for (CompoundPlan& cp : walks)
                            if (cp.id == id &&
                                std::find(cp.baseforms.begin(), cp.baseforms.end(), c->baseform) == cp.baseforms.end())
                                cp.baseforms.push_back(c->baseform);
                        continue;
                    }
                    CompoundPlan cp;
                    // The symbols of the word before its last part, which are fixed for the walk.
                    // The minimum keeps the range inside the word.
                    cp.required.assign(syms.begin(),
                                       syms.begin() + static_cast<std::ptrdiff_t>(std::min(cut, syms.size())));
                    // Capped because the field has one byte: 300 boundaries would otherwise be
                    // stored as 44.
                    cp.boundaries = static_cast<std::uint8_t>(std::min<std::size_t>(c->boundaries, 255));
                    cp.last_lemma = lemma;
                    cp.last_depth = static_cast<std::uint8_t>(std::min<std::size_t>(chain.bases.size(), 255));
                    cp.baseforms.push_back(c->baseform);
                    cp.id = id;
                    walks.push_back(std::move(cp));
                }
                break;
            }
            // Chosen only when no simple reading is left. The cut is found as for a compound, but
            // the walk is always whole and is marked `own`, with a paradigm, signature and slot
            // that narrow it to the headword's own forms.
            case HeadResult::OwnCompound: {
                ++plan.own_compound;
                plan.own_base_form[i] = true;
                auto syms = word_symbols(v, to_u32(headwords[i].text));
                std::size_t best = SIZE_MAX;
                auto last_boundary = [&](const Candidate& c) {
                    std::size_t last_bc = 0;
                    for (std::size_t k = 0; k < c.out.size(); ++k)
                        if (v.kind[c.out[k]] == SymbolKind::Bc) last_bc = k;
                    return last_bc;
                };
                for (const Candidate& c : r.candidates)
                    best = std::min<std::size_t>(best, c.in_before[last_boundary(c)]);
                for (const Candidate& c : r.candidates) {
                    std::size_t last_bc = last_boundary(c);
                    std::size_t cut = c.in_before[last_bc];
                    // Readings with a shorter last part are left out, as for ordinary compounds.
                    if (cut != best) continue;
                    CompoundPlan cp;
                    LemmaChain chain = lemma_chain(v, std::span(c.out).subspan(last_bc));
                    cp.last_lemma = chain.lemma;
                    cp.required.assign(syms.begin(),
                                       syms.begin() + static_cast<std::ptrdiff_t>(std::min(cut, syms.size())));
                    cp.boundaries = static_cast<std::uint8_t>(std::min<std::size_t>(c.boundaries, 255));
                    cp.last_depth = static_cast<std::uint8_t>(std::min<std::size_t>(chain.bases.size(), 255));
                    cp.baseforms.push_back(c.baseform);
                    cp.id = id;
                    cp.own = true;
                    cp.paradigm = own_paradigm_of(v, c.out);
                    cp.signature = paradigm_signature(v, c.out, cp.paradigm);
                    cp.slot = paradigm_slot(v, c.out, cp.paradigm);
                    // Left empty when the paradigm does not tie the slot to one spelling.
                    if (spelled_alike(v, cp.paradigm, cp.slot)) cp.text = fi_lower(to_u32(headwords[i].text));
                    bool dup = false;
                    // The slot is not compared, so of two readings that differ only there the
                    // first one stays.
                    for (const CompoundPlan& o : plan.compounds)
                        dup |= o.id == id && o.required == cp.required && o.signature == cp.signature &&
                               o.baseforms == cp.baseforms;
                    if (!dup) plan.compounds.push_back(std::move(cp));
                }
                break;
            }
            // The headword is an inflected or derived form of a simple word. Its limited paradigm
            // is attached to that word's lemma, so that going through the lemma's forms can also
            // serve this headword.
            case HeadResult::Own: {
                ++plan.own_paradigm;
                plan.own_base_form[i] = true;
                for (const Candidate& c : r.candidates) {
                    LemmaChain chain = lemma_chain(v, c.out);
                    PlannedLemma& l = lemma_of(chain.lemma);
                    need_chain(l, chain);
                    Paradigm p = own_paradigm_of(v, c.out);
                    OwnParadigm op{p, paradigm_signature(v, c.out, p), c.baseform, id, paradigm_slot(v, c.out, p), {}};
                    if (spelled_alike(v, p, op.slot)) op.text = fi_lower(to_u32(headwords[i].text));
                    bool dup = false;
                    // As with compounds, a reading that differs from an earlier one only in its
                    // slot adds nothing.
                    for (const OwnParadigm& o : l.own)
                        dup |=
                            o.id == id && o.paradigm == p && o.signature == op.signature && o.baseform == op.baseform;
                    if (!dup) l.own.push_back(std::move(op));
                }
                break;
            }
        }
    }
    // The map is ordered by its keys, so the reasons come out in the same order on every run.
    for (auto& [reason, n] : reasons) plan.unplanned_by_reason.emplace_back(reason, n);
    return plan;
}

}  // namespace orvello
