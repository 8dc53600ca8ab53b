#include "databuild/glossbuild.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <iterator>
#include <map>
#include <set>
#include <span>
#include <utility>

#include "format/meaningline.hpp"
#include "format/utf8.hpp"
#include "format/write/fstwriter.hpp"

namespace orvello {

const std::vector<std::string>& gloss_pos_names() {
    static const std::vector<std::string> names = {
        "noun",   "verb",  "adj",    "name",   "adv",       "pron",        "phrase", "num", "intj",     "proverb",
        "suffix", "postp", "prefix", "conj",   "character", "contraction", "prep",   "det", "particle", "interfix",
        "symbol", "punct", "abbrev", "devlog", "",
    };
    return names;
}

std::optional<std::uint8_t> section_for_tag(std::string_view tag) {
    static const std::pair<std::string_view, std::string_view> table[] = {
        {"n", "noun"},
        {"v", "verb"},
        {"adj", "adj"},
        {"pn", "name"},
        {"adv", "adv"},
        {"pronoun", "pron"},
        {"numeral", "num"},
        {"interjection", "intj"},
        {"suffix", "suffix"},
        {"prefix", "prefix"},
        {"postposition", "postp"},
        {"conjunction", "conj"},
        {"preposition", "prep"},
        {"particle", "particle"},
        {"abbreviation", "abbrev"},
        {"phraseologicalUnit", "phrase"},
        {"idiom", "phrase"},
        {"", "phrase"},
        {"proverb", "proverb"},
        {"determiner", "det"},
        {"article", "det"},
        {"symbol", "symbol"},
    };
    for (const auto& [from, to] : table) {
        if (from != tag) continue;
        const auto& names = gloss_pos_names();
        auto it = std::find(names.begin(), names.end(), to);
        return static_cast<std::uint8_t>(it - names.begin());
    }
    return std::nullopt;
}

namespace {

constexpr std::size_t kMaxMeanings = 255;

// The converter cut the first character of every translation of a suffix
// entry; for suffixes a hyphen puts it back, these words it destroyed.
struct SuffixRepair {
    std::string_view headword, damaged, repaired;
};
constexpr SuffixRepair kSuffixRepairs[] = {
    {"-kin", "lso, oo", "also, too"},
    {"-mme", "ur", "our"},
    {"-mme", "s", "us"},
    {"-ni", "y", "my"},
    {"-ni", "e", "me"},
    {"-nne", "our", "your"},
    {"-nne", "ou", "you"},
    {"-si", "our", "your"},
    {"-si", "ou", "you"},
    {"-nsa", "er them, im", "her, them, him"},
    {"-nsä", "im, er them", "him, her, them"},
};

std::string ascii_lower(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

std::string join(const std::vector<std::string>& parts, std::string_view sep) {
    std::string out;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i) out += sep;
        out += parts[i];
    }
    return out;
}

// A headword must be usable as a key a person can type: valid text, no
// control characters, no space at either end.
bool usable_headword(std::string_view word) {
    if (word.empty() || !is_valid_utf8(word)) return false;
    if (word.front() == ' ' || word.back() == ' ') return false;
    for (Utf8Char ch : Utf8Chars(word))
        if (ch.value < 0x20 || (ch.value >= 0x7F && ch.value <= 0x9F)) return false;
    return true;
}

struct Inverted {
    std::string english;
    std::vector<std::string> glosses;
    std::vector<std::uint8_t> english_sections;  // from the eng-fin tags, which describe the English word
    // Where this Finnish word first comes among all the translations of the
    // English entry, counted across its senses: 0 is its first translation.
    std::size_t position = SIZE_MAX;
    bool in_longer_item = false;  // a sense of the English entry also gives a longer item that holds this word
    bool stands_alone = false;    // and some sense gives it without one
    bool sole = true;             // and this word is the only Finnish item the entry gives
};

struct Accum {
    std::map<std::uint8_t, std::vector<std::string>> fin;  // section -> meanings
    std::set<std::string> fin_translations;                // lower-cased
    std::vector<Inverted> inv;                             // in the order of eng-fin
};

using Words = std::map<std::string, Accum>;

void add_unique(std::vector<std::string>& meanings, std::string line, GlossBuild& build) {
    if (std::find(meanings.begin(), meanings.end(), line) != meanings.end()) {
        ++build.dropped["repeated meaning"];
        return;
    }
    meanings.push_back(std::move(line));
}

std::uint8_t section_named(std::string_view name) {
    const auto& names = gloss_pos_names();
    return static_cast<std::uint8_t>(std::find(names.begin(), names.end(), name) - names.begin());
}

// ---- inversion ------------------------------------------------------------

std::string_view first_word(std::string_view text) { return text.substr(0, text.find(' ')); }

std::string_view second_word(std::string_view text) {
    std::size_t space = text.find(' ');
    if (space == std::string_view::npos) return {};
    return first_word(text.substr(space + 1));
}

bool one_of(std::string_view word, std::span<const std::string_view> list) {
    return std::find(list.begin(), list.end(), word) != list.end();
}

// Words that open a subordinate clause: after a comma they continue the
// phrase before it ("se, joka haukkuu, on itse", "sen jälkeen, kun").
constexpr std::string_view kClauseOpeners[] = {
    "joka",   "jonka", "jota",   "jossa",  "josta",  "johon",  "jolla",  "jolta",  "jolle", "jona",   "joksi", "jotka",
    "joiden", "joita", "joissa", "joista", "joihin", "joilla", "joilta", "joille", "joina", "joiksi", "mikä",  "minkä",
    "mitä",   "missä", "mistä",  "mihin",  "millä",  "miltä",  "mille",  "miksi",  "mitkä", "että",   "ettei", "jotta",
    "jottei", "koska", "kunnes", "jos",    "ellei",  "jollei", "vaikka", "mutta",  "kun",
};
// A translation that itself starts with one of these is a question word or
// a conjunction of its own ("mikä, mitä", "milloin, koska"), not the phrase
// a clause continues.
constexpr std::string_view kQuestionWords[] = {
    "kuka",   "kenen", "ketä",   "kenet",   "kenelle", "keneltä", "kehen", "kumpi",
    "kumman", "miten", "kuinka", "milloin", "entä",    "mitäs",   "kuin",
};

// In a saying, the demonstrative that takes up a headless relative clause:
// "mikä laulaen tulee, se viheltäen menee".
constexpr std::string_view kCorrelatives[] = {"se", "sen", "sitä", "siitä", "siihen", "sillä", "ne", "niitä", "niin"};

bool starts_own_item(std::string_view item) {
    std::string_view w = first_word(item);
    return one_of(w, kClauseOpeners) || one_of(w, kQuestionWords);
}

class VerbTest {
public:
    explicit VerbTest(const ClassifyWords& classify) : classify_(classify) {}
    bool operator()(std::string_view word) {
        auto it = known_.find(word);
        if (it == known_.end()) {
            std::vector<WordClasses> c = classify_({std::string(word)});
            it = known_.emplace(std::string(word), !c.empty() && c[0].verb_form).first;
        }
        return it->second;
    }

private:
    const ClassifyWords& classify_;
    std::map<std::string, bool, std::less<>> known_;
};

// "joka päivä" (every day) is a determiner, "joka haukkuu" a clause.
bool opens_clause(std::string_view piece, VerbTest& is_verb) {
    std::string_view w = first_word(piece);
    if (!one_of(w, kClauseOpeners)) return false;
    if (w != "joka") return true;
    std::string_view next = second_word(piece);
    return next.empty() || is_verb(next);
}

// The Finnish translations of one eng-fin sense. The line is a list at ", ",
// but a Finnish phrase has commas of its own before its clauses; those stay
// inside it. In a sentence (a saying, a set phrase) the words after such a
// clause go on with the sentence unless they start the next item the way
// the first did ("henkilö, jota …, henkilö, jota …").
std::vector<std::string> finnish_items(const std::vector<std::string>& pieces, bool sentence, VerbTest& is_verb,
                                       std::uint64_t& kept_whole) {
    std::vector<std::string> items;
    bool in_clause = false;
    bool joined = false;
    for (const std::string& piece : pieces) {
        if (!items.empty()) {
            std::string& last = items.back();
            bool clause = opens_clause(piece, is_verb) && !starts_own_item(last);
            bool continues = sentence && ((in_clause && first_word(piece) != first_word(last)) ||
                                          (starts_own_item(last) && last.find(' ') != std::string::npos &&
                                           one_of(first_word(piece), kCorrelatives)));
            if (clause || continues) {
                last += ", ";
                last += piece;
                in_clause = in_clause || piece.find(' ') != std::string::npos;
                joined = true;
                continue;
            }
        }
        if (joined) ++kept_whole;
        joined = false;
        in_clause = false;
        items.push_back(piece);
    }
    if (joined) ++kept_whole;
    return items;
}

std::uint64_t fnv1a(std::string_view s) {
    std::uint64_t h = 14695981039346656037ull;
    for (char c : s) {
        h ^= static_cast<unsigned char>(c);
        h *= 1099511628211ull;
    }
    return h;
}

// The dropped senses, of which the report prints a sample per reason that
// does not change when unrelated entries do: those with the smallest hashes.
class DropSample {
public:
    void add(std::string_view finnish, std::string_view english, const std::string& reason) {
        std::string line = fmt::format("{} ← {}", finnish, english);
        std::uint64_t h = fnv1a(line);
        auto& kept = by_reason_[reason];
        if (kept.size() == kSize && h >= kept.rbegin()->first) return;
        kept.emplace(h, std::move(line));
        if (kept.size() > kSize) kept.erase(std::prev(kept.end()));
    }
    std::vector<std::string> lines() const {
        std::vector<std::string> out;
        for (const auto& [reason, kept] : by_reason_) {
            std::vector<std::string> some;
            for (const auto& [h, line] : kept) some.push_back(line);
            std::sort(some.begin(), some.end());
            for (std::string& line : some) out.push_back(fmt::format("{}: {}", reason, line));
        }
        return out;
    }

private:
    static constexpr std::size_t kSize = 12;
    std::map<std::string, std::multimap<std::uint64_t, std::string>> by_reason_;
};

// What the fin-eng pass needs to know about eng-fin.
struct EngFinFacts {
    std::set<std::string> headwords;  // cleaned English headwords
    std::string glosses;              // all glosses, lower-cased, one per line
};

// Whether the first word of `item` is `word` inflected, as a modifier:
// koiran liha holds koira. Where the word stands whole ("karistaa
// kannoiltaan") or later ("voi raukkaa") the longer item is a variant, not
// what the shorter one stood for.
bool holds_word(std::string_view item, std::string_view word) {
    if (!item.starts_with(word) || item.size() <= word.size()) return false;
    const char next = item[word.size()];
    return next != ' ' && next != '-' && next != ',';
}

// "dog meat: koira, koiran liha": the sense names what the English phrase
// means with the longer item; the bare koira only stands for it. Only an
// English phrase is read this way: for one word ("earth: maa, maapallo")
// both are synonyms.
void mark_longer_items(std::string_view english, const std::vector<std::string>& items, Words& words) {
    if (english.find_first_of(" -") == std::string_view::npos) return;
    for (const std::string& item : items) {
        if (item.find(' ') != std::string::npos) continue;
        // A compound (osamaksu, osamaksukauppa) or a longer saying is a
        // variant; only a phrase that inflects the word as a modifier says
        // what the bare word stood for.
        const bool held = std::any_of(items.begin(), items.end(), [&](const std::string& longer) {
            return longer.size() > item.size() && longer.find(' ') != std::string::npos && holds_word(longer, item);
        });
        for (Inverted& inv : words[item].inv) {
            if (inv.english != english) continue;
            (held ? inv.in_longer_item : inv.stands_alone) = true;
        }
    }
}

void add_eng_fin(const DictEntry& entry, Words& words, GlossBuild& build, VerbTest& is_verb, EngFinFacts& facts,
                 DropSample& sample) {
    auto section = section_for_tag(entry.tag);
    if (!section) {
        ++build.dropped[fmt::format("eng-fin entry with unknown tag <{}>", entry.tag)];
        return;
    }
    // Every Finnish item of these lost its first letter upstream; no rule can
    // tell "tava" (-tava, intact) from "urha" (surma, ruined).
    if (entry.tag == "suffix") {
        ++build.dropped["eng-fin suffix entry (damaged upstream), not inverted"];
        return;
    }
    CleanStats& stats = build.cleaning;
    auto english = clean_english_item(entry.headword, stats);
    if (!english) {
        ++build.dropped["eng-fin entry with an unusable headword"];
        return;
    }
    facts.headwords.insert(*english);
    InversionStats& inv = build.inversion;
    const bool sentence = gloss_pos_names()[*section] == "phrase" || gloss_pos_names()[*section] == "proverb";
    std::size_t before = 0;                // translations of the entry's earlier senses
    std::vector<std::string> entry_items;  // every usable Finnish item of the entry
    std::vector<std::string> sense_items;
    for (const DictSense& sense : entry.senses) {
        std::vector<std::string> glosses;
        for (const std::string& raw : sense.definitions) {
            auto gloss = clean_definition(raw, stats);
            if (!gloss) continue;
            facts.glosses += ascii_lower(*gloss);
            facts.glosses += '\n';
            // "carboxyl — carboxyl" tells the reader nothing twice.
            if (ascii_lower(*gloss) == ascii_lower(*english)) {
                stats.count("gloss that repeats its headword dropped");
                continue;
            }
            glosses.push_back(std::move(*gloss));
        }
        const std::vector<std::string> items =
            finnish_items(split_items(sense.translations), sentence, is_verb, inv.phrases_kept_whole);
        sense_items.clear();
        for (std::size_t i = 0; i < items.size(); ++i) {
            ++inv.items;
            auto finnish = clean_finnish_item(items[i], stats);
            if (!finnish || !usable_headword(*finnish)) {
                ++build.dropped["eng-fin Finnish item not usable as a headword"];
                const std::string reason = "Finnish item not usable as a headword (grammar note, lost words, markup)";
                ++inv.dropped[reason];
                sample.add(items[i], *english, reason);
                continue;
            }
            entry_items.push_back(*finnish);
            sense_items.push_back(*finnish);
            auto& list = words[*finnish].inv;
            auto it = std::find_if(list.begin(), list.end(), [&](const Inverted& x) { return x.english == *english; });
            if (it == list.end()) {
                list.push_back({*english, {}, {}});
                it = std::prev(list.end());
                ++inv.senses;
            }
            if (std::find(it->english_sections.begin(), it->english_sections.end(), *section) ==
                it->english_sections.end())
                it->english_sections.push_back(*section);
            it->position = std::min(it->position, before + i);
            for (const std::string& g : glosses)
                if (std::find(it->glosses.begin(), it->glosses.end(), g) == it->glosses.end()) it->glosses.push_back(g);
        }
        before += items.size();
        mark_longer_items(*english, sense_items, words);
    }
    for (const std::string& item : entry_items)
        if (item != entry_items.front())
            for (const std::string& other : entry_items)
                for (Inverted& inv : words[other].inv)
                    if (inv.english == *english) inv.sole = false;
}

// ---- fin-eng ---------------------------------------------------------------

// "update upgrade" in "bring up to date, update upgrade": the source lost a
// comma. Split only when every word is an English headword that eng-fin
// itself translates with this Finnish word, and the whole is neither an
// English headword nor a phrase eng-fin's glosses use.
bool split_merged_items(std::vector<std::string>& items, const Accum* acc, const EngFinFacts& facts) {
    if (items.size() < 2 || !acc) return false;
    bool changed = false;
    std::vector<std::string> out;
    for (std::string& item : items) {
        std::vector<std::string> parts;
        for (std::size_t b = 0, e; b <= item.size(); b = e + 1) {
            e = std::min(item.find(' ', b), item.size());
            parts.push_back(item.substr(b, e - b));
        }
        auto translates = [&](const std::string& w) {
            return std::any_of(acc->inv.begin(), acc->inv.end(), [&](const Inverted& i) { return i.english == w; });
        };
        bool merged = parts.size() >= 2 && !facts.headwords.contains(item) &&
                      std::all_of(parts.begin(), parts.end(), translates) &&
                      facts.glosses.find(ascii_lower(item)) == std::string::npos;
        if (!merged) {
            out.push_back(std::move(item));
            continue;
        }
        changed = true;
        for (std::string& p : parts) out.push_back(std::move(p));
    }
    items.clear();
    for (std::string& item : out)
        if (std::find(items.begin(), items.end(), item) == items.end()) items.push_back(std::move(item));
    return changed;
}

void add_fin_eng(const DictEntry& entry, Words& words, GlossBuild& build, const EngFinFacts& facts) {
    auto section = section_for_tag(entry.tag);
    if (!section || entry.tag.empty()) {
        ++build.dropped[fmt::format("fin-eng entry with unknown tag <{}>", entry.tag)];
        return;
    }
    CleanStats& stats = build.cleaning;
    auto cleaned = clean_common(entry.headword, stats);
    if (!cleaned || !usable_headword(*cleaned)) {
        ++build.dropped["fin-eng entry with an unusable headword"];
        return;
    }
    std::string headword = normalize_apostrophes(*cleaned, stats);
    bool suffix = entry.tag == "suffix";
    if (suffix && !headword.starts_with('-')) {
        headword = "-" + headword;
        stats.count("suffix headword given back its hyphen");
    }
    auto existing = words.find(headword);
    const Accum* inverted = existing == words.end() ? nullptr : &existing->second;
    std::vector<std::string> meanings;
    std::set<std::string> translations;
    for (const DictSense& sense : entry.senses) {
        std::string line = sense.translations;
        if (suffix) {
            auto repair =
                std::find_if(std::begin(kSuffixRepairs), std::end(kSuffixRepairs),
                             [&](const SuffixRepair& r) { return r.headword == headword && r.damaged == line; });
            if (repair != std::end(kSuffixRepairs)) {
                line = repair->repaired;
                stats.count("damaged suffix translation repaired by hand");
            } else {
                std::vector<std::string> items = split_items(line);
                for (std::string& item : items)
                    if (!item.empty() && !item.starts_with('-')) item = "-" + item;
                line = join(items, ", ");
                stats.count("suffix translation given back its hyphen");
            }
        }
        std::vector<std::string> items = clean_english_items(line, stats);
        // A translation that is only an anchor ("#Englanti") lost the English
        // word, and that word is the headword itself: Peru, hysteria, whippet.
        if (items.empty() && line.starts_with('#')) {
            items.push_back(headword);
            stats.count("lone wiki anchor replaced by the headword");
        }
        if (split_merged_items(items, inverted, facts)) {
            ++build.items_split;
            stats.count("translations run together without their comma split apart");
        }
        for (const std::string& item : items) translations.insert(ascii_lower(item));
        std::vector<std::string> definitions;
        for (const std::string& raw : sense.definitions)
            if (auto def = clean_definition(raw, stats)) definitions.push_back(std::move(*def));
        std::string text = compose_meaning({items, {}, definitions});
        if (text.empty()) {
            ++build.dropped["fin-eng sense with no text left after cleaning"];
            continue;
        }
        meanings.push_back(std::move(text));
    }
    if (meanings.empty()) {
        ++build.dropped["fin-eng entry with no sense left"];
        return;
    }
    Accum& acc = words[headword];
    for (std::string& m : meanings) add_unique(acc.fin[*section], std::move(m), build);
    acc.fin_translations.insert(translations.begin(), translations.end());
}

// ---- assembly ---------------------------------------------------------------

// How often a word begins a word of fin-eng's Finnish definitions: its
// forms and compounds counted with it, a rough measure of how common it is.
class FinnishUses {
public:
    explicit FinnishUses(const Words& words) {
        std::map<std::string, std::uint64_t> counts;
        for (const auto& [text, acc] : words)
            for (const auto& [pos, meanings] : acc.fin)
                for (const std::string& meaning : meanings)
                    for (const MeaningPart& part : finnish_parts(meaning))
                        for (std::size_t b = 0, e; b < part.text.size(); b = e + 1) {
                            e = part.text.find_first_of(" ,;:()[]\"'.!?", b);
                            if (e == std::string_view::npos) e = part.text.size();
                            if (e > b) ++counts[ascii_lower(part.text.substr(b, e - b))];
                        }
        std::uint64_t sum = 0;
        for (auto& [token, count] : counts) {
            tokens_.push_back(token);
            sum += count;
            running_.push_back(sum);
        }
    }
    std::uint64_t of(std::string_view word) const {
        const auto first = std::lower_bound(tokens_.begin(), tokens_.end(), word);
        auto last = first;
        while (last != tokens_.end() && std::string_view(*last).starts_with(word)) ++last;
        if (first == last) return 0;
        const std::size_t i = static_cast<std::size_t>(first - tokens_.begin());
        const std::size_t j = static_cast<std::size_t>(last - tokens_.begin());
        return running_[j - 1] - (i == 0 ? 0 : running_[i - 1]);
    }

private:
    std::vector<std::string> tokens_;
    std::vector<std::uint64_t> running_;
};

// talo, raha, mies, päivä and koira begin 100 to 300 words of the
// definitions, words like siisti, vastaavasti or kookas at most 40.
constexpr std::uint64_t kCommonFinnishUses = 100;

bool starts_upper(std::string_view s) { return !s.empty() && s[0] >= 'A' && s[0] <= 'Z'; }
bool starts_lower(std::string_view s) {
    if (s.empty()) return false;
    const auto c = static_cast<unsigned char>(s[0]);
    return (c >= 'a' && c <= 'z') || s.starts_with("ä") || s.starts_with("ö") || s.starts_with("å");
}

// Why an inverted sense is not to be trusted, if it is not. Where fin-eng
// translates the word itself, an English headword that is a name (päivä ←
// Anzac Day) or that fin-eng never uses for any word (talo ← siheyuan,
// maa ← theme park) is a rarer thing the word merely names a part of.
std::optional<std::string_view> untrusted_inversion(std::string_view finnish, const Inverted& inv, const Accum& acc,
                                                    const std::set<std::string>& fin_eng_english,
                                                    const std::set<std::string, std::less<>>& gloss_words,
                                                    std::uint64_t finnish_uses) {
    if (inv.in_longer_item && !inv.stands_alone)
        return "the English phrase's entry gives a longer item that holds the word (dog meat: koiran liha)";
    if (acc.fin.empty()) return std::nullopt;
    const std::string english = ascii_lower(inv.english);
    // "Anzac Day": the word fin-eng gives päivä (day) is only part of the name.
    if (starts_upper(inv.english) && starts_lower(finnish) && english.find(' ') != std::string::npos) {
        for (std::size_t b = 0, e; b < english.size(); b = e + 1) {
            e = std::min(english.find(' ', b), english.size());
            if (acc.fin_translations.contains(english.substr(b, e - b)))
                return "English headword a name that fin-eng's translation of the word is only part of (päivä ← Anzac "
                       "Day)";
        }
    }
    // "siheyuan: talo": a thing Finnish has no word of its own for, given by
    // one of its commonest words, which fin-eng translates with words of its
    // own. The English word is a rare one: neither dictionary uses it
    // elsewhere.
    // An English phrase is spared: "as a rule" ← yleensä is an idiom's translation.
    if (finnish_uses >= kCommonFinnishUses && english.find(' ') == std::string::npos &&
        !fin_eng_english.contains(english) && !fin_eng_english.contains("to " + english) &&
        !gloss_words.contains(english))
        return "English headword fin-eng never uses, for one of the commonest Finnish words (talo ← siheyuan)";
    return std::nullopt;
}

void add_section(std::vector<SectionInput>& sections, std::uint8_t pos, std::vector<std::string> meanings,
                 GlossBuild& build) {
    if (meanings.empty()) return;
    if (meanings.size() > kMaxMeanings) {
        build.dropped["meanings beyond 255 in one section"] += meanings.size() - kMaxMeanings;
        meanings.resize(kMaxMeanings);
    }
    sections.push_back({pos, std::move(meanings)});
}

// Finnish classes that stand nearest to an English one that Finnish has
// not, or that the word lacks.
std::span<const std::string_view> nearest_classes(std::string_view english) {
    static constexpr std::string_view det[] = {"adj", "pron", "num"};
    static constexpr std::string_view prep[] = {"postp", "adv"};
    static constexpr std::string_view adv[] = {"adv", "postp"};
    static constexpr std::string_view name[] = {"noun"};
    static constexpr std::string_view particle[] = {"adv", "intj"};
    if (english == "det") return det;
    if (english == "prep") return prep;
    if (english == "adv") return adv;
    if (english == "name") return name;
    if (english == "particle") return particle;
    return {};
}

// The Finnish word's own part of speech for an inverted sense: fin-eng's
// class of the word, else the morphology's, else none. Where the word has
// several, the English tag picks among them. A saying or set phrase is one
// in both languages, so those two kinds are kept for expressions no class
// covers.
std::uint8_t inverted_section(const Inverted& inv, const std::vector<std::uint8_t>& fin_sections,
                              const WordClasses* classes, InversionStats& stats) {
    auto pick = [&](const std::vector<std::uint8_t>& own) {
        for (std::uint8_t s : inv.english_sections)
            if (std::find(own.begin(), own.end(), s) != own.end()) return s;
        // An English class Finnish lacks takes the nearest one the word has:
        // "least" (determiner) ← pienin is the adjective, not the verb form.
        for (std::uint8_t s : inv.english_sections)
            for (std::string_view near : nearest_classes(gloss_pos_names()[s]))
                if (auto it = std::find(own.begin(), own.end(), section_named(near)); it != own.end()) return *it;
        return own.front();
    };
    if (!fin_sections.empty()) {
        ++stats.section_from["the Finnish–English dictionary's class of the word"];
        return pick(fin_sections);
    }
    if (classes && !classes->own.empty()) {
        std::vector<std::uint8_t> own;
        for (const std::string& name : classes->own) own.push_back(section_named(name));
        ++stats.section_from["the morphology's class of the word"];
        return pick(own);
    }
    for (std::uint8_t s : inv.english_sections) {
        if (gloss_pos_names()[s] == "phrase" || gloss_pos_names()[s] == "proverb") {
            ++stats.section_from["no class known; a saying or set phrase in both languages"];
            return s;
        }
    }
    ++stats.section_from["no class known: no part of speech shown"];
    return section_named("");
}

}  // namespace

GlossBuild build_glosses(const DictParse& fin_eng, const DictParse& eng_fin, const ClassifyWords& classify) {
    GlossBuild build;
    Words words;
    VerbTest is_verb(classify);
    EngFinFacts facts;
    DropSample sample;
    // The inversion first: splitting fin-eng's run-together translations
    // asks what eng-fin says about the words.
    for (const DictEntry& e : eng_fin.entries) add_eng_fin(e, words, build, is_verb, facts, sample);
    for (const DictEntry& e : fin_eng.entries) add_fin_eng(e, words, build, facts);
    // Every English translation fin-eng uses anywhere, lower-cased.
    std::set<std::string> fin_eng_english;
    for (const auto& [text, acc] : words)
        fin_eng_english.insert(acc.fin_translations.begin(), acc.fin_translations.end());
    // The words of eng-fin's English glosses: what English words are in use.
    std::set<std::string, std::less<>> gloss_words;
    for (std::size_t b = 0, e; b < facts.glosses.size(); b = e + 1) {
        e = facts.glosses.find_first_of(" \n,;:()[]\"'.!?", b);
        if (e == std::string::npos) e = facts.glosses.size();
        if (e > b) gloss_words.emplace(facts.glosses.substr(b, e - b));
    }

    std::vector<std::string> unclassed;
    for (const auto& [text, acc] : words)
        if (acc.fin.empty() && text.find(' ') == std::string::npos) unclassed.push_back(text);
    std::vector<WordClasses> classes = unclassed.empty() ? std::vector<WordClasses>{} : classify(unclassed);
    classes.resize(unclassed.size());
    std::size_t next_class = 0;

    InversionStats& inv_stats = build.inversion;
    const FinnishUses uses(words);
    build.headwords.reserve(words.size());
    for (auto& [text, acc] : words) {
        const WordClasses* word_classes = nullptr;
        if (next_class < unclassed.size() && unclassed[next_class] == text) word_classes = &classes[next_class++];

        // fin-eng already gives this translation, with a Finnish definition.
        std::vector<const Inverted*> offered;
        for (const Inverted& inv : acc.inv) {
            if (acc.fin_translations.contains(ascii_lower(inv.english))) {
                const std::string reason = "already a translation in the Finnish–English dictionary";
                ++build.dropped["inverted meaning already given by fin-eng"];
                ++inv_stats.dropped[reason];
                sample.add(text, inv.english, reason);
                continue;
            }
            if (const std::optional<std::string_view> reason =
                    untrusted_inversion(text, inv, acc, fin_eng_english, gloss_words, uses.of(text))) {
                ++build.dropped["inverted meaning not to be trusted"];
                ++inv_stats.dropped[std::string(*reason)];
                sample.add(text, inv.english, std::string(*reason));
                continue;
            }
            offered.push_back(&inv);
        }
        // Senses whose English entry names this word earliest lead, and the
        // cap keeps them: the headwords that give it as their first
        // translation are the words it means, those that list it late merely
        // mention it. Ties keep eng-fin's order.
        std::stable_sort(offered.begin(), offered.end(),
                         [](const Inverted* a, const Inverted* b) { return a->position < b->position; });
        if (offered.size() > kMaxInvertedSenses) {
            ++inv_stats.entries_cut;
            const std::string reason = "beyond 12 inverted senses in one entry";
            for (std::size_t i = kMaxInvertedSenses; i < offered.size(); ++i)
                sample.add(text, offered[i]->english, reason);
            inv_stats.dropped[reason] += offered.size() - kMaxInvertedSenses;
            offered.resize(kMaxInvertedSenses);
        }

        std::vector<std::uint8_t> fin_sections;
        for (const auto& [pos, meanings] : acc.fin) fin_sections.push_back(pos);
        std::map<std::uint8_t, std::vector<std::string>> sections = std::move(acc.fin);
        const bool had_fin = !sections.empty();
        std::map<std::uint8_t, std::vector<std::string>> inverted;
        for (const Inverted* inv : offered) {
            std::uint8_t pos = inverted_section(*inv, fin_sections, word_classes, inv_stats);
            add_unique(inverted[pos], compose_meaning({{inv->english}, inv->glosses, {}}), build);
            ++inv_stats.kept;
        }
        // The dictionary's own senses first in each section, then the inverted ones.
        for (auto& [pos, meanings] : inverted)
            for (std::string& m : meanings) sections[pos].push_back(std::move(m));

        BuiltHeadword hw{text, {}};
        for (auto& [pos, meanings] : sections) add_section(hw.sections, pos, std::move(meanings), build);
        if (hw.sections.empty()) {
            ++build.dropped["headword with no meaning left"];
            continue;
        }
        if (had_fin)
            ++build.from_fin_eng;
        else
            ++build.from_eng_fin_only;
        if (had_fin && !offered.empty()) ++build.enriched;
        for (const SectionInput& s : hw.sections) build.meanings += s.meanings.size();
        build.sections += hw.sections.size();
        build.headwords.push_back(std::move(hw));
    }
    inv_stats.dropped_sample = sample.lines();
    return build;
}

Result<GlossImages> encode_gloss_images(const GlossBuild& build, int zstd_level) {
    GlossImages images;
    std::vector<std::uint8_t> payload;
    HeadwordOffsets offsets;
    FstWriter writer;
    for (const BuiltHeadword& hw : build.headwords) {
        auto record = encode_record(hw.sections);
        if (!record) return fail(with_context(fmt::format("encoding the record of \"{}\"", hw.text), record.error()));
        if (auto added = writer.add(hw.text, payload.size()); !added)
            return fail(with_context(fmt::format("adding \"{}\" to glosses.fst", hw.text), added.error()));
        offsets.emplace_back(hw.text, payload.size());
        payload.insert(payload.end(), record->begin(), record->end());
    }
    images.plain_size = payload.size();
    if (payload.size() > 0xFFFFFFFFu) return fail("glosses payload exceeds 4 GiB");
    images.fst = writer.finish();
    auto bin = encode_glosses(gloss_pos_names(), payload, offsets, zstd_level);
    if (!bin) return fail(with_context("encoding glosses.bin", bin.error()));
    images.bin = std::move(*bin);
    return images;
}

}  // namespace orvello
