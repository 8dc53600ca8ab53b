#include "screen/rowreading.hpp"

#include <algorithm>

#include "core/reading.hpp"
#include "format/utf8.hpp"

namespace orvello {

namespace {
constexpr std::string_view reading_separator = " / ";
}  // namespace

std::string row_reading(std::span<const WordAnalysis> analyses, const InflectionItem& row, std::string_view plural_of) {
    const auto of_plural = [&](const WordAnalysis& a) {
        return !plural_of.empty() && a.base == plural_of && a.number == Number::Plural;
    };
    // The list keeps participle forms under their verb as well
    // ("kirjoittavassa  ~> kirjoittaa"), where the analysis names the participle.
    const bool by_base =
        std::any_of(analyses.begin(), analyses.end(), [&](const WordAnalysis& a) { return a.base == row.base; });
    const bool by_plural = !by_base && std::any_of(analyses.begin(), analyses.end(), of_plural);
    std::vector<std::string> seen;
    std::string out;
    for (const WordAnalysis& a : analyses) {
        if (by_base ? a.base != row.base : by_plural ? !of_plural(a) : a.participle == Participle::None) continue;
        std::string text = abbreviate(a, row.form);
        if (text.empty() || std::find(seen.begin(), seen.end(), text) != seen.end()) continue;
        if (!out.empty()) out += reading_separator;
        out += text;
        seen.push_back(std::move(text));
    }
    return out;
}

namespace {

// The word a plural headword is the nominative plural of ("talot": talo); empty for other words.
std::string singular_of_plural(const AnalyseWord& analyse, const std::string& base) {
    std::vector<WordAnalysis> analyses;
    analyse(base, analyses);
    for (WordAnalysis& a : analyses)
        if (a.number == Number::Plural && a.grammatical_case == Case::Nominative && a.base != base)
            return std::move(a.base);
    return {};
}

// As many of the readings as `room` columns hold, the rest as "…".
std::string fitted(const std::string& reading, std::size_t room) {
    if (scalar_count(reading) <= room) return reading;
    std::string out;
    std::size_t at = 0;
    while (true) {
        const std::size_t next = reading.find(reading_separator, at);
        if (next == std::string::npos) break;
        std::string longer = reading.substr(0, next);
        if (scalar_count(longer) + reading_separator.size() + 1 > room) break;
        out = std::move(longer);
        at = next + reading_separator.size();
    }
    return out.empty() ? out : out + std::string(reading_separator) + "…";
}

}  // namespace

void add_row_readings(std::vector<ui::Line>& rows, RowReadings& cache, const AppState& state, std::size_t first,
                      std::size_t count, std::uint16_t width) {
    const AnalyseWord analyse = analyse_with(*state.data);
    if (!analyse) return;
    if (!cache.valid || cache.lists_generation != state.lists_generation) {
        cache.rows.assign(state.inflections.size(), std::nullopt);
        cache.lists_generation = state.lists_generation;
        cache.valid = true;
    }
    std::vector<WordAnalysis> analyses;
    const std::string* analysed = nullptr;  // the form `analyses` belong to: a form's rows are adjacent
    const std::size_t end = std::min({first + count, rows.size(), state.inflections.size()});
    for (std::size_t i = first; i < end; ++i) {
        const InflectionItem& item = state.inflections[i];
        const std::size_t used = ui::line_length(rows[i]) + 2;
        // no reading is shorter than three columns ("-ko"); a row without room is not analysed
        if (used + 3 > width) continue;
        std::optional<std::string>& reading = cache.rows[i];
        if (!reading) {
            if (!analysed || *analysed != item.form) analyse(item.form, analyses);
            analysed = &item.form;
            reading = row_reading(analyses, item);
            if (reading->empty()) reading = row_reading(analyses, item, singular_of_plural(analyse, item.base));
        }
        if (reading->empty()) continue;
        std::string shown = fitted(*reading, width - used);
        if (shown.empty()) continue;
        rows[i].spans.push_back(ui::Span{"  " + shown, ui::fg(ui::Color::DarkGrey).with_dim()});
    }
}

}  // namespace orvello
