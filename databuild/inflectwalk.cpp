/*
 * Walks the transducer for the word forms a plan asks for and returns them as (form, id) pairs,
 * sorted and merged within each task. run_tasks hands out the tasks: a lemma task explores one
 * start transition under LemmaPolicy, a compound task walks a block of headwords under
 * CompoundPolicy. The policies cut a path in accept_input and push_output as soon as it leaves the
 * plan, and complete checks what remains. There finish_path drops unwanted analyses and supplies
 * the written form and base form that decide the ids. Each task writes to its own result and
 * counters, so threads share only the task counter and read-only data.
 */
#include "databuild/inflectwalk.hpp"

#include <algorithm>
#include <atomic>
#include <thread>

#include "databuild/voikkowalk.hpp"
#include "format/utf8.hpp"
#include "format/voikkotext.hpp"

namespace orvello {

// The offset is the arena's size before the append, so the pair has to be pushed before the text
// is added. With only talo in the arena, adding talon stores offset 4 and length 5. The length is
// kept in 16 bits, which limits a form to 65535 bytes.
void FormPairs::add(std::string_view form, std::uint32_t id, bool fresh) {
    pairs.push_back({static_cast<std::uint32_t>(arena.size()), id, static_cast<std::uint16_t>(form.size()), fresh});
    arena += form;
}

// Sorting by form and then id makes duplicates neighbours, so one pass can merge them in place.
// The arena is left as it is: the offsets of the kept pairs stay valid, and the text of merged
// pairs remains in it.
void FormPairs::finish() {
    std::sort(pairs.begin(), pairs.end(), [&](const Pair& a, const Pair& b) {
        auto fa = form(a), fb = form(b);
        if (fa != fb) return fa < fb;
        return a.id < b.id;
    });
    std::size_t kept = 0;
    for (std::size_t i = 0; i < pairs.size(); ++i) {
        if (kept && pairs[kept - 1].id == pairs[i].id && form(pairs[kept - 1]) == form(pairs[i])) {
            // A merged pair is fresh only if all its duplicates were: (talo, 7, fresh) and (talo,
            // 7, not fresh) leave one pair that is not fresh. The order in which the sort leaves
            // equal pairs therefore does not matter.
            pairs[kept - 1].fresh = pairs[kept - 1].fresh && pairs[i].fresh;
            continue;
        }
        pairs[kept++] = pairs[i];
    }
    pairs.resize(kept);
}

namespace {

bool is_digit_symbol(const Vfst& v, std::uint16_t sym) {
    const std::u32string& t = v.text[sym];
    return t.size() == 1 && t[0] >= U'0' && t[0] <= U'9';
}

}  // namespace

// On symbols, so most dropped paths cost no string building. Participles can
// carry further tags after the final [Ef] ("...npahan[Ef][Ln]"), so the
// letters checked are those before the last [Ef] that only tags follow.
bool ends_in_untagged_focus(const Vfst& v, const std::vector<std::uint16_t>& out) {
    // Scans back over closing tags and stops at a letter or an [Ef]. Meeting a letter first, or
    // nothing at all, means there is no final focus ending to test.
    std::size_t ef = out.size();
    while (ef > 0 && v.kind[out[ef - 1]] != SymbolKind::Char && v.kind[out[ef - 1]] != SymbolKind::Ef) --ef;
    if (ef == 0 || v.kind[out[ef - 1]] != SymbolKind::Ef) return false;
    --ef;
    std::u32string tail;
    // Three letters are enough because the longest endings tested have three. For
    // "...npahan[Ef][Ln]" the tail becomes "han", which matches. Reading stops at the first tag,
    // so letters on both sides of one are not joined.
    for (std::size_t i = ef; i-- > 0 && tail.size() < 3;) {
        if (v.kind[out[i]] != SymbolKind::Char) break;
        tail.insert(tail.begin(), v.text[out[i]][0]);
    }
    for (std::u32string_view p : {U"pa", U"pä", U"han", U"hän", U"pas", U"päs"})
        if (std::u32string_view(tail).ends_with(p)) return true;
    return false;
}

namespace {

// What a finished path turns into: the cased surface and its base form.
struct Finished {
    // The buffers are reused from path to path. After a plain path, text holds the base form
    // instead of the analysis, and structure still holds whatever an earlier path left there.
    std::u32string text, structure, surface;
    std::optional<std::u32string> baseform;
    std::string form;
};

// Symbols after which STRUCTURE, BASEFORM or the validity filter can differ
// from the plain case (lower case throughout, base form = letters before the
// last [Xp]/[Xj] group + its content). Most paths have none of them.
std::vector<bool> special_symbols(const Vfst& v) {
    // Indexed by symbol number, so finish_path can test a path without comparing strings. Symbols
    // below first_normal stay false.
    std::vector<bool> special(v.symbols.size(), false);
    for (std::size_t i = v.first_normal; i < v.symbols.size(); ++i) {
        const std::string& s = v.symbols[i];
        if (i < v.first_multichar) {
            special[i] = s == "-" || s == ":" || s == "=";
            continue;
        }
        special[i] = s.starts_with("[B") || s == "[Xr]" || s == "[Xs]" || s.starts_with("[Le") || s == "[La]" ||
                     s == "[Lur]" || s == "[Lu]" || s == "[Dg]" || s == "[De]";
    }
    return special;
}

// Fills f and returns true for a path worth keeping. Dropped paths are included in counts.paths,
// so focus_dropped and invalid are parts of that total. The focus test comes first because it
// needs no strings built from the whole path.
bool finish_path(const Vfst& v, const std::vector<bool>& special, const WalkPath& p, Finished& f, WalkCounts& counts) {
    ++counts.paths;
    if (ends_in_untagged_focus(v, p.out)) {
        ++counts.focus_dropped;
        return false;
    }
    f.surface.clear();
    for (std::uint16_t s : p.in) f.surface.push_back(v.text[s][0]);
    bool plain = true;
    for (std::uint16_t s : p.out)
        if (special[s]) {
            plain = false;
            break;
        }
    if (plain) {
        std::size_t total = 0;
        for (std::uint16_t s : p.out) total += v.text[s].size();
        std::u32string& b = f.text;  // reused as the base form buffer
        b.clear();
        std::size_t pos = 0, last_start_b = 0;
        bool in_group = false, have_group = false;
        std::u32string group;
        for (std::uint16_t s : p.out) {
            const std::u32string& t = v.text[s];
            pos += t.size();
            SymbolKind k = v.kind[s];
            if (k == SymbolKind::Char) {
                if (in_group)
                    group.push_back(t[0]);
                else
                    b.push_back(t[0]);
            } else if ((k == SymbolKind::Xp || k == SymbolKind::Xj) && total - pos >= 3) {
                // A group counts only if at least three code points of output follow its opening
                // tag. Each later group replaces the earlier one, and last_start_b remembers how
                // many letters outside groups came before it.
                in_group = have_group = true;
                last_start_b = b.size();
                group.clear();
            } else if (k == SymbolKind::XEnd) {
                in_group = false;
            }
        }
        // Letters after the last group's start belong to the inflected form and are cut off. With
        // "opet" outside the groups before an [Xj] group "ella", last_start_b is 4 and the result
        // is "opetella". Without a group, all the letters remain as the base form.
        if (have_group) {
            b.resize(last_start_b);
            b += group;
        }
        // f still carries the previous path's base form, so an empty result has to clear it
        // explicitly.
        if (b.empty())
            f.baseform.reset();
        else
            f.baseform = b;
        f.form.clear();
        for (char32_t c : f.surface) append_utf8(f.form, c);
        return true;
    }
    f.text.clear();
    for (std::uint16_t s : p.out) f.text += v.text[s];
    if (!valid_analysis(f.text)) {
        ++counts.invalid;
        return false;
    }
    // The structure has to be computed first, since both the base form and the capitals of the
    // written form are derived from it.
    f.structure = structure_of(f.text, p.in.size());
    f.baseform = baseform_of(f.text, f.structure);
    f.form.clear();
    for (char32_t c : cased_surface(f.surface, f.structure)) append_utf8(f.form, c);
    return true;
}

// The walk over simple (non-compound) words, restricted to the planned lemmas.
struct LemmaPolicy {
    struct State {
        std::uint32_t node = 0;  // lemma trie node while inside the first [Xp]
        std::int32_t lemma = -1;
        std::uint8_t phase = 0;              // 0 before the first [Xp], 1 inside it, 2 after
        std::uint8_t depth = 0;              // [Xj] groups opened
        std::uint8_t participle_depth = 0;   // groups of the verb whose participle this is
        std::uint8_t participle_groups = 0;  // groups of the participle itself
        bool in_xj = false;
        bool participle = false;  // an [R..] tag
        // After a group that may be an agent noun (sano|m[Xj]a[X]): its
        // participle tag may follow, after letters (sanomitta: [X][Rm]..., the
        // negative sanomaton: [X]a[Re][Ll][Xj]ton...). 1: the tag must come, 2: it may.
        std::uint8_t awaiting_tag = 0;
        bool tag_after_group = false;
        bool other_split = false;  // a derivation split unlike the headwords' own analyses
    };
    const Vfst& v;
    const std::vector<bool>& special;
    const InflectionPlan& plan;
    FormPairs& sink;
    WalkCounts& counts;
    std::uint16_t agent_tag, negative_tag;  // [Rm], [Re]
    Finished f;
    std::string compound_form;

    // Input digits are refused, so this walk yields no forms containing them.
    bool accept_input(const State&, std::uint16_t in, std::uint16_t, std::size_t) { return !is_digit_symbol(v, in); }

    static bool lists_participles(const PlannedLemma& l, const std::u32string& verb) {
        for (const auto& [chain, id] : l.participle_heads)
            if (chain == verb) return true;
        return false;
    }

    bool push_output(State& s, std::uint16_t sym, const WalkPath& p) {
        SymbolKind kind = v.kind[sym];
        // Letters may stand between the closed group and its tag, so the decision waits for the
        // first symbol that is not a letter. Any symbol but the two participle tags ends the wait,
        // and ends the path too if the tag was required.
        if (s.awaiting_tag && kind != SymbolKind::Char) {
            bool must = s.awaiting_tag == 1;
            s.awaiting_tag = 0;
            if (sym == agent_tag || sym == negative_tag) {
                s.participle = s.tag_after_group = true;
                // The group just closed already belongs to the participle, so the verb's depth is
                // one less. In sanomaton the depth is 1 here, giving verb depth 0 and two
                // participle groups. Because depth then exceeds participle_depth, the [Ll] that
                // follows [Re] does not clear participle below.
                s.participle_depth = static_cast<std::uint8_t>(s.depth - 1);
                s.participle_groups = sym == negative_tag ? 2 : 1;
                return true;
            }
            if (must) return false;
        }
        switch (kind) {
            case SymbolKind::Bc:
            case SymbolKind::FocusTag: return false;
            case SymbolKind::Xp:
                if (s.phase == 0) s.phase = 1;
                return true;
            case SymbolKind::Xj: {
                // Besides fixing the order of groups, this guards the lookup below: lemma is -1
                // until the first [Xp] group has closed.
                if (s.phase != 2) return false;
                const PlannedLemma& l = plan.lemmas[static_cast<std::size_t>(s.lemma)];
                ++s.depth;
                s.in_xj = true;
                // One group beyond a listed verb's own: its participle's.
                std::size_t allowed = l.max_depth + (l.participle_heads.empty() ? 0 : 1);
                // A negative participle needs two groups beyond its verb. For an underived verb
                // with max_depth 0 and listed participles, allowed is 1, and this raises it to 2
                // once [Re] has been seen.
                if (s.participle) allowed = std::max<std::size_t>(allowed, s.participle_depth + s.participle_groups);
                return s.depth <= allowed;
            }
            case SymbolKind::XEnd:
                if (s.phase == 1) {
                    // Reaching a trie node is not enough, because it may be just the beginning of
                    // a longer lemma. If only talo is planned, a group that closes after "tal" has
                    // lemma -1 and ends the path.
                    std::int32_t lemma = plan.trie[s.node].lemma;
                    if (lemma < 0) return false;
                    s.lemma = lemma;
                    s.phase = 2;
                } else if (s.in_xj) {
                    s.in_xj = false;
                    return group_closed(s, p);
                }
                return true;
            case SymbolKind::Char:
                if (s.phase == 1) {
                    auto next = trie_step(plan, s.node, sym);
                    if (next < 0) return false;
                    s.node = static_cast<std::uint32_t>(next);
                }
                return true;
            case SymbolKind::Participle:
                s.participle = true;
                // With the tag ahead of its group, the groups opened so far are the verb's, and
                // one more is expected for the participle.
                s.participle_depth = s.depth;
                s.participle_groups = 1;
                return true;
            case SymbolKind::ClassTag:
                // A class between the participle tag and its [Xj] makes it a
                // derivation of the participle stem (-neisuus), not a participle.
                if (s.participle && s.depth == s.participle_depth) s.participle = false;
                return true;
            default: return true;
        }
    }

    // Decides whether the derivation built so far may go on. A planned chain is kept, then a
    // tagged participle's own group if its verb is listed, and last an unplanned group directly
    // after a listed verb, on condition that a participle tag follows. Depth is at least 1 here,
    // so depth - 1 names the chain without the group just closed.
    bool group_closed(State& s, const WalkPath& p) {
        const PlannedLemma& l = plan.lemmas[static_cast<std::size_t>(s.lemma)];
        LemmaChain chain = lemma_chain(v, p.out);
        if (std::find(l.chains.begin(), l.chains.end(), chain_key(chain.bases, s.depth)) != l.chains.end()) {
            if (std::find(l.splits.begin(), l.splits.end(), chain_key(chain.groups, s.depth)) == l.splits.end())
                s.other_split = true;
            // The same group can be both a planned derivation and the start of a participle, so
            // the path lives on with or without the tag.
            if (lists_participles(l, chain_key(chain.bases, s.depth - 1u))) s.awaiting_tag = 2;
            return true;
        }
        if (s.participle && s.depth > s.participle_depth && s.depth <= s.participle_depth + s.participle_groups)
            return lists_participles(l, chain_key(chain.bases, s.participle_depth));  // the participle's own group
        if (l.participle_heads.empty() || !lists_participles(l, chain_key(chain.bases, s.depth - 1u))) return false;
        s.awaiting_tag = 1;
        return true;
    }

    void complete(const State& s, const WalkPath& p) {
        // Rejects paths whose lemma was never settled, whose derivation group is still open, or
        // whose provisional group did not get its participle tag.
        if (s.phase != 2 || s.in_xj || s.awaiting_tag == 1) return;
        if (!finish_path(v, special, p, f, counts)) return;
        const PlannedLemma& l = plan.lemmas[static_cast<std::size_t>(s.lemma)];
        bool fresh = s.other_split;
        // The branches below are independent and may store the same form and id more than once;
        // finish() merges those pairs.
        if (f.baseform) {
            if (auto it = plan.by_baseform.find(*f.baseform); it != plan.by_baseform.end())
                for (std::uint32_t id : it->second) sink.add(f.form, id, fresh);
        }
        // The form counts for the verb only when all the participle's groups are there and none
        // has been added beyond them. A derivation of the participle has a greater depth and is
        // left out.
        if (s.participle && s.depth == s.participle_depth + s.participle_groups) {
            LemmaChain chain = lemma_chain(v, p.out);
            std::u32string verb = chain_key(chain.bases, s.participle_depth);
            // Before participles of derived verbs, and those tagged after their
            // group, were listed, only underived verbs had theirs.
            bool listed_before = s.participle_depth == 0 && v.symbols[p.out[0]] == "[Lt]";
            for (const auto& [chain_of_verb, id] : l.participle_heads)
                if (chain_of_verb == verb) sink.add(f.form, id, fresh || !listed_before || s.tag_after_group);
        }
        if (l.last_part && f.baseform) {
            if (auto it = plan.by_last_part.find(fi_lower(*f.baseform)); it != plan.by_last_part.end()) {
                std::uint16_t cls = 0;
                bool compared = false, plural = false;
                // If the output has several class tags, the last one is compared with the
                // headword's.
                for (std::uint16_t sym : p.out) {
                    SymbolKind k = v.kind[sym];
                    if (k == SymbolKind::ClassTag)
                        cls = sym;
                    else if (k == SymbolKind::Comparison)
                        compared = true;
                    else if (k == SymbolKind::Plural)
                        plural = true;
                }
                std::string lower;
                for (char32_t c : f.surface) append_utf8(lower, c);
                for (const CompoundSuffix& c : it->second) {
                    // The base form alone does not identify the last part, as words of different
                    // classes can share it; the class tag has to agree too.
                    if (c.class_tag != cls || (c.no_comparison && compared) || (c.no_plural && plural)) continue;
                    compound_form = c.prefix;
                    // Prefix sana and the form kirjassa give sanakirjassa. A cased last part takes
                    // f.form, which has its capitals; otherwise the walked surface is appended
                    // unchanged.
                    compound_form += c.cased ? f.form : lower;
                    sink.add(compound_form, c.id, fresh);
                }
            }
        }
        if (!l.own.empty()) {
            // Signatures are computed at most once per paradigm for each path, since several
            // headwords may share one. The arrays are indexed by the value of Paradigm, so their
            // size has to cover every enumerator.
            std::u32string sig[4];
            bool have[4] = {};
            for (const OwnParadigm& o : l.own) {
                auto k = static_cast<std::size_t>(o.paradigm);
                if (!have[k]) {
                    sig[k] = paradigm_signature(v, p.out, o.paradigm);
                    have[k] = true;
                }
                // Tags and base form must both agree, and a path in the headword's own slot must
                // also be spelled like it. For ei, the path eikä has the same slot but another
                // spelling and is refused; a path in a different slot may be spelled in any way.
                if (sig[k] == o.signature && f.baseform == o.baseform &&
                    (o.text.empty() || f.surface == o.text || paradigm_slot(v, p.out, o.paradigm) != o.slot))
                    sink.add(f.form, o.id, fresh);
            }
        }
    }
};

// A compound headword: its first parts fixed as input, its last part walked
// through every form, so the transducer's own compound rules apply.
struct CompoundPolicy {
    struct State {
        std::uint8_t boundaries = 0;
        std::uint8_t phase = 0;  // in the last part: 0 before its [Xp], 1 inside, 2 after
        std::uint8_t depth = 0;
        std::uint16_t matched = 0;
    };
    const Vfst& v;
    const std::vector<bool>& special;
    const CompoundPlan& c;
    FormPairs& sink;
    WalkCounts& counts;
    Finished f;

    bool accept_input(const State& s, std::uint16_t in, std::uint16_t out, std::size_t pos) {
        // The state does not yet include this transition's output, so a [Bc] on the transition
        // itself is counted here. The bound check keeps output values outside the symbol table
        // from indexing kind.
        unsigned after = s.boundaries + (out < v.kind.size() && v.kind[out] == SymbolKind::Bc ? 1 : 0);
        if (pos < c.required.size()) return in == c.required[pos];
        // The last part may start only when all boundaries have been passed. With s, a, n, a
        // required and one boundary, the k of kirja is taken at position 4 only if [Bc] came
        // before it or comes with it.
        return after == c.boundaries && !is_digit_symbol(v, in);
    }

    bool push_output(State& s, std::uint16_t sym, const WalkPath&) {
        SymbolKind k = v.kind[sym];
        if (k == SymbolKind::FocusTag) return false;
        if (k == SymbolKind::Bc) return ++s.boundaries <= c.boundaries;
        // Output of the earlier parts is not checked here, as their input is already fixed. The
        // phase, lemma and depth rules start with the last part.
        if (s.boundaries < c.boundaries) return true;
        switch (k) {
            case SymbolKind::Xp:
                if (s.phase == 0) s.phase = 1;
                return true;
            case SymbolKind::XEnd:
                if (s.phase == 1) {
                    // Each letter was compared as it came, so a full count proves the whole lemma;
                    // a smaller one means the group held only its beginning.
                    if (s.matched != c.last_lemma.size()) return false;
                    s.phase = 2;
                }
                return true;
            case SymbolKind::Char:
                if (s.phase == 1) {
                    if (s.matched >= c.last_lemma.size() || c.last_lemma[s.matched] != sym) return false;
                    ++s.matched;
                }
                return true;
            case SymbolKind::Xj: return s.phase == 2 && ++s.depth <= c.last_depth;
            default: return true;
        }
    }

    void complete(const State& s, const WalkPath& p) {
        // push_output merely limits the depth, so a path with too few derivation groups gets this
        // far and is dropped here.
        if (s.boundaries != c.boundaries || s.phase != 2 || s.depth != c.last_depth) return;
        if (!finish_path(v, special, p, f, counts)) return;
        if (!f.baseform || std::find(c.baseforms.begin(), c.baseforms.end(), *f.baseform) == c.baseforms.end()) return;
        // For a headword that is itself an inflected form of a compound, the signature and
        // spelling rules are those LemmaPolicy applies to its own headwords.
        if (c.own && (paradigm_signature(v, p.out, c.paradigm) != c.signature ||
                      (!c.text.empty() && f.surface != c.text && paradigm_slot(v, p.out, c.paradigm) == c.slot)))
            return;
        sink.add(f.form, c.id);
    }
};

}  // namespace

namespace {

struct Tasks {
    std::size_t lemma_tasks = 0;  // one per start transition
    const std::vector<CompoundPlan>* compounds = nullptr;
};

std::vector<FormPairs> run_tasks(const Vfst& v, const InflectionPlan* plan, const Tasks& wanted, unsigned threads,
                                 WalkCounts& counts) {
    const std::vector<bool> special = special_symbols(v);
    constexpr std::size_t kCompoundChunk = 64;
    std::size_t compound_count = wanted.compounds ? wanted.compounds->size() : 0;
    // Rounds up so that a partial last block gets a task: 130 compounds give (130 + 63) / 64 = 3
    // tasks, the last covering indices 128 and 129.
    std::size_t compound_tasks = (compound_count + kCompoundChunk - 1) / kCompoundChunk;
    std::size_t tasks = wanted.lemma_tasks + compound_tasks;
    // Sized before any thread starts, so elements never move and each task can fill its own
    // without a lock. Results are in task order, whatever the number of threads.
    std::vector<FormPairs> out(tasks);
    std::vector<WalkCounts> task_counts(tasks);
    std::atomic<std::size_t> next{0};
    auto work = [&] {
        for (;;) {
            // The atomic increment gives each task index to exactly one thread; a thread stops at
            // its first index past the end.
            std::size_t t = next.fetch_add(1);
            if (t >= tasks) return;
            if (t < wanted.lemma_tasks) {
                // Only lemma tasks dereference plan, so it may be null when lemma_tasks is 0.
                LemmaPolicy policy{v, special, *plan, out[t], task_counts[t], v.tag("[Rm]"), v.tag("[Re]"), {}, {}};
                Walker<LemmaPolicy> w(v, policy);
                w.run_start_transition(t, {});
            } else {
                std::size_t begin = (t - wanted.lemma_tasks) * kCompoundChunk;
                std::size_t end = std::min(compound_count, begin + kCompoundChunk);
                for (std::size_t i = begin; i < end; ++i) {
                    CompoundPolicy policy{v, special, (*wanted.compounds)[i], out[t], task_counts[t], {}};
                    Walker<CompoundPolicy> w(v, policy);
                    w.run({});
                }
            }
            out[t].finish();
        }
    };
    std::vector<std::thread> pool;
    // The calling thread works too, so one fewer is started: 4 gives three extra threads, while 0
    // and 1 both run everything on the caller.
    for (unsigned i = 1; i < std::max(1u, threads); ++i) pool.emplace_back(work);
    work();
    for (auto& t : pool) t.join();
    // Summed after the join, when no task is still writing. The totals are added to what the
    // caller passed in, so counts can accumulate over several calls.
    for (const WalkCounts& c : task_counts) {
        counts.paths += c.paths;
        counts.focus_dropped += c.focus_dropped;
        counts.invalid += c.invalid;
    }
    return out;
}

}  // namespace

std::vector<FormPairs> enumerate_forms(const Vfst& v, const InflectionPlan& plan, unsigned threads,
                                       WalkCounts& counts) {
    auto start = v.transitions(0);
    // The start state's first transition is counted apart from the rest: a rest range of 10 to 14
    // makes 1 + 4 = 5 lemma tasks.
    Tasks wanted{1 + (start.rest_end - start.rest_begin), &plan.compounds};
    return run_tasks(v, &plan, wanted, threads, counts);
}

std::vector<FormPairs> enumerate_compounds(const Vfst& v, const std::vector<CompoundPlan>& compounds, unsigned threads,
                                           WalkCounts& counts) {
    // Without lemma tasks no plan is needed. The task indices start directly with the compound
    // blocks, so the results hold one entry per block, not per compound.
    return run_tasks(v, nullptr, Tasks{0, &compounds}, threads, counts);
}

}  // namespace orvello
