// Complete paradigms: for every single-word headword that libvoikko knows as
// a noun, adjective, name or verb of its own (its analysis has the headword as
// base form, with no compound boundary), every form of a fixed set of
// paradigm slots, as the transducer spells it, maps to that headword in the
// built form index.
//
// The transducer is walked here for the headwords' lemmas with a policy of
// this test's own; libvoikko supplies the headwords' analyses.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "../realdata/images.hpp"
#include "../voikko/libvoikko.hpp"
#include "databuild/voikkowalk.hpp"
#include "format/utf8.hpp"
#include "format/voikkofile.hpp"

namespace orvello {
namespace {

// ---- The slots -----------------------------------------------------------
// Nouns, adjectives and names: 14 case tags in both numbers. (The fifteenth
// case, the accusative, has a tag only for personal pronouns; a noun's
// accusative is its nominative or genitive.) The comitative and instructive
// exist only in the plural.
const char* const kCases[] = {"[Sn]",   "[Sg]",   "[Sp]",   "[Ses]",  "[Str]", "[Sine]", "[Sela]",
                              "[Sill]", "[Sade]", "[Sabl]", "[Sall]", "[Sab]", "[Sko]",  "[Sin]"};
const char* const kNumbers[] = {"[Ny]", "[Nm]"};
bool plural_only(const char* c) { return std::string_view(c) == "[Sko]" || std::string_view(c) == "[Sin]"; }
// Participles, each declined like a nominal.
const char* const kParticiples[] = {"[Rv]", "[Ra]", "[Ru]", "[Rt]", "[Rm]", "[Re]"};

// A slot is the concatenation of the tags that name it, in this order:
// participle, mood or infinitive, tense, person, case, number. Negation
// tags are not part of it: the connegative forms are checked in the slot of
// their mood, and a form with a focus particle is in the slot of its host.
std::set<std::string> nominal_slots() {
    std::set<std::string> s;
    for (const char* c : kCases)
        for (const char* n : kNumbers)
            if (!plural_only(c) || std::string_view(n) == "[Nm]") s.insert(std::string(c) + n);
    return s;
}

std::set<std::string> verb_slots() {
    std::set<std::string> s;
    const char* const persons[] = {"[P1]", "[P2]", "[P3]"};
    auto finite = [&](const std::string& mood_tense, bool imperative) {
        for (const char* p : persons)
            for (const char* n : kNumbers)
                if (!(imperative && std::string(p) == "[P1]" && std::string(n) == "[Ny]")) s.insert(mood_tense + p + n);
        s.insert(mood_tense + "[P4]");  // the passive
    };
    finite("[Tt][Ap]", false);  // indicative present
    finite("[Tt][Ai]", false);  // indicative past
    finite("[Te][Ap]", false);  // conditional
    finite("[Tk][Ap]", true);   // imperative
    finite("[Tm][Ap]", false);  // potential
    s.insert("[Tk][Ap]");       // imperative connegative (älä sanoko)
    s.insert("[Tm][Ap]");       // potential connegative (ei sanone)
    s.insert("[Tn1]");          // A-infinitive
    s.insert("[Tn2]");          // E-infinitive: inessive, instructive, passive
    s.insert("[Tn3]");          // MA-infinitive: passive instructive
    for (const char* c : {"[Sine]", "[Sela]", "[Sill]", "[Sade]", "[Sab]", "[Sin]"})
        s.insert(std::string("[Tn3]") + c + "[Ny]");
    for (const std::string& n : nominal_slots()) s.insert("[Tn4]" + n);  // the -minen noun
    for (const char* r : kParticiples)
        for (const std::string& n : nominal_slots()) s.insert(r + n);
    return s;
}

// Headwords whose slots must all be found by the walk (but those their
// language lacks), so that a walk that misses a class of paths shows.
const std::string_view kPinned[] = {"talo", "vanha", "Helsinki", "sanoa", "opetella", "kirjoitus", "määritellä"};

// Headwords and slots the index lacks for a reason, each explained.
struct Exception {
    const char* headword;
    const char* slot;  // empty: every slot of the headword
    const char* why;
};
const Exception kExceptions[] = {
    {"", "", ""},
};

// ---- Headwords as libvoikko analyses them --------------------------------

using oracle::lower;

using oracle::upper_initial;

// What a path or an analysis says, read from its output symbols: its first
// lemma, the base form after each later group (the letters outside groups so
// far plus the group's text, which is how the analyser forms base forms), and
// the tags that name the slot.
struct Reading {
    std::string lemma;
    std::vector<std::string> bases;
    std::string last_class;
    std::string participle;             // the [R..] tag, if any
    std::size_t participle_groups = 0;  // bases before it
    // It follows the [X] of a group with only letters between
    // (sano|m[Xj]a[X][Rm]..., sano|m[Xj]a[X]a[Re][Ll][Xj]ton[X]...).
    bool participle_after_group = false;
    // A class tag follows it after letters: a derivation of the participle's
    // stem (sanoneisuus: ...[Ru]neisu[Ln][Xj]us...), not a participle.
    bool class_after_participle = false;
    std::string mood, tense, person, number, grammatical_case;
    bool compared = false, compound = false;

    std::string slot(bool as_participle) const {
        if (as_participle) return participle + grammatical_case + number;
        return mood + tense + person + grammatical_case + number;
    }
};

// The kinds of output tokens this test tells apart.
enum class Tok : std::uint8_t {
    Letter,
    Group,
    Skip,
    End,
    Boundary,
    Class,
    Participle,
    Mood,
    Tense,
    Person,
    Number,
    Case,
    Comparison,
    Cut,
    Other
};

Tok classify(std::string_view t) {
    if (!t.starts_with('[')) return Tok::Letter;
    if (t == "[Xp]" || t == "[Xj]") return Tok::Group;
    if (t == "[Xr]" || t == "[Xs]") return Tok::Skip;
    if (t == "[X]") return Tok::End;
    if (t == "[Bc]") return Tok::Boundary;
    switch (t[1]) {
        case 'L': return Tok::Class;
        case 'R': return Tok::Participle;
        case 'T': return Tok::Mood;
        case 'A': return Tok::Tense;
        case 'P': return Tok::Person;
        case 'N': return Tok::Number;
        case 'S': return Tok::Case;
        case 'C': return Tok::Comparison;
        case 'F':  // tagged focus particles and possessive suffixes are not in the slots
        case 'O': return Tok::Cut;
        default: return Tok::Other;
    }
}

template <class Next>
Reading read_tokens(Next next) {
    Reading r;
    std::string outside, group;
    enum { None, First, Base, Skip } in = None;
    bool seen_first = false;
    std::string_view tok, previous_tag;
    Tok kind;
    bool letters_since_tag = false;
    while (next(tok, kind)) {
        if (kind == Tok::Letter) {
            if (in == None)
                outside += tok;
            else if (in != Skip)
                group += tok;
            letters_since_tag = true;
            continue;
        }
        switch (kind) {
            case Tok::Group:
                in = seen_first ? Base : First;
                seen_first = true;
                group.clear();
                break;
            case Tok::Skip: in = Skip; break;
            case Tok::End:
                if (in == First)
                    r.lemma = group;
                else if (in == Base)
                    r.bases.push_back(outside + group);
                in = None;
                break;
            case Tok::Boundary: r.compound = true; break;
            case Tok::Class:
                r.last_class = tok;
                if (!r.participle.empty() && (previous_tag != r.participle || letters_since_tag))
                    r.class_after_participle = true;
                break;
            case Tok::Participle:
                r.participle = tok;
                r.participle_groups = r.bases.size();
                r.participle_after_group = previous_tag == "[X]" && !r.bases.empty();
                r.class_after_participle = false;
                break;
            case Tok::Mood: r.mood = tok; break;
            case Tok::Tense: r.tense = tok; break;
            case Tok::Person: r.person = tok; break;
            case Tok::Number: r.number = tok; break;
            case Tok::Case: r.grammatical_case = tok; break;
            case Tok::Comparison: r.compared = true; break;
            default: break;
        }
        previous_tag = tok;
        letters_since_tag = false;
    }
    return r;
}

Reading read_fst_output(std::string_view s) {
    std::size_t i = 0;
    return read_tokens([&](std::string_view& tok, Tok& kind) {
        if (i >= s.size()) return false;
        std::size_t len = 1;
        if (s[i] == '[') {
            len = s.find(']', i) + 1 - i;
        } else {
            auto b = static_cast<unsigned char>(s[i]);
            if (b >= 0xF0)
                len = 4;
            else if (b >= 0xE0)
                len = 3;
            else if (b >= 0xC0)
                len = 2;
        }
        tok = s.substr(i, len);
        kind = classify(tok);
        i += len;
        return true;
    });
}

// `kinds` is classify() of every symbol.
Reading read_path(const Vfst& v, const std::vector<Tok>& kinds, const std::vector<std::uint16_t>& out) {
    std::size_t i = 0;
    return read_tokens([&](std::string_view& tok, Tok& kind) {
        if (i >= out.size()) return false;
        tok = v.symbols[out[i]];
        kind = kinds[out[i]];
        ++i;
        return true;
    });
}

struct Head {
    std::string text;
    std::uint32_t id;
    Reading own;
    std::string baseform;  // libvoikko's, which has the capitals of a name (syyria: Syyria)
    bool pinned = false;   // its slots are listed for the check that the walk finds them
    bool verb() const { return own.last_class == "[Lt]"; }
    bool capitalised() const { return lower(baseform) != baseform; }
};

bool checked_class(const std::string& c) {
    return c == "[Ln]" || c == "[Ll]" || c == "[Lnl]" || c == "[Lt]" || c == "[Lee]" || c == "[Les]" || c == "[Lep]" ||
           c == "[Lem]";
}

// ---- The walk ------------------------------------------------------------

struct LemmaTrie {
    std::vector<std::vector<std::pair<std::uint16_t, std::uint32_t>>> kids{1};
    std::vector<std::int32_t> lemma{-1};

    std::uint32_t insert(const Vfst& v, std::string_view text, std::int32_t id) {
        std::uint32_t node = 0;
        for (Utf8Char c : Utf8Chars(text)) {
            std::string ch;
            append_utf8(ch, c.value);
            std::uint16_t sym = 0;
            for (std::uint16_t s = v.first_normal; s < v.first_multichar; ++s)
                if (v.symbols[s] == ch) sym = s;
            if (!sym) return UINT32_MAX;
            auto& k = kids[node];
            auto it = std::find_if(k.begin(), k.end(), [&](auto& p) { return p.first == sym; });
            if (it != k.end()) {
                node = it->second;
                continue;
            }
            k.emplace_back(sym, static_cast<std::uint32_t>(kids.size()));
            node = static_cast<std::uint32_t>(kids.size());
            kids.emplace_back();
            lemma.push_back(-1);
        }
        lemma[node] = id;
        return node;
    }
    std::int64_t step(std::uint32_t node, std::uint16_t sym) const {
        for (auto& [s, n] : kids[node])
            if (s == sym) return n;
        return -1;
    }
};

struct Lemma {
    std::vector<std::size_t> heads;                  // indices into the head list
    std::set<std::vector<std::string>> chains;       // every prefix of the heads' base chains
    std::set<std::vector<std::string>> verb_chains;  // verbs' chains, which their participles extend
    std::size_t max_groups = 0;
};

std::uint64_t hash_form(std::uint32_t head, const std::string& slot, std::string_view surface) {
    std::uint64_t h = 1469598103934665603ull ^ head;
    auto mix = [&](std::string_view s) {
        for (unsigned char c : s) h = (h ^ c) * 1099511628211ull;
        h = (h ^ 0xFF) * 1099511628211ull;
    };
    mix(slot);
    mix(surface);
    return h;
}

struct Failure {
    std::string head, slot, form;
    bool operator<(const Failure& o) const { return std::tie(head, slot, form) < std::tie(o.head, o.slot, o.form); }
};

// A form that may carry a focus particle: the forms it would be attached to.
struct Candidate {
    std::vector<std::uint64_t> hosts;
    Failure form;  // kept only for those the index has
    std::uint32_t id = 0;
};

struct Results {
    std::vector<std::uint64_t> plain;               // forms of a slot that do not end like a focus particle
    std::vector<std::uint64_t> plain_any_slot;      // the same, by headword and form only
    std::vector<std::vector<std::uint64_t>> hosts;  // the candidates the index does not have
    std::vector<Candidate> mapped_particle;         // and those it has
    std::vector<Failure> missing;
    std::vector<Failure> unhosted;                             // filled by the second walk only
    std::set<std::vector<std::uint64_t>> report;               // candidates whose forms the second walk reports
    std::set<std::pair<std::size_t, std::string>> slots_seen;  // of the pinned headwords
    std::uint64_t forms = 0;
};

constexpr std::string_view kParticles[] = {"pahan", "pähän", "han", "hän", "pas", "päs", "pa", "pä"};

struct Context {
    const Vfst& v;
    const FormIndex& form_index;
    const std::vector<Head>& heads;
    const std::vector<Lemma>& lemmas;
    const LemmaTrie& trie;
    const std::unordered_set<std::string>& nominal;
    const std::unordered_set<std::string>& verbal;
    std::vector<Tok> kinds;                 // by symbol
    std::uint16_t lemma_tag, negative_tag;  // [Xp], [Re]
};

struct CheckPolicy {
    struct State {
        std::uint32_t node = 0;
        std::int32_t lemma = -1;
        std::uint8_t phase = 0;  // 0 before the first [Xp], 1 inside it, 2 after
        std::uint8_t groups = 0;
        bool negative = false;  // a negative participle's tag: one group more
    };
    const Context& c;
    Results& r;

    bool accept_input(const State&, std::uint16_t in, std::uint16_t, std::size_t) {
        const std::string& t = c.v.symbols[in];
        return !(t.size() == 1 && t[0] >= '0' && t[0] <= '9');
    }

    bool push_output(State& s, std::uint16_t sym, const WalkPath& p) {
        Tok kind = c.kinds[sym];
        if (kind != Tok::Letter) {
            if (kind == Tok::Boundary || kind == Tok::Cut) return false;
            if (sym == c.negative_tag) s.negative = true;
            if (kind == Tok::Group && s.phase == 0 && sym == c.lemma_tag) {
                s.phase = 1;
                return true;
            }
            if (kind == Tok::Group) {
                if (s.phase != 2) return s.phase == 0;
                return ++s.groups <= c.lemmas[static_cast<std::size_t>(s.lemma)].max_groups + (s.negative ? 1 : 0);
            }
            if (kind == Tok::End && s.phase == 1) {
                s.lemma = c.trie.lemma[s.node];
                if (s.lemma < 0) return false;
                s.phase = 2;
                return true;
            }
            if (kind == Tok::End && s.phase == 2) {
                const Lemma& l = c.lemmas[static_cast<std::size_t>(s.lemma)];
                std::vector<std::string> bases = read_path(c.v, c.kinds, p.out).bases;
                if (l.chains.contains(bases)) return true;
                // A participle's groups after a verb's: one, or two for the
                // negative participle (sano|m[Xj]a[X]a[Re][Ll][Xj]ton[X]).
                for (int extra = 0; extra < (s.negative ? 2 : 1) && !bases.empty(); ++extra) {
                    bases.pop_back();
                    if (l.verb_chains.contains(bases)) return true;
                }
                return false;
            }
            return s.phase != 1;
        }
        if (s.phase == 1) {
            auto next = c.trie.step(s.node, sym);
            if (next < 0) return false;
            s.node = static_cast<std::uint32_t>(next);
        }
        return true;
    }

    void complete(const State& s, const WalkPath& p) {
        if (s.phase != 2) return;
        Reading path = read_path(c.v, c.kinds, p.out);
        if (path.compared) return;
        std::string surface;
        for (std::uint16_t sym : p.in) surface += c.v.symbols[sym];
        // The first part of a compound (plus-) has a base form of its own.
        if (surface.ends_with('-')) return;
        // A form that ends like an untagged focus particle, with the letters
        // just before a final [Ef], carries one if the rest of it is a form of
        // the same slot (sanoohan: sanoo); otherwise it is a plain form.
        std::vector<std::size_t> host_lengths;  // pahan and han both fit huopahan
        bool letters_before_ef =
            p.out.size() >= 2 && c.v.symbols[p.out.back()] == "[Ef]" && p.out[p.out.size() - 2] < c.v.first_multichar;
        if (letters_before_ef)
            for (std::string_view q : kParticles)
                if (surface.size() > q.size() && std::string_view(surface).ends_with(q))
                    host_lengths.push_back(surface.size() - q.size());
        for (std::size_t hi : c.lemmas[static_cast<std::size_t>(s.lemma)].heads) {
            const Head& h = c.heads[hi];
            bool own = path.bases == h.own.bases && path.last_class == h.own.last_class &&
                       (path.participle.empty() || !h.verb());
            // A participle of the verb: its tag at the verb's own depth, then
            // at most the participle's group; or its tag after that group.
            // The negative participle (sanomaton) takes one group more.
            std::size_t k = h.own.bases.size();
            bool participle =
                h.verb() && !path.participle.empty() && !path.class_after_participle && path.bases.size() >= k &&
                path.bases.size() <= path.participle_groups + 1 &&
                std::equal(h.own.bases.begin(), h.own.bases.end(), path.bases.begin()) &&
                (path.participle_groups == k || (path.participle_groups == k + 1 && path.participle_after_group));
            if (!own && !participle) continue;
            std::string slot = path.slot(participle && !own);
            const std::unordered_set<std::string>& wanted = h.verb() ? c.verbal : c.nominal;
            if (!wanted.contains(slot)) continue;
            std::string form = h.capitalised() ? upper_initial(surface) : surface;
            bool mapped = false;
            if (auto value = c.form_index.keys.get(form)) {
                auto names = resolve_value(c.form_index, *value);
                if (names) mapped = std::find(names->begin(), names->end(), h.text) != names->end();
            }
            if (h.pinned) r.slots_seen.emplace(hi, slot);
            if (host_lengths.empty()) {
                ++r.forms;
                r.plain.push_back(hash_form(h.id, slot, form));
                r.plain_any_slot.push_back(hash_form(h.id, {}, form));
                if (!mapped) r.missing.push_back({h.text, slot, form});
                continue;
            }
            Candidate cand;
            for (std::size_t n : host_lengths)
                cand.hosts.push_back(hash_form(h.id, slot, std::string_view(form).substr(0, n)));
            if (mapped) {
                cand.form = {h.text, slot, form};
                cand.id = h.id;
                r.mapped_particle.push_back(std::move(cand));
            } else if (!r.report.empty()) {
                if (r.report.contains(cand.hosts)) r.unhosted.push_back({h.text, slot, form});
            } else {
                r.hosts.push_back(std::move(cand.hosts));
            }
        }
    }
};

struct CheckedHeads {
    std::vector<Head> heads;
    std::vector<Lemma> lemmas;
    LemmaTrie trie;
    std::uint64_t single_words = 0;
};

CheckedHeads analyse_headwords(const Vfst& v, const oracle::VoikkoAnalyser& voikko) {
    CheckedHeads s;
    std::map<std::string, std::int32_t> lemma_ids;
    std::set<std::tuple<std::string, std::string, std::vector<std::string>, std::string>> seen;
    auto stream = realdata::dictionary().headword_index.stream_all();
    std::uint32_t id = 0;
    while (auto item = stream.next()) {
        std::string text(item->key);
        std::uint32_t this_id = id++;
        if (text.find(' ') != std::string::npos) continue;
        ++s.single_words;
        // Capitals inside a word (McDonald) follow rules of their own.
        if (lower(text) != text && upper_initial(lower(text)) != text) continue;
        // A lower-case headword may be a name the analyser capitalises, but
        // only when it is not also a common word (tarkka, not Tarkka).
        auto analyses = voikko.analyse(text);
        bool exact = std::any_of(analyses.begin(), analyses.end(), [&](const oracle::VoikkoAnalysis& a) {
            return a.baseform == text && !read_fst_output(a.fst_output).compound;
        });
        for (const oracle::VoikkoAnalysis& a : analyses) {
            bool same = a.baseform == text || (!exact && lower(text) == text && lower(a.baseform) == text);
            if (!same) continue;
            Reading r = read_fst_output(a.fst_output);
            if (r.compound || !checked_class(r.last_class) || r.lemma.empty()) continue;
            if (!seen.emplace(text, r.lemma, r.bases, r.last_class).second) continue;
            auto [it, added] = lemma_ids.try_emplace(r.lemma, static_cast<std::int32_t>(s.lemmas.size()));
            if (added) {
                s.lemmas.emplace_back();
                if (s.trie.insert(v, r.lemma, it->second) == UINT32_MAX) {
                    s.lemmas.pop_back();
                    lemma_ids.erase(it);
                    continue;
                }
            }
            Lemma& l = s.lemmas[static_cast<std::size_t>(it->second)];
            Head h{text, this_id, r, a.baseform,
                   std::find(std::begin(kPinned), std::end(kPinned), text) != std::end(kPinned)};
            l.heads.push_back(s.heads.size());
            for (std::size_t n = 1; n <= r.bases.size(); ++n)
                l.chains.insert(
                    std::vector<std::string>(r.bases.begin(), r.bases.begin() + static_cast<std::ptrdiff_t>(n)));
            l.max_groups = std::max(l.max_groups, r.bases.size() + (h.verb() ? 1 : 0));
            if (h.verb()) l.verb_chains.insert(r.bases);
            s.heads.push_back(std::move(h));
        }
    }
    return s;
}

Results walk(const Context& c, const std::set<std::vector<std::uint64_t>>& report) {
    unsigned threads = std::clamp(std::thread::hardware_concurrency(), 1u, 4u);
    std::vector<Results> parts(threads);
    std::atomic<std::size_t> next{0};
    auto work = [&](Results& r) {
        r.report = report;
        CheckPolicy policy{c, r};
        Walker<CheckPolicy> w(c.v, policy);
        for (std::size_t t; (t = next.fetch_add(1)) < w.start_transition_count();) w.run_start_transition(t, {});
    };
    std::vector<std::thread> pool;
    for (unsigned i = 1; i < threads; ++i) pool.emplace_back(work, std::ref(parts[i]));
    work(parts[0]);
    for (auto& t : pool) t.join();
    Results all;
    for (Results& r : parts) {
        all.plain.insert(all.plain.end(), r.plain.begin(), r.plain.end());
        all.plain_any_slot.insert(all.plain_any_slot.end(), r.plain_any_slot.begin(), r.plain_any_slot.end());
        all.hosts.insert(all.hosts.end(), r.hosts.begin(), r.hosts.end());
        all.mapped_particle.insert(all.mapped_particle.end(), r.mapped_particle.begin(), r.mapped_particle.end());
        all.missing.insert(all.missing.end(), r.missing.begin(), r.missing.end());
        all.unhosted.insert(all.unhosted.end(), r.unhosted.begin(), r.unhosted.end());
        all.slots_seen.insert(r.slots_seen.begin(), r.slots_seen.end());
        all.forms += r.forms;
    }
    return all;
}

bool excepted(const Failure& f) {
    for (const Exception& e : kExceptions)
        if (*e.headword && f.head == e.headword && (!*e.slot || f.slot == e.slot)) return true;
    return false;
}

void print_failures(const char* what, std::vector<Failure> failures) {
    std::sort(failures.begin(), failures.end());
    failures.erase(std::unique(failures.begin(), failures.end(),
                               [](const Failure& a, const Failure& b) { return !(a < b) && !(b < a); }),
                   failures.end());
    std::map<std::string, std::uint64_t> by_slot;
    std::set<std::string> heads;
    for (const Failure& f : failures) {
        ++by_slot[f.slot];
        heads.insert(f.head);
    }
    std::printf("%s: %zu forms of %zu headwords\n", what, failures.size(), heads.size());
    for (const auto& [slot, n] : by_slot)
        std::printf("  %-22s %llu\n", slot.c_str(), static_cast<unsigned long long>(n));
    std::size_t shown = 0;
    for (const Failure& f : failures) {
        if (++shown > 400 && !std::getenv("ORVELLO_SHOW_ALL")) break;
        std::printf("  %s %s %s\n", f.head.c_str(), f.slot.c_str(), f.form.c_str());
    }
}

TEST(RealParadigms, EveryFormOfTheSlotsMapsToItsHeadword) {
    auto v = load_vfst("/usr/lib/voikko/5/mor-standard/mor.vfst");
    ASSERT_TRUE(v) << v.error().message;
    oracle::VoikkoAnalyser voikko;
    ASSERT_TRUE(voikko.ok()) << "libvoikko: " << voikko.error();
    auto form_index = load_form_index(realdata::images().inflections_fst, realdata::images().inflections_multi,
                                      realdata::dictionary().base_words);
    ASSERT_TRUE(form_index) << form_index.error().message;

    CheckedHeads setup = analyse_headwords(*v, voikko);
    const std::set<std::string> nominal_set = nominal_slots(), verbal_set = verb_slots();
    const std::unordered_set<std::string> nominal(nominal_set.begin(), nominal_set.end()),
        verbal(verbal_set.begin(), verbal_set.end());
    std::vector<Tok> kinds;
    for (const std::string& sym : v->symbols) kinds.push_back(classify(sym));
    Context c{*v,      *form_index, setup.heads, setup.lemmas,   setup.trie,
              nominal, verbal,      kinds,       v->tag("[Xp]"), v->tag("[Re]")};
    Results r = walk(c, {});

    std::sort(r.plain.begin(), r.plain.end());
    std::sort(r.plain_any_slot.begin(), r.plain_any_slot.end());
    auto hosted = [&](const std::vector<std::uint64_t>& hosts) {
        for (std::uint64_t h : hosts)
            if (std::binary_search(r.plain.begin(), r.plain.end(), h)) return true;
        return false;
    };
    std::set<std::vector<std::uint64_t>> unhosted;
    for (const auto& hosts : r.hosts)
        if (!hosted(hosts)) unhosted.insert(hosts);
    // The index may have a form with a particle's letters when it is also a
    // plain form of the headword (maahan: into the ground).
    std::vector<Failure> missing = r.missing, particle_forms;
    for (const Candidate& cand : r.mapped_particle)
        if (hosted(cand.hosts) && !std::binary_search(r.plain_any_slot.begin(), r.plain_any_slot.end(),
                                                      hash_form(cand.id, {}, cand.form.form)))
            particle_forms.push_back(cand.form);
    if (!unhosted.empty()) {
        Results again = walk(c, unhosted);
        missing.insert(missing.end(), again.unhosted.begin(), again.unhosted.end());
    }
    std::erase_if(missing, excepted);

    std::map<std::string, std::uint64_t> heads_by_class;
    for (const Head& h : setup.heads) ++heads_by_class[h.own.last_class];
    std::printf("single-word headwords: %llu; analyses checked: %zu (",
                static_cast<unsigned long long>(setup.single_words), setup.heads.size());
    for (const auto& [cls, n] : heads_by_class)
        std::printf(" %s %llu", cls.c_str(), static_cast<unsigned long long>(n));
    std::printf(" ); forms checked: %llu\n", static_cast<unsigned long long>(r.forms));
    print_failures("forms missing from the index", missing);
    print_failures("forms with a focus particle in the index", particle_forms);
    EXPECT_TRUE(missing.empty());
    EXPECT_TRUE(particle_forms.empty());

    // The walk above found what it checks: these headwords have every slot of
    // the set but those their language lacks.
    for (std::string_view pin : kPinned) {
        std::set<std::string> lacking;
        bool found = false;
        for (std::size_t i = 0; i < setup.heads.size(); ++i) {
            if (setup.heads[i].text != pin) continue;
            found = true;
            for (const std::string& slot : setup.heads[i].verb() ? verbal_set : nominal_set)
                if (!r.slots_seen.contains({i, slot})) lacking.insert(slot);
        }
        std::string text;
        for (const std::string& l : lacking) text += " " + l;
        EXPECT_TRUE(found) << pin;
        EXPECT_EQ(text, "") << pin;
    }
}

}  // namespace
}  // namespace orvello
