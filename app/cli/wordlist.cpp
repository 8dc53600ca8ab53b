/*
 * Writes collected words as a glossary and reads such a glossary back into its words. Both
 * functions depend on the same layout: lines with two tabs first, then the "# not found: " line
 * and bare words. A change to one has to be made in the other.
 */
#include "app/cli/wordlist.hpp"

#include <fmt/format.h>

#include <unordered_set>

#include "app/cli/gloss.hpp"
#include "format/utf8.hpp"

namespace orvello::cli {

std::string word_list_text(const DataSets& data, Direction direction, std::span<const std::string> words) {
    const bool english = direction == Direction::EnglishToFinnish;
    std::string out;
    std::vector<std::string_view> unknown;
    for (const std::string& word : words) {
        // A word may have several bases and then gets one line for each; a word with none is held
        // back for the end.
        const std::vector<GlossBase> bases = english ? gloss_translations(data, word) : gloss_bases(data, word);
        if (bases.empty()) unknown.push_back(word);
        for (const GlossBase& b : bases) out += fmt::format("{}\t{}\t{}\n", word, b.base, b.meaning);
    }
    // The leading line feed leaves a blank line before the heading, which read_word_list skips.
    if (!unknown.empty()) out += fmt::format("\n# not found: {}\n", unknown.size());
    for (std::string_view word : unknown) out += fmt::format("{}\n", word);
    return out;
}

Result<std::vector<std::string>> read_word_list(std::string_view text) {
    if (!is_valid_utf8(text)) return fail("it is not a word list (not UTF-8 text)");
    std::vector<std::string> words;
    std::unordered_set<std::string> seen;
    bool not_found = false;
    std::size_t number = 0;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        const std::string_view line = text.substr(0, end);
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        // Counted before blank lines are skipped, so the number in an error matches the line in
        // the file.
        ++number;
        if (line.empty()) continue;
        if (line.starts_with("# not found: ")) {
            not_found = true;
            continue;
        }
        const std::size_t tab = line.find('\t');
        // Listed words have two tabs; after "# not found" a word stands alone.
        const bool listed = tab != std::string_view::npos && line.find('\t', tab + 1) != std::string_view::npos;
        // The heading switches the rule: before it a line needs two tabs, after it a single tab is
        // already an error.
        if (not_found ? tab != std::string_view::npos : !listed)
            return fail(fmt::format("it is not a word list (line {})", number));
        const std::string word(line.substr(0, tab));
        // A word with two bases stands on two lines but is kept once, at its first place.
        if (seen.insert(word).second) words.push_back(word);
    }
    return words;
}

}  // namespace orvello::cli
