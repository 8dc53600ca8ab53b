#include "core/compoundparts.hpp"

#include <limits>

namespace orvello {

std::vector<std::string> fewest_headword_parts(std::span<const std::string> parts, const IsHeadword& is_headword) {
    const std::size_t n = parts.size();
    if (n < 2 || !is_headword) return {parts.begin(), parts.end()};
    // best[i]: the fewest parts for parts[i..n); next[i]: where its first run ends.
    constexpr std::size_t none = std::numeric_limits<std::size_t>::max();
    std::vector<std::size_t> best(n + 1, none), next(n + 1, n);
    best[n] = 0;
    for (std::size_t i = n; i-- > 0;) {
        std::string run;
        for (std::size_t j = i; j < n; ++j) {
            run += parts[j];
            const bool usable = j == i || is_headword(run);
            if (!usable || best[j + 1] == none) continue;
            // Longer first runs win ties: the head is the last part, so what
            // joins is the modifier (ruokatorvi + syöpä).
            if (best[j + 1] + 1 <= best[i]) {
                best[i] = best[j + 1] + 1;
                next[i] = j + 1;
            }
        }
    }
    std::vector<std::string> out;
    for (std::size_t i = 0; i < n; i = next[i]) {
        std::string run;
        for (std::size_t j = i; j < next[i]; ++j) run += parts[j];
        out.push_back(std::move(run));
    }
    return out;
}

void join_headword_parts(std::vector<WordAnalysis>& analyses, const IsHeadword& is_headword) {
    for (WordAnalysis& a : analyses) {
        if (a.parts.size() < 2) continue;
        a.parts = fewest_headword_parts(a.parts, is_headword);
        if (a.parts.size() < 2) a.parts.clear();
    }
}

}  // namespace orvello
