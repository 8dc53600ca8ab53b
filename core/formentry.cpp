#include "core/formentry.hpp"

#include <algorithm>
#include <array>
#include <utility>

namespace orvello {

namespace {

// The dictionary's own part-of-speech names, so that a form section looks
// like the sections beside it.
std::string_view pos_name_of(WordClass c) {
    static constexpr std::array<std::string_view, 18> names{
        "",     "noun", "adj",    "noun/adj", "verb", "adv",  "intj",  "name", "name",
        "name", "name", "abbrev", "num",      "pron", "conj", "postp", "verb", "prefix",
    };
    const auto i = static_cast<std::size_t>(c);
    return i < names.size() ? names[i] : std::string_view{};
}

bool names_word(const WordAnalysis& analysis, std::string_view word) {
    return analysis.base == word ||
           std::find(analysis.parts.begin(), analysis.parts.end(), word) != analysis.parts.end();
}

struct Builder {
    FormEntry out;
    // Sections keyed by (mention, part of speech): the leading ones first.
    std::vector<std::pair<bool, std::string>> section_keys;
    struct Item {
        Reading reading;
        double likelihood = 0;
    };
    std::vector<std::vector<Item>> sections;

    void add(bool mention, std::string_view pos, Reading reading, double likelihood) {
        const std::pair<bool, std::string> key{mention, std::string(pos)};
        auto it = std::find(section_keys.begin(), section_keys.end(), key);
        if (it == section_keys.end()) {
            section_keys.push_back(key);
            sections.emplace_back();
            it = section_keys.end() - 1;
        }
        auto& items = sections[static_cast<std::size_t>(it - section_keys.begin())];
        for (Item& item : items)
            if (item.reading.text == reading.text) {
                item.likelihood += likelihood;
                return;
            }
        items.push_back({std::move(reading), likelihood});
    }

    FormEntry take() {
        std::vector<std::size_t> order(sections.size());
        for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
        std::stable_partition(order.begin(), order.end(), [&](std::size_t i) { return !section_keys[i].first; });
        for (std::size_t i : order) {
            if (section_keys[i].first && out.mentions_from > out.entry.sections.size())
                out.mentions_from = out.entry.sections.size();
            PosSection section{section_keys[i].second, {}};
            for (Item& item : sections[i]) {
                section.meanings.push_back(std::move(item.reading.text));
                out.words.push_back(std::move(item.reading.words));
                out.likelihood.push_back(item.likelihood);
            }
            out.entry.sections.push_back(std::move(section));
        }
        return std::move(out);
    }
};

Reading form_of(std::string_view base) {
    Reading reading{"form of ", {}};
    reading.words.push_back({reading.text.size(), reading.text.size() + base.size()});
    reading.text += base;
    return reading;
}

// A reading leads a headword's own meanings only when it is clearly the
// likelier: the word typed is in the dictionary, and a reader looks it up
// for its own meanings first.
constexpr double kOwnMargin = 2;

const Commonness& empty_model() {
    static const Commonness model;
    return model;
}

}  // namespace

FormEntry build_form_entry(std::string_view form, std::span<const WordAnalysis> analyses,
                           std::span<const std::string> verbs, std::span<const std::string> index_bases,
                           bool is_headword) {
    return build_form_entry(empty_model(), form, analyses, verbs, index_bases, is_headword);
}

FormEntry build_form_entry(const Commonness& model, std::string_view form, std::span<const WordAnalysis> analyses,
                           std::span<const std::string> verbs, std::span<const std::string> index_bases,
                           bool is_headword, const IsHeadword& headwords) {
    const auto verb_of = [&](std::size_t i) {
        return i < verbs.size() ? std::string_view(verbs[i]) : std::string_view{};
    };
    struct Candidate {
        std::string_view pos, base;
        Reading reading;
        double weight = 0;
        bool name = false;
        bool compound = false;
    };
    std::vector<Candidate> candidates;
    double total = 0;
    for (std::size_t i : likelihood_order(model, analyses, form, headwords)) {
        const WordAnalysis& analysis = analyses[i];
        const double weight = analysis_weight(model, analysis);
        total += weight;
        if (analysis.base.empty()) continue;
        // A reading of the word as its own base form says nothing ("form of
        // parhaiten", "nominative singular of sisällys"): its entry, if it has
        // one, says what it is. A compound's reading names its parts, a
        // derived word's its root.
        if (analysis.base == form && analysis.parts.size() < 2 && analysis.root.empty() && verb_of(i).empty()) continue;
        // An adverb in -sti is an adverb, whatever class its adjective has.
        const std::string_view pos =
            analysis.grammatical_case == Case::StiAdverb ? "adv" : pos_name_of(analysis.word_class);
        candidates.push_back({pos, analysis.base, describe(analysis, form, verb_of(i)), weight,
                              is_name_class(analysis.word_class), analysis.parts.size() > 1});
    }
    for (const std::string& base : index_bases) {
        if (base == form) continue;
        bool named = std::find(verbs.begin(), verbs.end(), base) != verbs.end();
        for (const WordAnalysis& a : analyses) named = named || names_word(a, base);
        if (named) continue;
        const double weight = base_weight(model, base) * kind_share(model, ReadingKindKey{});
        total += weight;
        candidates.push_back({"", base, form_of(base), weight, false, false});
    }

    // A base word leads when one of its readings is likelier than the
    // headword's own meanings; a name never leads a word in lower case.
    std::vector<std::string_view> leading;
    const bool weighed = model.image.base_count > 0;
    const double own = is_headword && weighed ? own_weight(model, form, analyses) : 0;
    // The headword's own readings are in `total` when the analyser knows them.
    const bool read_as_itself =
        std::any_of(analyses.begin(), analyses.end(), [&](const WordAnalysis& a) { return a.base == form; });
    if (is_headword && !read_as_itself) total += own;
    const bool lower_case = !starts_with_capital(form);
    for (const Candidate& c : candidates)
        if (!is_headword || !weighed || (c.weight > kOwnMargin * own && !(lower_case && c.name)))
            leading.push_back(c.base);

    Builder builder;
    for (Candidate& c : candidates) {
        const bool mention = std::find(leading.begin(), leading.end(), c.base) == leading.end();
        // Another split of a compound the dictionary lists is no reading
        // worth a line (tilikartta: tili + karsi).
        if (mention && c.compound) continue;
        builder.add(mention, c.pos, std::move(c.reading), total > 0 ? c.weight / total : 0);
    }
    return builder.take();
}

ShownEntry show_form(const Dictionary& dictionary, const FormIndex& form_index, std::string_view form,
                     const FormEntry& form_entry, const Entry* own_entry, const ChooseReading& choose) {
    const auto& form_sections = form_entry.entry.sections;
    const std::size_t leading = std::min(form_entry.mentions_from, form_sections.size());
    ShownEntry shown{{{form_sections.begin(), form_sections.begin() + static_cast<std::ptrdiff_t>(leading)}}, {}};
    if (own_entry)
        shown.entry.sections.insert(shown.entry.sections.end(), own_entry->sections.begin(), own_entry->sections.end());
    const auto words_of = [&](std::string_view meaning, std::size_t k, std::size_t shift) {
        std::vector<Word> words;
        if (k < form_entry.words.size())
            for (const TextPlace& place : form_entry.words[k])
                if (place.start <= place.end && place.end + shift <= meaning.size())
                    words.push_back({meaning.substr(place.start + shift, place.end - place.start), place.start + shift,
                                     place.end + shift});
        return words;
    };
    std::vector<std::vector<Word>> placed;
    std::size_t k = 0;
    for (std::size_t i = 0; i < leading; ++i)
        for (const Meaning& meaning : form_sections[i].meanings) placed.push_back(words_of(meaning, k++, 0));
    shown.content = build_entry_content(dictionary, form_index, form, shown.entry, placed, choose);

    // The less likely readings: one line each, their words links only.
    constexpr std::string_view also = "also: ";
    PosSection mentions{"", {}};
    for (std::size_t i = leading; i < form_sections.size(); ++i)
        for (const Meaning& meaning : form_sections[i].meanings)
            mentions.meanings.push_back(std::string(also) + meaning);
    for (const Meaning& meaning : mentions.meanings) {
        shown.content.links.push_back(links_at(dictionary, form_index, form, words_of(meaning, k++, also.size())));
        shown.content.expansions.emplace_back();
    }
    if (!mentions.meanings.empty()) shown.entry.sections.push_back(std::move(mentions));
    return shown;
}

}  // namespace orvello
