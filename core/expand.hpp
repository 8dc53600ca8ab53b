#pragma once
// Entry expansion: the words of an entry's Finnish definitions that have
// entries of their own become links, and the first few content words among
// them are shown inline, two levels deep. The English parts of a meaning
// (format/meaningline.hpp) are never looked at.

#include <cstddef>
#include <functional>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/dictionary.hpp"
#include "core/formindex.hpp"
#include "format/glosses.hpp"

namespace orvello {

struct Candidate {
    std::optional<std::string> base;
    Entry entry;
};

struct Expansion {
    std::string phrase;
    std::optional<std::string> base;
    Entry entry;
    std::vector<std::vector<Expansion>> nested;  // one list per section at depth 1; empty at depth 2
    bool operator==(const Expansion&) const = default;
};

struct Link {
    std::string target;
    std::size_t start = 0;  // byte range [start, end) of the meaning text
    std::size_t end = 0;
    bool operator==(const Link&) const = default;
};

struct EntryContent {
    std::vector<std::vector<Expansion>> expansions;  // one list per meaning
    std::vector<std::vector<Link>> links;            // one list per meaning
};

using SeenSet = std::set<std::string, std::less<>>;

// A word of a text and its byte range; words are maximal runs without White_Space.
struct Word {
    std::string_view text;
    std::size_t start = 0;
    std::size_t end = 0;
};
std::vector<Word> split_words(std::string_view text);

// Which of a phrase's readings is the likeliest: `bases[i]` is the base word
// of reading i (the phrase itself for its own entry); returns that i.
using ChooseReading = std::function<std::size_t(std::string_view phrase, std::span<const std::string_view> bases)>;

// Without `choose` a phrase that is a headword is expanded as itself, any
// other as its first base word.
EntryContent build_entry_content(const Dictionary& dictionary, const FormIndex& form_index, std::string_view headword,
                                 const Entry& entry, const ChooseReading& choose = {});
// The same, for an entry whose first meanings name their Finnish words at
// known places (`placed[k]` for meaning k: a form entry's base words) instead
// of in running text; only those words are linked and expanded there.
EntryContent build_entry_content(const Dictionary& dictionary, const FormIndex& form_index, std::string_view headword,
                                 const Entry& entry, std::span<const std::vector<Word>> placed,
                                 const ChooseReading& choose = {});
// The links of words at known places, none of them expanded (the one-line
// mentions of a form entry).
std::vector<Link> links_at(const Dictionary& dictionary, const FormIndex& form_index, std::string_view headword,
                           std::span<const Word> words);
std::vector<Candidate> lookup_candidates(const Dictionary& dictionary, const FormIndex& form_index,
                                         std::string_view phrase);
// `text` is a meaning text; ranges of links are offsets into all of it.
std::vector<Expansion> expand_text(const Dictionary& dictionary, const FormIndex& form_index, std::string_view text,
                                   int depth, SeenSet& seen);

}  // namespace orvello
