#include "app/cli/gloss.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>

#include "app/cli/glossbatch.hpp"
#include "app/cli/shown.hpp"
#include "app/cli/wordset.hpp"
#include "core/analyser.hpp"
#include "core/dictionary.hpp"
#include "core/english.hpp"
#include "core/formentry.hpp"
#include "core/formsearch.hpp"
#include "core/query.hpp"
#include "core/search.hpp"
#include "core/spelling.hpp"
#include "core/textwords.hpp"
#include "core/wordparts.hpp"
#include "format/englishkey.hpp"
#include "format/utf8.hpp"

namespace orvello::cli {

namespace {

constexpr std::size_t chunk_bytes = 1 << 16;
constexpr int invalid_reports = 10;  // stretches of invalid UTF-8 reported one by one; the rest counted

// The words not found, in the order met, printed once the text is read.
class Unknown {
public:
    void add(std::string_view word) {
        words_ += word;
        words_ += '\n';
        ++count_;
    }
    std::size_t count() const { return count_; }
    std::size_t bytes() const { return words_.size(); }
    template <class Fn>
    void for_each(Fn&& fn) const {
        std::string_view text = words_;
        while (!text.empty()) {
            const std::size_t end = text.find('\n');
            fn(text.substr(0, end));
            text.remove_prefix(end + 1);
        }
    }

private:
    std::string words_;
    std::size_t count_ = 0;
};

// The headword with its first meaning, unless it is listed already or has no entry.
void add_base(const DataSets& data, std::string_view base, std::vector<GlossBase>& out) {
    for (const GlossBase& b : out)
        if (b.base == base) return;
    const std::optional<Entry> entry = lookup_entry(data.dictionary, base);
    if (!entry) return;
    std::string meaning;
    for (const PosSection& s : entry->sections) {
        if (s.meanings.empty()) continue;
        meaning = s.meanings.front();
        break;
    }
    out.push_back({std::string(base), std::move(meaning)});
}

// The bases in the order the word's entry gives them: the readings that lead
// it, the word itself, its less likely readings; the rest (compound parts)
// after them as they came.
void order_as_entry(const DataSets& data, std::string_view word, const std::vector<WordAnalysis>& analyses,
                    const std::vector<std::string>& index_bases, std::vector<GlossBase>& bases) {
    if (bases.size() < 2) return;
    const bool is_headword = data.dictionary.headword_index.get(word).has_value();
    const FormEntry form = build_form_entry(data.commonness, word, analyses, {}, index_bases, is_headword);
    std::vector<std::string_view> order;
    std::size_t k = 0;
    for (std::size_t i = 0; i < form.entry.sections.size(); ++i) {
        if (i == form.mentions_from) order.push_back(word);
        for (const Meaning& m : form.entry.sections[i].meanings) {
            if (k < form.words.size() && !form.words[k].empty()) {
                const TextPlace& p = form.words[k].front();
                if (p.start <= p.end && p.end <= m.size())
                    order.push_back(std::string_view(m).substr(p.start, p.end - p.start));
            }
            ++k;
        }
    }
    if (std::find(order.begin(), order.end(), word) == order.end()) order.push_back(word);
    const auto rank = [&](const GlossBase& b) {
        return static_cast<std::size_t>(std::find(order.begin(), order.end(), b.base) - order.begin());
    };
    std::stable_sort(bases.begin(), bases.end(),
                     [&](const GlossBase& a, const GlossBase& b) { return rank(a) < rank(b); });
}

// The word itself, the base words the form index names, then those of the
// analyser's readings (clitics, derivations, compounds); for a compound whose
// whole has no entry, its parts.
void add_bases(const DataSets& data, std::string_view word, std::vector<GlossBase>& out) {
    add_base(data, word, out);
    const std::vector<std::string> index_bases = indexed_bases(data.form_index, word);
    for (const std::string& base : index_bases) add_base(data, base, out);
    thread_local std::vector<WordAnalysis> analyses;
    analyse_word(data.analyser, word, analyses);
    fit_to_dictionary(data.dictionary, analyses);
    for (const WordAnalysis& a : analyses) add_base(data, a.base, out);
    // A derived word or compound the dictionary lacks: its root, or its
    // parts, the head first, as its entry shows them.
    for (const WordAnalysis& a : analyses) {
        if (lookup_entry(data.dictionary, a.base)) continue;
        if (!a.root.empty()) add_base(data, a.root, out);
        for (auto part = a.parts.rbegin(); part != a.parts.rend(); ++part) add_base(data, *part, out);
    }
    order_as_entry(data, word, analyses, index_bases, out);
}

// A word no base word with an entry was found for, read as its entry reads
// it (a form of a word the dictionary lacks, the last part of a hyphenated
// word, a name's case ending), so that the glossary finds what a lookup
// finds; the reading is the meaning.
void add_readings(const DataSets& data, std::string_view word, std::vector<GlossBase>& out) {
    const QueryResults found = find_query(data.dictionary, data.form_index, data.commonness, analyse_with(data), word);
    if (!found.form_row) return;
    const FormEntry& form = found.form;
    std::size_t k = 0;
    for (const PosSection& section : form.entry.sections) {
        for (const Meaning& meaning : section.meanings) {
            std::string base(word);
            if (k < form.words.size() && !form.words[k].empty()) {
                const TextPlace& place = form.words[k].front();
                base = meaning.substr(place.start, place.end - place.start);
            }
            out.push_back({std::move(base), meaning});
            ++k;
        }
    }
}

class InvalidReports {
public:
    explicit InvalidReports(const Console& console) : console_(console) {}
    void add(std::uint64_t offset, std::size_t length) {
        if (stretch_ && stretch_->second == offset) {  // one report for adjacent bad sequences
            stretch_->second += length;
            return;
        }
        flush();
        stretch_.emplace(offset, offset + length);
    }
    void flush() {
        if (!stretch_) return;
        const auto [from, to] = *stretch_;
        stretch_.reset();
        if (++count_ > invalid_reports) return;
        std::fflush(console_.out);
        put(console_.err, to - from == 1
                              ? fmt::format("orvello: invalid UTF-8 at byte {}, skipped\n", from)
                              : fmt::format("orvello: invalid UTF-8 at bytes {} to {}, skipped\n", from, to - 1));
    }
    void finish() {
        flush();
        if (count_ > invalid_reports)
            put(console_.err,
                fmt::format("orvello: {} more stretches of invalid UTF-8 skipped\n", count_ - invalid_reports));
    }

private:
    const Console& console_;
    std::optional<std::pair<std::uint64_t, std::uint64_t>> stretch_;  // [from, to)
    int count_ = 0;
};

}  // namespace

std::vector<GlossBase> gloss_bases(const DataSets& data, std::string_view word) {
    std::vector<GlossBase> bases;
    add_bases(data, word, bases);
    // As a lookup does, the other case only for a word that no headword and
    // no form begins with as written: "set" is not Set.
    if (bases.empty() && search_matches(data.dictionary, word, 1).empty() &&
        collect_inflections(data.form_index, word).empty())
        if (const std::optional<std::string> other = other_case_spelling(word)) add_bases(data, *other, bases);
    if (bases.empty()) add_readings(data, word, bases);
    return bases;
}

std::vector<GlossBase> gloss_translations(const DataSets& data, std::string_view word) {
    std::vector<GlossBase> out;
    // "files" is glossed as "file"; a word that is no key and no form of
    // one has no translations, whatever begins with it.
    const EnglishMatches rows = english_rows(data.english, word, 1);
    const std::string key = rows.found_as.empty() ? english_query(word) : rows.found_as;
    for (const Translation& t :
         translations_of(data.english, data.dictionary, data.form_index, key, weight_with(data), rows.found_by)) {
        if (out.size() == english_gloss_limit) break;
        add_base(data, t.headword, out);
    }
    return out;
}

int print_glossary(const DataSets& data, Direction direction, std::FILE* input, std::string_view input_name, bool json,
                   const Console& console) {
    const bool english = direction == Direction::EnglishToFinnish;
    WordSet seen(glossary_budget_bytes);
    Unknown unknown;
    InvalidReports invalid(console);
    bool full = false;
    std::string line;
    GlossBatches batches(data, english ? gloss_translations : gloss_bases);
    batches.done = [&](const std::string& word, const std::vector<GlossBase>& bases) {
        if (bases.empty()) {
            unknown.add(word);
            return;
        }
        if (json) {
            put(console.out, gloss_json(word, bases));
            return;
        }
        for (const GlossBase& b : bases) {
            line.assign(word);
            line += '\t';
            line += b.base;
            line += '\t';
            line += b.meaning;
            line += '\n';
            put(console.out, line);
        }
    };
    // True when the word is new; a text with more distinct words than the
    // budget holds stops the glossary rather than repeat or drop words.
    const auto first_time = [&](std::string_view key, std::string_view word) {
        if (full) return false;
        // The queued words may yet join the unknown ones: near the budget they
        // are glossed first, so that it ends where one word at a time would.
        if (seen.bytes_used() + unknown.bytes() + batches.pending_bytes() + word.size() > glossary_budget_bytes)
            batches.flush();
        if (seen.bytes_used() + unknown.bytes() + word.size() > glossary_budget_bytes)
            full = true;
        else if (const WordSet::Added added = seen.add(key); added != WordSet::Added::Full)
            return added == WordSet::Added::New;
        full = true;
        return false;
    };
    TextWords words(
        [&](std::string_view word) {
            // English words are found whatever their case, so "The" and "the" are one word.
            const std::string folded = english ? fold_case(word) : std::string();
            if (!first_time(english ? std::string_view(folded) : word, word)) return;
            batches.add(std::string(word));
        },
        // The words before a report are printed before it, as if glossed one by one.
        [&](std::uint64_t offset, std::size_t length) {
            batches.flush();
            invalid.add(offset, length);
        },
        // Too long to be a word, but not dropped without a word: its start, marked as cut.
        [&](std::string_view start) {
            batches.flush();  // it joins the unknown words in its place
            const std::string shown = std::string(start) + "…";
            if (first_time(shown, shown)) unknown.add(shown);
        });

    std::string chunk(chunk_bytes, '\0');
    for (;;) {
        const std::size_t n = std::fread(chunk.data(), 1, chunk.size(), input);
        const bool end = n < chunk.size();
        if (end && std::ferror(input)) {
            batches.flush();
            invalid.finish();
            std::fflush(console.out);
            put(console.err, fmt::format("orvello: cannot read {}: {}\n", shown(input_name), std::strerror(errno)));
            return 1;
        }
        words.feed(std::string_view(chunk).substr(0, n), end);
        // Output that cannot be written ends the work at once; the caller says why.
        if (end || full || std::ferror(console.out)) break;
    }
    batches.flush();
    invalid.finish();
    if (std::ferror(console.out)) return 1;

    if (unknown.count() > 0 && !json) put(console.out, fmt::format("\n# not found: {}\n", unknown.count()));
    unknown.for_each(
        [&](std::string_view word) { put(console.out, json ? gloss_json(word, {}) : fmt::format("{}\n", word)); });
    if (full) {
        std::fflush(console.out);
        put(console.err, fmt::format("orvello: {} has more distinct words than the glossary holds ({} MiB); "
                                     "it ends after {} of them\n",
                                     shown(input_name), glossary_budget_bytes >> 20, seen.size()));
        return 1;
    }
    return 0;
}

}  // namespace orvello::cli
