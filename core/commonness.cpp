/*
 * Turns counts read from the model image into weights for a word's analyses, then into shares or
 * an order. Stored scores are divided by the image's scale to get occurrences, and small priors
 * are added so that unseen words and kinds still get a positive weight. An analysis's weight is a
 * base part times its kind's share of the word class; ordering looks at that weight only after
 * name, compound and headword criteria have tied.
 */
#include "core/commonness.hpp"

#include <algorithm>
#include <numeric>

#include "format/utf8.hpp"

namespace orvello {

namespace {

// Half an occurrence for a base word never seen: rarer than any seen once,
// but not impossible. A kind's prior is spread over about as many kinds as a
// word class has in practice.
constexpr double kBasePrior = 0.5;
// Together the two constants add 6.4 to a class total. In a class with no occurrences each kind
// therefore gets 0.1 / 6.4, which is 1/64.
constexpr double kKindPrior = 0.1;
constexpr double kKindsPerClass = 64;

}  // namespace

bool starts_with_capital(std::string_view word) {
    if (word.empty() || !is_valid_utf8(word)) return false;
    const char32_t c = decode_at(word, 0)->value;
    if (c >= 'A' && c <= 'Z') return true;
    // 0xD7 is the multiplication sign, which sits among the Latin-1 capitals.
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return true;
    return c >= 0x100 && c <= 0x17F && c % 2 == 0;
}

namespace {

bool is_compound(const WordAnalysis& a) { return a.parts.size() > 1; }

}  // namespace

Result<Commonness> load_commonness(Bytes commonness_bin) {
    auto image = open_commonness(commonness_bin);
    if (!image) return fail(image.error());
    return Commonness{*image};
}

// The slot order is the lookup key's layout, and kind_share reads the word class back from slot 0,
// so the order must stay as it is. The negative attribute's slot is held at 0.
ReadingKindKey kind_of(const WordAnalysis& a) {
    const auto b = [](auto v) { return static_cast<std::uint8_t>(v); };
    // Whether a form can follow the negation verb is no kind of its own:
    // "voi" is one present-tense reading of voida, whether after "en" or not.
    return {b(a.word_class), b(a.grammatical_case), b(a.number),     b(a.person),     b(a.voice), b(a.tense),
            b(a.mood),       b(a.participle),       b(a.comparison), b(a.possessive), 0,          a.clitics};
}

bool is_name_class(WordClass c) {
    return c == WordClass::FirstName || c == WordClass::Surname || c == WordClass::PlaceName ||
           c == WordClass::ProperName;
}

// With 9 occurrences of the base, 20 of the kind and 100 of the class this gives 9.5 * 20.1 /
// 106.4, about 1.79.
double reading_weight(double base_occurrences, double kind_occurrences, double class_occurrences) {
    return (base_occurrences + kBasePrior) * (kind_occurrences + kKindPrior) /
           (class_occurrences + kKindPrior * kKindsPerClass);
}

double base_weight(const Commonness& model, std::string_view base) {
    const double score = base_score(model.image, base).value_or(0);
    return score / model.image.scale + kBasePrior;
}

double kind_share(const Commonness& model, const ReadingKindKey& kind) {
    const double scale = model.image.scale;
    const double score = kind_score(model.image, kind).value_or(0) / scale;
    const double total = class_total(model.image, kind[0]) / scale;
    return (score + kKindPrior) / (total + kKindPrior * kKindsPerClass);
}

double kind_share(const Commonness& model, const WordAnalysis& analysis) {
    return kind_share(model, kind_of(analysis));
}

double analysis_weight(const Commonness& model, const WordAnalysis& analysis) {
    const double scale = model.image.scale;
    const auto evidence = base_evidence(model.image, analysis.base);
    const double median = class_median(model.image, static_cast<std::uint8_t>(analysis.word_class)) / scale;
    // Without evidence the base still gets its class's median plus the prior, so an unseen word
    // counts as a typical one of its class.
    double base = evidence.value_or(0) / scale + median + kBasePrior;
    // An unseen compound is as common as its rarest part, at most.
    if (!evidence && is_compound(analysis)) {
        // Negative means no part has been weighed yet; base_weight adds a positive prior, so the
        // first part replaces it.
        double rarest = -1;
        for (const std::string& part : analysis.parts) {
            const double w = base_weight(model, part);
            rarest = rarest < 0 ? w : std::min(rarest, w);
        }
        // This replaces the median-based value. Two parts weighing 20.5 and 3.5 give 3.5 / 8,
        // about 0.44, and each further part lowers the result.
        base = std::max(kBasePrior, rarest) / static_cast<double>(analysis.parts.size() * 4);
    }
    return base * kind_share(model, analysis);
}

std::vector<double> analysis_shares(const Commonness& model, std::span<const WordAnalysis> analyses) {
    std::vector<double> shares;
    shares.reserve(analyses.size());
    for (const WordAnalysis& a : analyses) shares.push_back(analysis_weight(model, a));
    const double sum = std::accumulate(shares.begin(), shares.end(), 0.0);
    // Weights 3 and 1 become 0.75 and 0.25; the test on the sum prevents a division by zero.
    for (double& s : shares) s = sum > 0 ? s / sum : 0;
    return shares;
}

// Several readings can share the headword as their base, in different classes or forms, so their
// weights add up. Compound readings are passed over even when their base matches.
double own_weight(const Commonness& model, std::string_view headword, std::span<const WordAnalysis> analyses) {
    double sum = 0;
    bool read_as_itself = false;
    for (const WordAnalysis& a : analyses)
        if (a.base == headword && a.parts.size() <= 1) {
            sum += analysis_weight(model, a);
            read_as_itself = true;
        }
    return read_as_itself ? sum : base_weight(model, headword);
}

std::vector<std::size_t> likelihood_order(const Commonness& model, std::span<const WordAnalysis> analyses,
                                          std::string_view surface, const IsHeadword& is_headword) {
    struct Key {
        bool name;
        std::size_t parts;
        std::size_t other_parts;  // parts that are not headwords
        double weight;
    };
    // A surface that is empty or not UTF-8 counts as uncapitalised, so its name readings go last
    // too.
    const bool lower_case = !starts_with_capital(surface);
    std::vector<Key> keys;
    keys.reserve(analyses.size());
    for (const WordAnalysis& a : analyses) {
        Key k{lower_case && is_name_class(a.word_class), is_compound(a) ? a.parts.size() : 1, 0,
              analysis_weight(model, a)};
        // An empty std::function throws when called, so it is tested first; without it other_parts
        // stays 0 and that criterion always ties.
        if (is_headword && is_compound(a))
            for (const std::string& part : a.parts) k.other_parts += is_headword(part) ? 0 : 1;
        keys.push_back(k);
    }
    std::vector<std::size_t> order(analyses.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    // Earlier criteria win outright: a simple reading of weight 0.01 precedes a two-part compound
    // of weight 5. The sort must be stable for equal keys to keep their incoming order.
    std::stable_sort(order.begin(), order.end(), [&](std::size_t x, std::size_t y) {
        const Key& a = keys[x];
        const Key& b = keys[y];
        if (a.name != b.name) return b.name;
        if (a.parts != b.parts) return a.parts < b.parts;
        if (a.other_parts != b.other_parts) return a.other_parts < b.other_parts;
        return a.weight > b.weight;
    });
    return order;
}

void order_analyses(const Commonness& model, std::vector<WordAnalysis>& analyses, std::string_view surface,
                    const IsHeadword& is_headword) {
    // The order is computed before anything is moved, since the keys read each analysis's base and
    // parts. It holds each index once, so no element is moved from twice.
    const std::vector<std::size_t> order = likelihood_order(model, analyses, surface, is_headword);
    std::vector<WordAnalysis> ordered;
    ordered.reserve(analyses.size());
    for (std::size_t i : order) ordered.push_back(std::move(analyses[i]));
    analyses = std::move(ordered);
}

}  // namespace orvello
