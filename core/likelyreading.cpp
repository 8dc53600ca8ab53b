#include "core/likelyreading.hpp"

#include <vector>

namespace orvello {

ChooseReading likeliest_reading(const Analyser& analyser, const Commonness& model) {
    return [&analyser, &model](std::string_view phrase, std::span<const std::string_view> bases) -> std::size_t {
        std::vector<WordAnalysis> analyses;
        analyse_word(analyser, phrase, analyses);
        if (analyses.empty()) return 0;
        const std::vector<double> shares = analysis_shares(model, analyses);
        // A base word's share is that of all its readings of the phrase;
        // ties keep the earlier candidate, the phrase's own entry first.
        std::size_t best = 0;
        double best_share = -1;
        for (std::size_t i = 0; i < bases.size(); ++i) {
            double share = 0;
            for (std::size_t j = 0; j < analyses.size(); ++j)
                if (analyses[j].base == bases[i]) share += shares[j];
            if (share > best_share) {
                best = i;
                best_share = share;
            }
        }
        return best;
    };
}

}  // namespace orvello
