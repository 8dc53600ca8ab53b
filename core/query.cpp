#include "core/query.hpp"

#include <utility>

#include "core/cleanword.hpp"
#include "core/search.hpp"
#include "core/spelling.hpp"

namespace orvello {

namespace {

// A participle's base form is the participle itself ("aateloitava"); the
// form index knows the verb it comes from for the verbs the dictionary lists.
std::vector<std::string> participle_verbs(const Morphology& morphology, const std::vector<WordAnalysis>& analyses) {
    std::vector<std::string> verbs(analyses.size());
    for (std::size_t i = 0; i < analyses.size(); ++i) {
        const WordAnalysis& a = analyses[i];
        if (a.participle == Participle::None || !a.parts.empty()) continue;
        for (std::string& verb : analyze(morphology, a.base))
            if (verb != a.base) {
                verbs[i] = std::move(verb);
                break;
            }
    }
    return verbs;
}

// What the dictionary's own indexes hold for one spelling.
struct Listed {
    std::string spelling;
    bool is_headword = false;
    std::vector<std::string> bases;  // of the spelling as a form
    std::vector<std::string> prefixed;
    std::vector<InflectionItem> inflections;
    bool any() const { return !bases.empty() || !prefixed.empty() || !inflections.empty(); }
};

Listed list_spelling(const Dictionary& dictionary, const Morphology& morphology, std::string_view spelling) {
    Listed l;
    l.spelling = std::string(spelling);
    l.is_headword = dictionary.headword_index.get(spelling).has_value();
    l.bases = analyze(morphology, spelling);
    l.prefixed = search_matches(dictionary, spelling, list_limit);
    l.inflections = collect_inflections(morphology, spelling);
    return l;
}

QueryResults results_of(const Morphology& morphology, Listed listed, std::vector<WordAnalysis> analyses,
                        bool other_case) {
    QueryResults r;
    r.searched = std::move(listed.spelling);
    r.other_case = other_case;
    r.form_row = !listed.is_headword && (!analyses.empty() || !listed.bases.empty());
    if (r.form_row) {
        r.matches.push_back(r.searched);
        if (listed.prefixed.size() >= list_limit) listed.prefixed.pop_back();
    }
    r.matches.insert(r.matches.end(), std::make_move_iterator(listed.prefixed.begin()),
                     std::make_move_iterator(listed.prefixed.end()));
    r.inflections = std::move(listed.inflections);
    r.form = build_form_entry(r.searched, analyses, participle_verbs(morphology, analyses), listed.bases,
                              listed.is_headword);
    return r;
}

}  // namespace

QueryResults find_query(const Dictionary& dictionary, const Morphology& morphology, const AnalyseWord& analyse,
                        std::string_view typed) {
    if (typed.empty()) return QueryResults{};
    const auto analysed = [&](std::string_view spelling) {
        std::vector<WordAnalysis> out;
        if (analyse) analyse(spelling, out);
        return out;
    };
    // Invisible differences never count; the punctuation around a word
    // counts only when the query finds nothing with it ("jne.", "linja-"
    // while "linja-auto" is being typed, find what they begin).
    const std::string query = normalised_text(typed);
    Listed as_typed = list_spelling(dictionary, morphology, query);
    if (as_typed.any()) return results_of(morphology, std::move(as_typed), analysed(query), false);
    std::string word = without_outer_punctuation(query);
    if (word.empty()) word = query;
    if (word != query) {
        Listed cleaned = list_spelling(dictionary, morphology, word);
        if (cleaned.any()) return results_of(morphology, std::move(cleaned), analysed(word), false);
    }
    // The analyser reads a word whatever its case, as Voikko does, so only the
    // dictionary's own lists decide whether the other spelling is the one meant:
    // "Tämä" is the headword tämä, not a form of it.
    if (const auto other = other_case_spelling(word)) {
        Listed recased = list_spelling(dictionary, morphology, *other);
        if (recased.any()) return results_of(morphology, std::move(recased), analysed(*other), true);
    }
    return results_of(morphology, std::move(as_typed), analysed(query), false);
}

}  // namespace orvello
