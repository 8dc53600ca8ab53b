#include "core/query.hpp"

#include <algorithm>
#include <utility>

#include "core/cleanword.hpp"
#include "core/search.hpp"
#include "core/spelling.hpp"
#include "core/unknownword.hpp"
#include "core/wordparts.hpp"

namespace orvello {

namespace {

// A participle's base form is the participle itself ("aateloitava"); the
// form index knows the verb it comes from for the verbs the dictionary lists.
std::vector<std::string> participle_verbs(const FormIndex& form_index, const std::vector<WordAnalysis>& analyses) {
    std::vector<std::string> verbs(analyses.size());
    for (std::size_t i = 0; i < analyses.size(); ++i) {
        const WordAnalysis& a = analyses[i];
        if (a.participle == Participle::None || !a.parts.empty()) continue;
        for (std::string& verb : indexed_bases(form_index, a.base))
            if (verb != a.base) {
                verbs[i] = std::move(verb);
                break;
            }
    }
    return verbs;
}

// The rows of one form, commonest base word first; a name after the rest for
// a form written in lower case. Only the base words are weighed: analysing
// every form of the list would cost more than a keystroke may.
void order_rows(const Commonness& model, std::vector<InflectionItem>& rows) {
    for (auto first = rows.begin(); first != rows.end();) {
        auto last = std::find_if(first, rows.end(), [&](const InflectionItem& r) { return r.form != first->form; });
        if (last - first > 1) {
            const bool lower_case = !starts_with_capital(first->form);
            std::stable_sort(first, last, [&](const InflectionItem& a, const InflectionItem& b) {
                const bool a_name = lower_case && starts_with_capital(a.base);
                const bool b_name = lower_case && starts_with_capital(b.base);
                if (a_name != b_name) return b_name;
                return base_weight(model, a.base) > base_weight(model, b.base);
            });
        }
        first = last;
    }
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

Listed list_spelling(const Dictionary& dictionary, const FormIndex& form_index, std::string_view spelling) {
    Listed l;
    l.spelling = std::string(spelling);
    l.is_headword = dictionary.headword_index.get(spelling).has_value();
    l.bases = indexed_bases(form_index, spelling);
    l.prefixed = search_matches(dictionary, spelling, list_limit);
    l.inflections = collect_inflections(form_index, spelling);
    return l;
}

QueryResults results_of(const Dictionary& dictionary, const FormIndex& form_index, const Commonness& model,
                        const AnalyseWord& analyse, Listed listed, std::vector<WordAnalysis> analyses,
                        bool other_case) {
    fit_to_dictionary(dictionary, analyses);
    QueryResults r;
    r.searched = std::move(listed.spelling);
    r.other_case = other_case;
    // A word nothing knows may still be read by its parts or its ending;
    // a name's ending only once nothing begins with it, lest "Helsin" be
    // read as the genitive of Hels while Helsinki is being typed.
    const IsHeadword is_headword = [&](std::string_view w) { return dictionary.headword_index.get(w).has_value(); };
    const bool unknown = !listed.is_headword && analyses.empty() && listed.bases.empty();
    if (unknown) {
        r.form = read_unknown_word(dictionary, form_index, model, analyse, r.searched);
        const bool by_ending = r.searched.find('-') == std::string::npos;
        if (by_ending && (!listed.prefixed.empty() || !listed.inflections.empty())) r.form = FormEntry{};
    } else {
        r.form = build_form_entry(model, r.searched, analyses, participle_verbs(form_index, analyses), listed.bases,
                                  listed.is_headword, is_headword);
    }
    // A form row leads to what the form is; a word read only as itself has
    // nothing to say there.
    r.form_row = !listed.is_headword && !r.form.entry.sections.empty();
    if (r.form_row) {
        r.matches.push_back(r.searched);
        if (listed.prefixed.size() >= list_limit) listed.prefixed.pop_back();
    }
    r.matches.insert(r.matches.end(), std::make_move_iterator(listed.prefixed.begin()),
                     std::make_move_iterator(listed.prefixed.end()));
    r.inflections = std::move(listed.inflections);
    order_rows(model, r.inflections);
    return r;
}

}  // namespace

QueryResults find_query(const Dictionary& dictionary, const FormIndex& form_index, const AnalyseWord& analyse,
                        std::string_view query) {
    static const Commonness empty_model;
    return find_query(dictionary, form_index, empty_model, analyse, query);
}

QueryResults find_query(const Dictionary& dictionary, const FormIndex& form_index, const Commonness& model,
                        const AnalyseWord& analyse, std::string_view typed) {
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
    Listed as_typed = list_spelling(dictionary, form_index, query);
    if (as_typed.any())
        return results_of(dictionary, form_index, model, analyse, std::move(as_typed), analysed(query), false);
    std::string word = without_outer_punctuation(query);
    if (word.empty()) word = query;
    if (word != query) {
        Listed cleaned = list_spelling(dictionary, form_index, word);
        if (cleaned.any())
            return results_of(dictionary, form_index, model, analyse, std::move(cleaned), analysed(word), false);
    }
    // The analyser reads a word whatever its case, as Voikko does, so only the
    // dictionary's own lists decide whether the other spelling is the one meant:
    // "Tämä" is the headword tämä, not a form of it.
    if (const auto other = other_case_spelling(word)) {
        Listed recased = list_spelling(dictionary, form_index, *other);
        if (recased.any())
            return results_of(dictionary, form_index, model, analyse, std::move(recased), analysed(*other), true);
    }
    // Nothing lists it either way: a word read only by its parts or its
    // ending ("Enter-näppäintä," from a text) is read without the punctuation.
    if (word != query) {
        QueryResults cleaned = results_of(dictionary, form_index, model, analyse,
                                          list_spelling(dictionary, form_index, word), analysed(word), false);
        if (cleaned.form_row) return cleaned;
    }
    return results_of(dictionary, form_index, model, analyse, std::move(as_typed), analysed(query), false);
}

}  // namespace orvello
