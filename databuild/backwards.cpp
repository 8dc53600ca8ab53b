#include "databuild/backwards.hpp"

#include <algorithm>

namespace orvello {

namespace {

bool reads_as_form_of(const Analyser& analyser, std::string_view word, std::string_view base,
                      std::vector<WordAnalysis>& scratch) {
    analyse_word(analyser, word, scratch);
    return std::any_of(scratch.begin(), scratch.end(), [&](const WordAnalysis& a) { return a.base == base; });
}

}  // namespace

bool BackwardsReadings::drops(std::string_view form, std::string_view other) {
    // A name and a common word of one spelling (Alabama, alabama) are each
    // other's forms as far as the analyser knows: both stay.
    if (!analyser || form.empty() || other.empty() || form.substr(1) == other.substr(1)) return false;
    if (!reads_as_form_of(*analyser, other, form, scratch)) return false;
    if (reads_as_form_of(*analyser, form, other, scratch)) return false;
    ++dropped;
    if (sample.size() < 12) sample.push_back(std::string(form) + " \u219b " + std::string(other));
    return true;
}

}  // namespace orvello
