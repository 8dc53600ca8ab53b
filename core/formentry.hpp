#pragma once
// The entry of a word form: what the analyses say it is, as an ordinary
// Entry (one section per word class, one meaning per distinct reading), with
// the places of the base words and compound parts in each meaning.

#include <cstddef>
#include <limits>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/analyser.hpp"
#include "core/commonness.hpp"
#include "core/dictionary.hpp"
#include "core/expand.hpp"
#include "core/formindex.hpp"
#include "core/reading.hpp"
#include "format/glosses.hpp"

namespace orvello {

struct FormEntry {
    Entry entry;
    std::vector<std::vector<TextPlace>> words;  // per meaning, numbered across sections
    // Per meaning: the reading's share of the form's readings as the
    // commonness model weighs them, the headword's own readings included.
    std::vector<double> likelihood;
    // The sections from this one on are readings less likely than the
    // headword's own meanings: they are shown after them, one line each.
    std::size_t mentions_from = std::numeric_limits<std::size_t>::max();
    bool operator==(const FormEntry&) const = default;
};

// `verbs[i]` is the verb a participle analysis i comes from, where known
// (empty otherwise; the list may be short). `index_bases` are the base words
// the form index gives for `form`; those that no reading names get a meaning
// of their own ("form of X"). Readings of `form` as its own base word (not a
// compound) are left out: they say nothing, and a headword's entry says what
// it is. An empty entry means there is nothing to say.
FormEntry build_form_entry(std::string_view form, std::span<const WordAnalysis> analyses,
                           std::span<const std::string> verbs, std::span<const std::string> index_bases,
                           bool is_headword);
// The same with the readings in the model's order of likelihood (sections by
// their likeliest reading). When `form` is a headword, the readings likelier
// than its own meanings lead, with every other reading of their base words;
// the rest, and name readings of a word not written with a capital, become
// mentions (`mentions_from`).
FormEntry build_form_entry(const Commonness& model, std::string_view form, std::span<const WordAnalysis> analyses,
                           std::span<const std::string> verbs, std::span<const std::string> index_bases,
                           bool is_headword, const IsHeadword& headwords = {});

// The shown entry of a word that is a form: the leading form sections first,
// then the headword's own entry (when it is one), then the mentions, one line
// each ("also: instructive plural of kuu"), with the content of all. Only
// the base words and parts are linked in the form sections, and expanded in
// the leading ones.
struct ShownEntry {
    Entry entry;
    EntryContent content;
};
ShownEntry show_form(const Dictionary& dictionary, const FormIndex& form_index, std::string_view form,
                     const FormEntry& form_entry, const Entry* own_entry, const ChooseReading& choose = {});

}  // namespace orvello
