#include "core/wordparts.hpp"

#include <optional>

namespace orvello {

namespace {

constexpr std::size_t max_grouped_parts = 8;

bool is_headword(const Dictionary& dictionary, std::string_view word) {
    return !word.empty() && dictionary.headword_index.get(word).has_value();
}

// Where in `text`, from `from` on, a part begins: at its base form, or, for a
// part whose stem changes in a compound (ihminen in ihmisoikeus), at the
// longest beginning of it of at least three letters.
std::size_t find_part(std::string_view text, std::size_t from, std::string_view part) {
    for (std::size_t length = part.size(); length >= std::min<std::size_t>(3, part.size()) && length > 0; --length) {
        const std::size_t at = text.find(part.substr(0, length), from);
        if (at != std::string_view::npos) return at;
    }
    return std::string_view::npos;
}

// Each part as it is written in the whole compound's base form
// ("kirjaston" of kirjastonhoitaja, "linja-" of linja-auto); the head is its
// base form. Empty when the parts cannot be found in order.
std::vector<std::string> written_parts(std::string_view base, std::span<const std::string> parts) {
    const std::string& head = parts.back();
    if (!base.ends_with(head) || base.size() == head.size()) return {};
    const std::string_view prefix = base.substr(0, base.size() - head.size());
    std::vector<std::string> out;
    std::size_t at = 0;
    for (std::size_t k = 0; k + 1 < parts.size(); ++k) {
        const std::size_t next = k + 2 == parts.size() ? prefix.size() : find_part(prefix, at + 1, parts[k + 1]);
        if (next == std::string_view::npos || next <= at) return {};
        out.emplace_back(prefix.substr(at, next - at));
        at = next;
    }
    out.push_back(head);
    return out;
}

// The headword that parts [i, j] make together, if any.
std::optional<std::string> joined_headword(const Dictionary& dictionary, std::span<const std::string> parts,
                                           std::span<const std::string> written, std::size_t i, std::size_t j) {
    std::string spelled;
    for (std::size_t k = i; k <= j; ++k) spelled += parts[k];
    if (is_headword(dictionary, spelled)) return spelled;
    if (written.empty()) return std::nullopt;
    spelled.clear();
    for (std::size_t k = i; k < j; ++k) spelled += written[k];
    const std::size_t stem = spelled.size();
    spelled += parts[j];
    if (is_headword(dictionary, spelled)) return spelled;
    spelled.resize(stem);
    spelled += written[j];
    if (is_headword(dictionary, spelled)) return spelled;
    return std::nullopt;
}

}  // namespace

std::vector<std::string> group_parts(const Dictionary& dictionary, std::string_view base,
                                     std::span<const std::string> parts) {
    const std::size_t n = parts.size();
    if (n < 2 || n > max_grouped_parts) return {parts.begin(), parts.end()};
    const std::vector<std::string> written = written_parts(base, parts);
    // Every way of cutting the parts into runs: bit k set cuts after part k.
    std::optional<std::vector<std::string>> best;
    std::vector<std::size_t> best_runs;
    for (std::uint32_t cuts = 0; cuts < (1u << (n - 1)); ++cuts) {
        std::vector<std::string> grouped;
        std::vector<std::size_t> runs;
        std::size_t start = 0;
        bool usable = true;
        for (std::size_t k = 0; k < n && usable; ++k) {
            if (k + 1 < n && !(cuts & (1u << k))) continue;
            if (k == start) {
                grouped.push_back(parts[k]);
            } else if (auto word = joined_headword(dictionary, parts, written, start, k)) {
                grouped.push_back(std::move(*word));
            } else {
                usable = false;
            }
            runs.push_back(k + 1 - start);
            start = k + 1;
        }
        if (!usable) continue;
        if (!best || grouped.size() < best->size() || (grouped.size() == best->size() && runs > best_runs)) {
            best = std::move(grouped);
            best_runs = std::move(runs);
        }
    }
    return best ? std::move(*best) : std::vector<std::string>(parts.begin(), parts.end());
}

void fit_to_dictionary(const Dictionary& dictionary, std::span<WordAnalysis> analyses) {
    for (WordAnalysis& a : analyses) {
        // "PDF-tiedosto" is read as one word; the dictionary knows its parts.
        const std::size_t dash = a.base.rfind('-');
        if (a.parts.empty() && dash != std::string::npos && dash > 0 && dash + 1 < a.base.size() &&
            !is_headword(dictionary, a.base))
            a.parts = {a.base.substr(0, dash), a.base.substr(dash + 1)};
        if (a.parts.size() >= 2) {
            a.parts = group_parts(dictionary, a.base, a.parts);
            if (a.parts.size() < 2) a.parts.clear();
        }
        // A root is worth naming only for a derived word the dictionary lacks.
        if (!a.root.empty() && (is_headword(dictionary, a.base) || !is_headword(dictionary, a.root))) a.root.clear();
    }
    // The transducer reads some derived words both as derived and as words of
    // their own (suodatus); the root is named for all their readings alike.
    for (WordAnalysis& a : analyses) {
        if (!a.root.empty() || is_headword(dictionary, a.base)) continue;
        for (const WordAnalysis& b : analyses)
            if (!b.root.empty() && b.base == a.base && b.participle == Participle::None) a.root = b.root;
    }
}

}  // namespace orvello
