#include "databuild/glossbuild.hpp"

#include <algorithm>
#include <set>
#include <utility>

#include <fmt/format.h>

#include "format/meaningline.hpp"
#include "format/utf8.hpp"
#include "format/write/fstwriter.hpp"

namespace orvello {

const std::vector<std::string>& gloss_pos_names() {
    static const std::vector<std::string> names = {
        "noun",   "verb",      "adj",  "name",        "adv",  "pron", "phrase",   "num",
        "intj",   "proverb",   "suffix", "postp",     "prefix", "conj", "character", "contraction",
        "prep",   "det",       "particle", "interfix", "symbol", "punct", "abbrev",  "devlog",
    };
    return names;
}

std::optional<std::uint8_t> section_for_tag(std::string_view tag) {
    static const std::pair<std::string_view, std::string_view> table[] = {
        {"n", "noun"},           {"v", "verb"},
        {"adj", "adj"},          {"pn", "name"},
        {"adv", "adv"},          {"pronoun", "pron"},
        {"numeral", "num"},      {"interjection", "intj"},
        {"suffix", "suffix"},    {"prefix", "prefix"},
        {"postposition", "postp"}, {"conjunction", "conj"},
        {"preposition", "prep"}, {"particle", "particle"},
        {"abbreviation", "abbrev"}, {"phraseologicalUnit", "phrase"},
        {"idiom", "phrase"},     {"", "phrase"},
        {"proverb", "proverb"},  {"determiner", "det"},
        {"article", "det"},      {"symbol", "symbol"},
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
};

struct Accum {
    std::map<std::uint8_t, std::vector<std::string>> fin;          // section -> meanings
    std::map<std::uint8_t, std::set<std::string>> fin_translations;  // lower-cased, per section
    std::map<std::uint8_t, std::vector<Inverted>> inv;
};

void add_unique(std::vector<std::string>& meanings, std::string line, GlossBuild& build) {
    if (std::find(meanings.begin(), meanings.end(), line) != meanings.end()) {
        ++build.dropped["repeated meaning"];
        return;
    }
    meanings.push_back(std::move(line));
}

void add_fin_eng(const DictEntry& entry, std::map<std::string, Accum>& words, GlossBuild& build) {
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
    std::vector<std::string> meanings;
    std::set<std::string> translations;
    for (const DictSense& sense : entry.senses) {
        std::string line = sense.translations;
        if (suffix) {
            auto repair = std::find_if(std::begin(kSuffixRepairs), std::end(kSuffixRepairs), [&](const SuffixRepair& r) {
                return r.headword == headword && r.damaged == line;
            });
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
    acc.fin_translations[*section].insert(translations.begin(), translations.end());
}

void add_eng_fin(const DictEntry& entry, std::map<std::string, Accum>& words, GlossBuild& build) {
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
    for (const DictSense& sense : entry.senses) {
        std::vector<std::string> glosses;
        for (const std::string& raw : sense.definitions) {
            auto gloss = clean_definition(raw, stats);
            if (!gloss) continue;
            // "carboxyl — carboxyl" tells the reader nothing twice.
            if (ascii_lower(*gloss) == ascii_lower(*english)) {
                stats.count("gloss that repeats its headword dropped");
                continue;
            }
            glosses.push_back(std::move(*gloss));
        }
        for (const std::string& raw : split_items(sense.translations)) {
            auto finnish = clean_finnish_item(raw, stats);
            if (!finnish) {
                ++build.dropped["eng-fin Finnish item not usable as a headword"];
                continue;
            }
            if (!usable_headword(*finnish)) {
                ++build.dropped["eng-fin Finnish item not usable as a headword"];
                continue;
            }
            auto& list = words[*finnish].inv[*section];
            auto it = std::find_if(list.begin(), list.end(), [&](const Inverted& i) { return i.english == *english; });
            if (it == list.end()) {
                list.push_back({*english, glosses});
                continue;
            }
            for (const std::string& g : glosses)
                if (std::find(it->glosses.begin(), it->glosses.end(), g) == it->glosses.end()) it->glosses.push_back(g);
        }
    }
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

std::vector<std::string> inverted_meanings(const std::vector<Inverted>& list, const std::set<std::string>* known,
                                           GlossBuild& build) {
    std::vector<std::string> out;
    for (const Inverted& inv : list) {
        // fin-eng already gives this translation, with a Finnish definition.
        if (known && known->contains(ascii_lower(inv.english))) {
            ++build.dropped["inverted meaning already given by fin-eng"];
            continue;
        }
        add_unique(out, compose_meaning({{inv.english}, inv.glosses, {}}), build);
    }
    return out;
}

}  // namespace

GlossBuild build_glosses(const DictParse& fin_eng, const DictParse& eng_fin) {
    GlossBuild build;
    std::map<std::string, Accum> words;
    for (const DictEntry& e : fin_eng.entries) add_fin_eng(e, words, build);
    for (const DictEntry& e : eng_fin.entries) add_eng_fin(e, words, build);

    build.headwords.reserve(words.size());
    for (auto& [text, acc] : words) {
        BuiltHeadword hw{text, {}};
        bool had_inv = !acc.inv.empty();
        // fin-eng's sections lead: its tags describe the Finnish word, while an
        // inverted tag describes the English one.
        for (auto& [pos, meanings] : acc.fin) {
            std::vector<std::string> all = std::move(meanings);
            if (auto inv = acc.inv.find(pos); inv != acc.inv.end()) {
                for (std::string& m : inverted_meanings(inv->second, &acc.fin_translations[pos], build))
                    add_unique(all, std::move(m), build);
                acc.inv.erase(inv);
            }
            add_section(hw.sections, pos, std::move(all), build);
        }
        bool had_fin = !hw.sections.empty();
        for (auto& [pos, list] : acc.inv) add_section(hw.sections, pos, inverted_meanings(list, nullptr, build), build);
        if (hw.sections.empty()) {
            ++build.dropped["headword with no meaning left"];
            continue;
        }
        if (had_fin) ++build.from_fin_eng;
        else ++build.from_eng_fin_only;
        if (had_fin && had_inv) ++build.enriched;
        for (const SectionInput& s : hw.sections) build.meanings += s.meanings.size();
        build.sections += hw.sections.size();
        build.headwords.push_back(std::move(hw));
    }
    return build;
}

Result<GlossImages> encode_gloss_images(const GlossBuild& build, int zstd_level) {
    GlossImages images;
    std::vector<std::uint8_t> payload;
    FstWriter writer;
    for (const BuiltHeadword& hw : build.headwords) {
        auto record = encode_record(hw.sections);
        if (!record) return fail(with_context(fmt::format("encoding the record of \"{}\"", hw.text), record.error()));
        if (auto added = writer.add(hw.text, payload.size()); !added)
            return fail(with_context(fmt::format("adding \"{}\" to glosses.fst", hw.text), added.error()));
        payload.insert(payload.end(), record->begin(), record->end());
    }
    images.plain_size = payload.size();
    if (payload.size() > 0xFFFFFFFFu) return fail("glosses payload exceeds 4 GiB");
    images.fst = writer.finish();
    auto bin = encode_glosses(gloss_pos_names(), payload, zstd_level);
    if (!bin) return fail(with_context("encoding glosses.bin", bin.error()));
    images.bin = std::move(*bin);
    return images;
}

}  // namespace orvello
