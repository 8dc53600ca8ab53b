#include "core/query.hpp"

#include <utility>

#include "core/search.hpp"
#include "core/spelling.hpp"

namespace orvello {

namespace {

struct Found {
    QueryResults results;
    bool anything = false;
};

Found find_spelling(const Dictionary& dictionary, const Morphology& morphology, const AnalyseWord& analyse,
                    std::string_view spelling) {
    Found found;
    QueryResults& r = found.results;
    r.searched = std::string(spelling);
    std::vector<WordAnalysis> analyses;
    if (analyse) analyse(spelling, analyses);
    const std::vector<std::string> bases = analyze(morphology, spelling);
    const bool is_headword = dictionary.headword_index.get(spelling).has_value();
    r.form_row = !is_headword && (!analyses.empty() || !bases.empty());
    if (r.form_row) r.matches.push_back(r.searched);
    auto prefixed = search_matches(dictionary, spelling, list_limit - r.matches.size());
    r.matches.insert(r.matches.end(), std::make_move_iterator(prefixed.begin()),
                     std::make_move_iterator(prefixed.end()));
    r.inflections = collect_inflections(morphology, spelling);
    r.form = build_form_entry(spelling, analyses, bases, is_headword);
    found.anything = !r.matches.empty() || !r.inflections.empty() || !analyses.empty() || !bases.empty();
    return found;
}

}  // namespace

QueryResults find_query(const Dictionary& dictionary, const Morphology& morphology, const AnalyseWord& analyse,
                        std::string_view query) {
    if (query.empty()) return QueryResults{};
    Found as_typed = find_spelling(dictionary, morphology, analyse, query);
    if (as_typed.anything) return std::move(as_typed.results);
    const auto other = other_case_spelling(query);
    if (!other) return std::move(as_typed.results);
    Found recased = find_spelling(dictionary, morphology, analyse, *other);
    if (!recased.anything) return std::move(as_typed.results);
    recased.results.other_case = true;
    return std::move(recased.results);
}

}  // namespace orvello
