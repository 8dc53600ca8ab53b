#include "app/cli/gloss.hpp"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>

#include <fmt/format.h>

#include "core/textwords.hpp"
#include "core/analyser.hpp"
#include "core/analysis.hpp"
#include "core/dictionary.hpp"
#include "core/english.hpp"
#include "core/spelling.hpp"
#include "format/englishkey.hpp"
#include "format/utf8.hpp"

namespace orvello::cli {

namespace {

constexpr std::size_t chunk_bytes = 1 << 16;
constexpr int invalid_reports = 10;  // stretches of invalid UTF-8 reported one by one; the rest counted

// The words seen so far, as 64-bit hashes in an open-addressing table: eight
// bytes a word, so that a text's whole vocabulary fits in little memory. Two
// words sharing a hash (odds of about 1 in 10^7 for a million words) would
// list the later one as seen.
class SeenWords {
public:
    // True when the word was not seen before.
    bool insert(std::string_view word) {
        std::uint64_t h = std::hash<std::string_view>{}(word);
        if (h == 0) h = 1;  // 0 marks an empty slot
        if ((count_ + 1) * 4 > slots_.size() * 3) grow();
        for (std::size_t i = h & (slots_.size() - 1);; i = (i + 1) & (slots_.size() - 1)) {
            if (slots_[i] == h) return false;
            if (slots_[i] == 0) {
                slots_[i] = h;
                ++count_;
                return true;
            }
        }
    }

private:
    void grow() {
        std::vector<std::uint64_t> old = std::move(slots_);
        slots_.assign(old.empty() ? 1024 : old.size() * 2, 0);
        for (std::uint64_t h : old) {
            if (h == 0) continue;
            std::size_t i = h & (slots_.size() - 1);
            while (slots_[i] != 0) i = (i + 1) & (slots_.size() - 1);
            slots_[i] = h;
        }
    }
    std::vector<std::uint64_t> slots_;
    std::size_t count_ = 0;
};

// The words not found, kept in a temporary file so that a text of unknown
// words holds no more memory than one of known ones.
class Unknown {
public:
    Unknown() : file_(std::tmpfile(), &std::fclose) {}
    void add(std::string_view word) {
        ++count_;
        if (file_) {
            put(file_.get(), word);
            put(file_.get(), "\n");
        } else {
            memory_ += word;
            memory_ += '\n';
        }
    }
    std::size_t count() const { return count_; }
    // Each word, in the order added.
    void for_each(const std::function<void(std::string_view)>& fn) {
        if (!file_) {
            for_each_line(memory_, fn);
            return;
        }
        std::rewind(file_.get());
        std::string chunk(chunk_bytes, '\0'), rest;
        for (;;) {
            const std::size_t n = std::fread(chunk.data(), 1, chunk.size(), file_.get());
            if (n == 0) break;
            rest.append(chunk.data(), n);
            const std::size_t cut = rest.rfind('\n');
            if (cut == std::string::npos) continue;
            for_each_line(std::string_view(rest).substr(0, cut + 1), fn);
            rest.erase(0, cut + 1);
        }
    }

private:
    static void for_each_line(std::string_view text, const std::function<void(std::string_view)>& fn) {
        while (!text.empty()) {
            const std::size_t end = text.find('\n');
            fn(text.substr(0, end));
            text.remove_prefix(end + 1);
        }
    }
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file_;
    std::string memory_;
    std::size_t count_ = 0;
};

// The headword with its first meaning, unless it is listed already or has no entry.
void add_base(const AppState& state, std::string_view base, std::vector<GlossBase>& out) {
    for (const GlossBase& b : out)
        if (b.base == base) return;
    const std::optional<Entry> entry = lookup_entry(state.dictionary, base);
    if (!entry) return;
    std::string meaning;
    for (const PosSection& s : entry->sections) {
        if (s.meanings.empty()) continue;
        meaning = s.meanings.front();
        break;
    }
    out.push_back({std::string(base), std::move(meaning)});
}

// The word itself, the base words the form index names, then those of the
// analyser's readings (clitics, derivations, compounds); for a compound whose
// whole has no entry, its parts.
void add_bases(const AppState& state, std::string_view word, std::vector<GlossBase>& out) {
    add_base(state, word, out);
    for (const std::string& base : analyze(state.morphology, word)) add_base(state, base, out);
    thread_local std::vector<WordAnalysis> analyses;
    analyse_word(state.analyser, word, analyses);
    for (const WordAnalysis& a : analyses) add_base(state, a.base, out);
    for (const WordAnalysis& a : analyses) {
        if (!a.parts.empty() && !lookup_entry(state.dictionary, a.base))
            for (const std::string& part : a.parts) add_base(state, part, out);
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
            put(console_.err, fmt::format("orvello: {} more stretches of invalid UTF-8 skipped\n",
                                          count_ - invalid_reports));
    }

private:
    const Console& console_;
    std::optional<std::pair<std::uint64_t, std::uint64_t>> stretch_;  // [from, to)
    int count_ = 0;
};

}  // namespace

std::vector<GlossBase> gloss_bases(const AppState& state, std::string_view word) {
    std::vector<GlossBase> bases;
    add_bases(state, word, bases);
    if (bases.empty())
        if (const std::optional<std::string> other = other_case_spelling(word)) add_bases(state, *other, bases);
    return bases;
}

std::vector<GlossBase> gloss_translations(const AppState& state, std::string_view word) {
    std::vector<GlossBase> out;
    for (const Translation& t :
         translations_of(state.english, state.dictionary, state.morphology, english_query(word))) {
        if (out.size() == english_gloss_limit) break;
        add_base(state, t.headword, out);
    }
    return out;
}

int print_glossary(const AppState& state, std::FILE* input, std::string_view input_name, bool json,
                   const Console& console) {
    const bool english = state.direction == Direction::EnglishToFinnish;
    SeenWords seen;
    Unknown unknown;
    InvalidReports invalid(console);
    std::string line;
    TextWords words(
        [&](std::string_view word) {
            // English words are found whatever their case, so "The" and "the" are one word.
            if (!(english ? seen.insert(fold_case(word)) : seen.insert(word))) return;
            const std::vector<GlossBase> bases = english ? gloss_translations(state, word) : gloss_bases(state, word);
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
        },
        [&](std::uint64_t offset, std::size_t length) { invalid.add(offset, length); });

    std::string chunk(chunk_bytes, '\0');
    for (;;) {
        const std::size_t n = std::fread(chunk.data(), 1, chunk.size(), input);
        const bool end = n < chunk.size();
        if (end && std::ferror(input)) {
            invalid.finish();
            std::fflush(console.out);
            put(console.err, fmt::format("orvello: cannot read {}: {}\n", input_name, std::strerror(errno)));
            return 1;
        }
        words.feed(std::string_view(chunk).substr(0, n), end);
        if (end) break;
    }
    invalid.finish();

    if (unknown.count() > 0 && !json) put(console.out, fmt::format("\n# not found: {}\n", unknown.count()));
    unknown.for_each([&](std::string_view word) {
        put(console.out, json ? gloss_json(word, {}) : fmt::format("{}\n", word));
    });
    return 0;
}

}  // namespace orvello::cli
