/*
 * Builds an entry for a word by reading its parts, in two attempts. The first splits the word at
 * its last hyphen, reads the part after it as a form and adds to each meaning that it stands in
 * the whole word. If that yields no section, the second looks for a case ending after a colon or
 * on a capitalised name, and words the result as that case of the stem. Both keep entry.words in
 * step with the meanings, one list of link places for each, and an empty entry means that neither
 * attempt found a reading.
 */
#include "core/unknownword.hpp"

#include <array>
#include <vector>

#include "core/formsearch.hpp"
#include "core/wordparts.hpp"

namespace orvello {

namespace {

bool is_headword(const Dictionary& dictionary, std::string_view word) {
    return dictionary.headword_index.get(word).has_value();
}

// "Enter-näppäintä": the readings of näppäintä, each said to be in the whole
// word, whose first part is a link where it is a headword.
FormEntry by_last_part(const Dictionary& dictionary, const FormIndex& form_index, const Commonness& model,
                       const AnalyseWord& analyse, std::string_view word) {
    // With several hyphens only the piece after the last is read: "a-b-c" splits into "a-b" and
    // "c". A hyphen at either end leaves one side empty, so there is nothing to split.
    const std::size_t dash = word.rfind('-');
    if (dash == std::string_view::npos || dash == 0 || dash + 1 == word.size()) return {};
    const std::string_view first = word.substr(0, dash), last = word.substr(dash + 1);
    std::vector<WordAnalysis> analyses;
    // Without an analyser the list stays empty, and the entry rests on the bases that the form
    // index gives.
    if (analyse) analyse(last, analyses);
    fit_to_dictionary(dictionary, analyses);
    const std::vector<std::string> bases = indexed_bases(form_index, last);
    FormEntry entry = build_form_entry(model, last, analyses, {}, bases, false);
    const bool first_linked = is_headword(dictionary, first);
    // Counts meanings across all sections, since entry.words is one flat list and does not start
    // again with each section.
    std::size_t k = 0;
    for (PosSection& section : entry.entry.sections) {
        for (Meaning& meaning : section.meanings) {
            meaning += ", in ";
            // The place is measured after ", in " is added and before the word is, so it covers
            // the first part. If the meaning is then 30 bytes long and the first part is "Enter",
            // the place is [30, 35). Offsets are bytes, not characters.
            if (first_linked && k < entry.words.size())
                entry.words[k].push_back({meaning.size(), meaning.size() + first.size()});
            meaning += word;
            ++k;
        }
    }
    return entry;
}

// Number stays None where the ending does not settle it; in these tables only the "t" after a
// colon names one, the plural.
struct Ending {
    std::string_view text;
    Case grammatical_case;
    Number number = Number::None;
};

// After a colon (USB:n, XML:ää) any of these, as abbreviations and numbers take them.
constexpr Ending colon_endings[] = {
    {"n", Case::Genitive},
    {"a", Case::Partitive},
    {"ä", Case::Partitive},
    {"aa", Case::Partitive},
    {"ää", Case::Partitive},
    {"ta", Case::Partitive},
    {"tä", Case::Partitive},
    {"ssa", Case::Inessive},
    {"ssä", Case::Inessive},
    {"sta", Case::Elative},
    {"stä", Case::Elative},
    {"lla", Case::Adessive},
    {"llä", Case::Adessive},
    {"lta", Case::Ablative},
    {"ltä", Case::Ablative},
    {"lle", Case::Allative},
    {"na", Case::Essive},
    {"nä", Case::Essive},
    {"ksi", Case::Translative},
    {"aan", Case::Illative},
    {"ään", Case::Illative},
    {"een", Case::Illative},
    {"iin", Case::Illative},
    {"ön", Case::Illative},
    {"uun", Case::Illative},
    {"yyn", Case::Illative},
    {"hin", Case::Illative},
    {"hen", Case::Illative},
    {"han", Case::Illative},
    {"hän", Case::Illative},
    {"t", Case::Nominative, Number::Plural},
};

// On a name that ends in a consonant (Firefoxin, Pythonille) the ending
// takes a linking i.
constexpr Ending consonant_endings[] = {
    {"in", Case::Genitive},   {"ia", Case::Partitive},  {"iä", Case::Partitive},  {"iin", Case::Illative},
    {"issa", Case::Inessive}, {"issä", Case::Inessive}, {"ista", Case::Elative},  {"istä", Case::Elative},
    {"illa", Case::Adessive}, {"illä", Case::Adessive}, {"ilta", Case::Ablative}, {"iltä", Case::Ablative},
    {"ille", Case::Allative}, {"ina", Case::Essive},    {"inä", Case::Essive},    {"iksi", Case::Translative},
};

// On one that ends in a vowel (Wikipediassa, Skypellä) it follows directly.
constexpr Ending vowel_endings[] = {
    {"n", Case::Genitive},      {"a", Case::Partitive},  {"ä", Case::Partitive},  {"ta", Case::Partitive},
    {"tä", Case::Partitive},    {"ssa", Case::Inessive}, {"ssä", Case::Inessive}, {"sta", Case::Elative},
    {"stä", Case::Elative},     {"lla", Case::Adessive}, {"llä", Case::Adessive}, {"lta", Case::Ablative},
    {"ltä", Case::Ablative},    {"lle", Case::Allative}, {"na", Case::Essive},    {"nä", Case::Essive},
    {"ksi", Case::Translative},
};

// These tests see single bytes and know ASCII only. A stem that ends in "ä" or "ö" is neither
// vowel nor consonant here, so it fits neither of the name tables.
bool is_vowel(char c) { return std::string_view("aeiouyAEIOUY").find(c) != std::string_view::npos; }
bool is_consonant(char c) { return ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) && !is_vowel(c); }
bool is_upper(char c) { return c >= 'A' && c <= 'Z'; }

// The stem is a view into the word that was read, and the ending's text may be one too, so a
// reading must not outlive that word.
struct NameReading {
    std::string_view stem;
    Ending ending;
};

// The longest ending that fits; a stem keeps at least two letters.
std::optional<NameReading> name_reading(std::string_view word) {
    // A colon settles the matter: what follows the first one must equal an ending exactly, and the
    // name rules below are not tried. "USB:n" gives the stem "USB" and the genitive. The stem may
    // be a single letter here, as the minimum of two applies only to names.
    if (const std::size_t colon = word.find(':'); colon != std::string_view::npos) {
        const std::string_view stem = word.substr(0, colon), rest = word.substr(colon + 1);
        if (stem.empty() || rest.empty()) return std::nullopt;
        for (const Ending& e : colon_endings)
            if (e.text == rest) return NameReading{stem, e};
        return std::nullopt;
    }
    // Only a word that starts with an ASCII capital is taken for a name, so ordinary lower-case
    // words get no guess from their endings.
    if (word.size() < 3 || !is_upper(word[0])) return std::nullopt;
    std::optional<NameReading> best;
    const auto consider = [&](const Ending& e, bool (*fits)(char)) {
        if (word.size() < e.text.size() + 2 || !word.ends_with(e.text)) return;
        const std::string_view stem = word.substr(0, word.size() - e.text.size());
        if (!fits(stem.back())) return;
        // "Pythonissa" fits twice: "ssa" after "Pythoni", which ends in a vowel, and "issa" after
        // "Python", which ends in a consonant. The longer ending wins, and with it the right stem.
        if (!best || e.text.size() > best->ending.text.size()) best = NameReading{stem, e};
    };
    for (const Ending& e : consonant_endings) consider(e, is_consonant);
    for (const Ending& e : vowel_endings) consider(e, is_vowel);
    // The illative doubles the stem's last vowel: Wikipediaan, Skypeen.
    if (word.size() >= 4 && word.back() == 'n' && is_vowel(word[word.size() - 2]) &&
        word[word.size() - 2] == word[word.size() - 3] && (!best || best->ending.text.size() < 2))
        best = NameReading{word.substr(0, word.size() - 2), Ending{word.substr(word.size() - 2), Case::Illative}};
    // In "Wikipediaan" the tables find just the genitive "n", on the stem "Wikipediaa". Being one
    // byte long it gives way to the two-byte illative, which leaves "Wikipedia".
    return best;
}

FormEntry by_case_ending(const Dictionary& dictionary, std::string_view word) {
    const std::optional<NameReading> reading = name_reading(word);
    if (!reading) return {};
    const std::string_view stem = reading->stem;
    std::string text(reading_word(reading->ending.grammatical_case));
    if (reading->ending.number != Number::None) text += " " + std::string(reading_word(reading->ending.number));
    text += " of ";
    // Taken before the stem is added, so the range starts where the stem will: after 12 bytes of
    // text "USB" lies at [12, 15).
    const TextPlace place{text.size(), text.size() + stem.size()};
    text += stem;
    const bool known = is_headword(dictionary, stem);
    if (!known) text += " (a name or foreign word)";
    // Two leading capitals make "USB" an abbreviation and "Firefox" a name. The length is checked
    // first because a stem before a colon can be one byte long.
    const bool abbreviation = stem.size() >= 2 && is_upper(stem[0]) && is_upper(stem[1]);
    FormEntry entry;
    entry.entry.sections.push_back(PosSection{abbreviation ? "abbrev" : "name", {std::move(text)}});
    // An unknown stem still gets its empty list, so that the single meaning has its counterpart.
    entry.words.push_back(known ? std::vector<TextPlace>{place} : std::vector<TextPlace>{});
    return entry;
}

}  // namespace

FormEntry read_unknown_word(const Dictionary& dictionary, const FormIndex& form_index, const Commonness& model,
                            const AnalyseWord& analyse, std::string_view word) {
    FormEntry entry = by_last_part(dictionary, form_index, model, analyse, word);
    // A hyphenated word whose last part gives no reading goes on whole to the case endings.
    if (!entry.entry.sections.empty()) return entry;
    return by_case_ending(dictionary, word);
}

}  // namespace orvello
