#pragma once
// What one query finds: the matches list (with the query itself first when
// it is a form but not a headword), the inflections list, and what the query
// is as a form. A query that no headword and no listed form begins with is
// tried with its first letter in the other case.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/analyser.hpp"
#include "core/commonness.hpp"
#include "core/dictionary.hpp"
#include "core/formentry.hpp"
#include "core/formindex.hpp"
#include "core/formsearch.hpp"

namespace orvello {

// Every analysis of a word, into `out` (cleared first).
using AnalyseWord = std::function<void(std::string_view word, std::vector<WordAnalysis>& out)>;

struct QueryResults {
    std::string searched;     // the spelling the lists are for; the query's, cleaned
    bool other_case = false;  // `searched` is the query with its first letter's case changed
    std::vector<std::string> matches;
    bool form_row = false;  // matches[0] is `searched` as a form, not a headword
    std::vector<InflectionItem> inflections;
    FormEntry form;  // what `searched` is as a form; no sections when nothing
};

// The query is looked up in NFC and without formatting characters
// (core/cleanword); when that finds nothing, without the punctuation and
// quotes around it ("kissa!"), then with its first letter in the other case.
QueryResults find_query(const Dictionary& dictionary, const FormIndex& form_index, const AnalyseWord& analyse,
                        std::string_view query);
// The same with the form's readings in the order of `model` (build_form_entry).
QueryResults find_query(const Dictionary& dictionary, const FormIndex& form_index, const Commonness& model,
                        const AnalyseWord& analyse, std::string_view query);

}  // namespace orvello
