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
    std::vector<std::string> section_pos;
    std::vector<std::vector<std::pair<Meaning, std::vector<TextPlace>>>> sections;

    void add(std::string_view pos, Reading reading) {
        auto it = std::find(section_pos.begin(), section_pos.end(), pos);
        if (it == section_pos.end()) {
            section_pos.emplace_back(pos);
            sections.emplace_back();
            it = section_pos.end() - 1;
        }
        auto& meanings = sections[static_cast<std::size_t>(it - section_pos.begin())];
        for (const auto& [text, words] : meanings)
            if (text == reading.text) return;
        meanings.emplace_back(std::move(reading.text), std::move(reading.words));
    }

    FormEntry take() {
        for (std::size_t i = 0; i < sections.size(); ++i) {
            PosSection section{section_pos[i], {}};
            for (auto& [text, words] : sections[i]) {
                section.meanings.push_back(std::move(text));
                out.words.push_back(std::move(words));
            }
            out.entry.sections.push_back(std::move(section));
        }
        return std::move(out);
    }
};

}  // namespace

FormEntry build_form_entry(std::string_view form, std::span<const WordAnalysis> analyses,
                           std::span<const std::string> verbs, std::span<const std::string> index_bases,
                           bool is_headword) {
    Builder builder;
    const auto verb_of = [&](std::size_t i) {
        return i < verbs.size() ? std::string_view(verbs[i]) : std::string_view{};
    };
    for (std::size_t i = 0; i < analyses.size(); ++i) {
        const WordAnalysis& analysis = analyses[i];
        if (analysis.base.empty()) continue;
        if (is_headword && analysis.base == form && verb_of(i).empty()) continue;
        // An adverb in -sti is an adverb, whatever class its adjective has.
        const std::string_view pos =
            analysis.grammatical_case == Case::StiAdverb ? "adv" : pos_name_of(analysis.word_class);
        builder.add(pos, describe(analysis, form, verb_of(i)));
    }
    for (const std::string& base : index_bases) {
        if (base == form) continue;
        bool named = std::find(verbs.begin(), verbs.end(), base) != verbs.end();
        for (const WordAnalysis& a : analyses) named = named || names_word(a, base);
        if (named) continue;
        Reading reading{"form of ", {}};
        reading.words.push_back({reading.text.size(), reading.text.size() + base.size()});
        reading.text += base;
        builder.add("", std::move(reading));
    }
    return builder.take();
}

ShownEntry show_form(const Dictionary& dictionary, const Morphology& morphology, std::string_view form,
                     const FormEntry& form_entry, const Entry* own_entry) {
    ShownEntry shown{form_entry.entry, {}};
    if (own_entry)
        shown.entry.sections.insert(shown.entry.sections.end(), own_entry->sections.begin(),
                                    own_entry->sections.end());
    std::vector<std::vector<Word>> placed;
    placed.reserve(form_entry.words.size());
    std::size_t k = 0;
    for (const PosSection& section : form_entry.entry.sections)
        for (const Meaning& meaning : section.meanings) {
            std::vector<Word>& words = placed.emplace_back();
            if (k < form_entry.words.size())
                for (const TextPlace& place : form_entry.words[k])
                    if (place.start <= place.end && place.end <= meaning.size())
                        words.push_back({std::string_view(meaning).substr(place.start, place.end - place.start),
                                         place.start, place.end});
            ++k;
        }
    shown.content = build_entry_content(dictionary, morphology, form, shown.entry, placed);
    return shown;
}

}  // namespace orvello
