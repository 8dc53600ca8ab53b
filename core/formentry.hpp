#pragma once
// The entry of a word form: what the analyses say it is, as an ordinary
// Entry (one section per word class, one meaning per distinct reading), with
// the places of the base words and compound parts in each meaning.

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/analyser.hpp"
#include "core/dictionary.hpp"
#include "core/expand.hpp"
#include "core/morphology.hpp"
#include "core/reading.hpp"
#include "format/glosses.hpp"

namespace orvello {

struct FormEntry {
    Entry entry;
    std::vector<std::vector<TextPlace>> words;  // per meaning, numbered across sections
    bool operator==(const FormEntry&) const = default;
};

// `verbs[i]` is the verb a participle analysis i comes from, where known
// (empty otherwise; the list may be short). `index_bases` are the base words
// the form index gives for `form`; those that no reading names get a meaning
// of their own ("form of X"). When
// `form` is a headword itself, readings of it as its own base word are left
// out: its entry says what it is. An empty entry means there is nothing to say.
FormEntry build_form_entry(std::string_view form, std::span<const WordAnalysis> analyses,
                           std::span<const std::string> verbs, std::span<const std::string> index_bases,
                           bool is_headword);

// The shown entry of a word that is a form: the form sections first, then the
// headword's own entry (when it is one), with the content of both. Only the
// base words and parts are linked and expanded in the form sections.
struct ShownEntry {
    Entry entry;
    EntryContent content;
};
ShownEntry show_form(const Dictionary& dictionary, const Morphology& morphology, std::string_view form,
                     const FormEntry& form_entry, const Entry* own_entry);

}  // namespace orvello
