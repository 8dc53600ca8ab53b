#include "databuild/commonness.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <thread>
#include <unordered_map>

#include "core/commonness.hpp"
#include "core/reading.hpp"
#include "format/meaningline.hpp"
#include "format/runningtext.hpp"
#include "format/utf8.hpp"
#include "format/write/commonnesswriter.hpp"

namespace orvello {

namespace {

// One word's distinct readings, as indices into the base and kind tables.
struct TypeReadings {
    std::uint64_t count = 0;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> readings;  // (base, kind)
};

struct Tables {
    std::vector<std::string> bases;
    std::vector<ReadingKindKey> kinds;
    std::vector<TypeReadings> types;
    std::vector<std::vector<std::uint32_t>> class_bases;  // the base words read in each word class
};

std::vector<std::vector<WordAnalysis>> analyse_all(const Analyser& analyser, const std::vector<std::string>& words,
                                                   unsigned threads) {
    std::vector<std::vector<WordAnalysis>> out(words.size());
    threads = std::max(1u, std::min<unsigned>(threads, 16));
    std::vector<std::thread> pool;
    for (unsigned t = 0; t < threads; ++t)
        pool.emplace_back([&, t] {
            for (std::size_t i = t; i < words.size(); i += threads) analyse_word(analyser, words[i], out[i]);
        });
    for (std::thread& th : pool) th.join();
    return out;
}

Tables tabulate(const WordCounts& words, const std::vector<std::vector<WordAnalysis>>& analyses) {
    Tables t;
    std::unordered_map<std::string, std::uint32_t> base_ids;
    std::map<ReadingKindKey, std::uint32_t> kind_ids;
    std::size_t i = 0;
    for (const auto& [word, count] : words) {
        TypeReadings type{count, {}};
        const bool capital = starts_with_capital(word);
        for (const WordAnalysis& a : analyses[i]) {
            if (a.base.empty() || (!capital && is_name_class(a.word_class))) continue;
            auto [b, new_base] = base_ids.try_emplace(a.base, static_cast<std::uint32_t>(t.bases.size()));
            if (new_base) t.bases.push_back(a.base);
            const ReadingKindKey key = kind_of(a);
            auto [k, new_kind] = kind_ids.try_emplace(key, static_cast<std::uint32_t>(t.kinds.size()));
            if (new_kind) t.kinds.push_back(key);
            const std::pair reading{b->second, k->second};
            if (std::find(type.readings.begin(), type.readings.end(), reading) == type.readings.end())
                type.readings.push_back(reading);
        }
        ++i;
        if (!type.readings.empty()) t.types.push_back(std::move(type));
    }
    std::set<std::pair<std::uint32_t, std::uint8_t>> base_classes;
    for (const TypeReadings& type : t.types)
        for (const auto& [b, k] : type.readings) base_classes.emplace(b, t.kinds[k][0]);
    t.class_bases.assign(kCommonnessClasses, {});
    for (const auto& [b, c] : base_classes) t.class_bases[c].push_back(b);
    return t;
}

// A class is used mostly in one form when one kind has this share of it.
constexpr double kOneFormShare = 0.6;

// Occurrences of each base word, kind and word class, as far as estimated.
struct Estimate {
    std::vector<double> base, kind, class_total;
};

Estimate from_unambiguous(const Tables& t) {
    Estimate e{std::vector<double>(t.bases.size()), std::vector<double>(t.kinds.size()),
               std::vector<double>(kCommonnessClasses)};
    for (const TypeReadings& type : t.types) {
        if (type.readings.size() != 1) continue;
        const auto [b, k] = type.readings.front();
        e.base[b] += static_cast<double>(type.count);
        e.kind[k] += static_cast<double>(type.count);
        e.class_total[t.kinds[k][0]] += static_cast<double>(type.count);
    }
    return e;
}

// What a base word of a class is worth when nothing but the word form in
// question speaks for it. Most words of a class that inflects are rare, so
// it is the median word's occurrences; a class whose words are mostly used
// in one form (adverbs, conjunctions, adpositions) has few words, each of
// them the whole of its one form: there it is the mean.
std::vector<double> class_priors(const Tables& t, const Estimate& e) {
    std::vector<double> priors(kCommonnessClasses, 0), top_kind(kCommonnessClasses, 0), counts;
    for (std::size_t k = 0; k < t.kinds.size(); ++k)
        top_kind[t.kinds[k][0]] = std::max(top_kind[t.kinds[k][0]], e.kind[k]);
    for (std::size_t c = 0; c < kCommonnessClasses; ++c) {
        if (t.class_bases[c].empty() || e.class_total[c] <= 0) continue;
        if (top_kind[c] >= kOneFormShare * e.class_total[c]) {
            priors[c] = e.class_total[c] / static_cast<double>(t.class_bases[c].size());
            continue;
        }
        counts.clear();
        for (std::uint32_t b : t.class_bases[c]) counts.push_back(e.base[b]);
        const auto middle = counts.begin() + static_cast<std::ptrdiff_t>(counts.size() / 2);
        std::nth_element(counts.begin(), middle, counts.end());
        priors[c] = *middle;
    }
    return priors;
}

// One round: every word's occurrences shared among its readings by the
// current estimate, left out of it: a base word seen only in this one
// ambiguous word would otherwise draw all of it to itself ("voi" the
// interjection, whose only form it is, over voida). What is left out is
// replaced by the median occurrences of a base word of the reading's class,
// so a word whose one form this is (an adposition, an adverb) is weighed as a
// typical word of its class: "ilman" as an adposition, not the genitive of
// ilma, "voi" as voida, interjections being few. Returns the largest change
// of any reading's share.
double reestimate(const Tables& t, Estimate& e, std::vector<std::vector<double>>& shares) {
    Estimate next{std::vector<double>(t.bases.size()), std::vector<double>(t.kinds.size()),
                  std::vector<double>(kCommonnessClasses)};
    double change = 0;
    std::vector<double> w;
    const std::vector<double> class_prior = class_priors(t, e);
    for (std::size_t i = 0; i < t.types.size(); ++i) {
        const TypeReadings& type = t.types[i];
        const double count = static_cast<double>(type.count);
        std::vector<double>& old = shares[i];
        old.resize(type.readings.size(), 0);
        w.assign(type.readings.size(), 0);
        double sum = 0;
        for (std::size_t r = 0; r < w.size(); ++r) {
            const auto [b, k] = type.readings[r];
            const std::uint8_t c = t.kinds[k][0];
            double own_base = 0, own_kind = 0, own_class = 0;
            for (std::size_t q = 0; q < w.size(); ++q) {
                const double n = old[q] * count;
                if (type.readings[q].first == b) own_base += n;
                if (type.readings[q].second == k) own_kind += n;
                if (t.kinds[type.readings[q].second][0] == c) own_class += n;
            }
            w[r] = reading_weight(std::max(0.0, e.base[b] - own_base) + class_prior[c],
                                  std::max(0.0, e.kind[k] - own_kind), std::max(0.0, e.class_total[c] - own_class));
            sum += w[r];
        }
        for (std::size_t r = 0; r < w.size(); ++r) {
            const double share = w[r] / sum;
            change = std::max(change, std::abs(share - old[r]));
            old[r] = share;
            const double n = share * count;
            const auto [b, k] = type.readings[r];
            next.base[b] += n;
            next.kind[k] += n;
            next.class_total[t.kinds[k][0]] += n;
        }
    }
    e = std::move(next);
    return change;
}

std::uint32_t scaled(double occurrences) {
    return static_cast<std::uint32_t>(std::llround(occurrences * kCommonnessScale));
}

}  // namespace

void count_words(std::string_view text, WordCounts& counts, std::uint64_t weight) {
    cut_words(text, [&](std::string_view word) {
        auto it = counts.find(word);
        if (it == counts.end()) it = counts.emplace(std::string(word), 0).first;
        it->second += weight;
    });
}

void count_catalogue_words(std::string_view mo, WordCounts& counts) {
    for (std::string_view message : catalogue_messages(mo)) count_words(message, counts, kCatalogueWeight);
}

WordCounts source_word_counts(const GlossBuild& glosses, const DictParse& eng_fin) {
    WordCounts counts;
    for (const BuiltHeadword& hw : glosses.headwords)
        for (const SectionInput& section : hw.sections)
            for (const std::string& meaning : section.meanings)
                for (const MeaningPart& part : finnish_parts(meaning)) count_words(part.text, counts);
    for (const DictEntry& entry : eng_fin.entries)
        for (const DictSense& sense : entry.senses) count_words(sense.translations, counts);
    return counts;
}

Result<CommonnessBuild> build_commonness(const Analyser& analyser, const WordCounts& words, unsigned threads) {
    std::vector<std::string> spellings;
    spellings.reserve(words.size());
    for (const auto& [word, count] : words) spellings.push_back(word);
    const Tables t = tabulate(words, analyse_all(analyser, spellings, threads));

    CommonnessBuild out;
    out.types = words.size();
    for (const auto& [word, count] : words) out.tokens += count;
    for (const TypeReadings& type : t.types) {
        out.analysed += type.count;
        if (type.readings.size() > 1) out.ambiguous += type.count;
    }
    Estimate e = from_unambiguous(t);
    std::vector<std::vector<double>> shares(t.types.size());
    while (out.iterations < kMaxCommonnessIterations) {
        out.last_change = reestimate(t, e, shares);
        ++out.iterations;
        if (out.iterations > 1 && out.last_change < 1e-3) break;
    }

    // Each base word's largest share of one ambiguous word form: at run time
    // the form asked about may be that one, whose own occurrences must not
    // decide how it is read.
    std::vector<double> largest(t.bases.size(), 0);
    for (std::size_t i = 0; i < t.types.size(); ++i) {
        const TypeReadings& type = t.types[i];
        if (type.readings.size() < 2) continue;
        for (std::size_t r = 0; r < type.readings.size(); ++r) {
            const std::uint32_t b = type.readings[r].first;
            double n = 0;
            for (std::size_t q = 0; q < type.readings.size(); ++q)
                if (type.readings[q].first == b) n += shares[i][q] * static_cast<double>(type.count);
            largest[b] = std::max(largest[b], n);
        }
    }
    CommonnessCounts counts;
    counts.scale = kCommonnessScale;
    counts.tokens = static_cast<std::uint64_t>(out.analysed) * kCommonnessScale;
    const std::vector<double> medians = class_priors(t, e);
    for (std::size_t c = 0; c < kCommonnessClasses; ++c) counts.class_medians[c] = scaled(medians[c]);
    // A base word seen less than once in all is left out: the model's prior
    // weighs it as well, and the image stays small.
    for (std::size_t b = 0; b < t.bases.size(); ++b)
        if (const std::uint32_t s = scaled(e.base[b]); s >= kCommonnessScale)
            counts.bases.emplace(t.bases[b], BaseScores{s, std::min(s, scaled(std::max(0.0, e.base[b] - largest[b])))});
    for (std::size_t k = 0; k < t.kinds.size(); ++k)
        if (const std::uint32_t s = scaled(e.kind[k])) counts.kinds.emplace(t.kinds[k], s);
    out.bases = counts.bases.size();
    out.kinds = counts.kinds.size();
    auto image = encode_commonness(counts);
    if (!image) return fail(image.error());
    out.image = std::move(*image);
    return out;
}

std::vector<std::string> commonness_report(const CommonnessBuild& build, const Analyser& analyser, double seconds) {
    std::vector<std::string> lines;
    const auto percent = [&](std::uint64_t n) {
        return build.tokens ? 100.0 * static_cast<double>(n) / static_cast<double>(build.tokens) : 0.0;
    };
    lines.push_back(fmt::format("words read           {} ({} distinct)", build.tokens, build.types));
    lines.push_back(fmt::format("with an analysis     {} ({:.1f} %)", build.analysed, percent(build.analysed)));
    lines.push_back(fmt::format("with several readings {} ({:.1f} %)", build.ambiguous, percent(build.ambiguous)));
    lines.push_back(fmt::format("base words / kinds   {} / {}", build.bases, build.kinds));
    lines.push_back(
        fmt::format("iterations           {} (last change of a share {:.6f})", build.iterations, build.last_change));
    lines.push_back(fmt::format("built in {:.2f} s", seconds));
    auto model = load_commonness(build.image);
    if (!model) {
        lines.push_back("the image does not open: " + model.error().message);
        return lines;
    }
    std::vector<BaseRecord> records;
    for (std::uint32_t i = 0; i < model->image.base_count; ++i)
        if (auto r = base_record(model->image, i)) records.push_back(*r);
    std::stable_sort(records.begin(), records.end(),
                     [](const BaseRecord& a, const BaseRecord& b) { return a.score > b.score; });
    records.resize(std::min<std::size_t>(records.size(), 100));
    lines.push_back("the 100 commonest base words (occurrences)");
    for (std::size_t i = 0; i < records.size(); i += 5) {
        std::string row = " ";
        for (std::size_t j = i; j < std::min(i + 5, records.size()); ++j)
            row += fmt::format(" {:<14}", fmt::format("{} {}", records[j].base, records[j].score / kCommonnessScale));
        lines.push_back(row);
    }
    lines.push_back("shares of the readings of ambiguous words, likeliest first");
    std::vector<WordAnalysis> analyses;
    for (std::string_view word : {"kuin", "voi", "on", "eli", "silloin", "kuulin", "maa", "kuusi", "suunnalle"}) {
        analyse_word(analyser, word, analyses);
        order_analyses(*model, analyses, word);
        const std::vector<double> shares = analysis_shares(*model, analyses);
        lines.push_back(fmt::format("  {}", word));
        for (std::size_t i = 0; i < analyses.size(); ++i)
            lines.push_back(fmt::format("    {:5.1f} %  {} ({})", 100 * shares[i], describe(analyses[i], word).text,
                                        reading_word(analyses[i].word_class)));
    }
    return lines;
}

}  // namespace orvello
