/*
 * Adds a short grammatical reading in grey to the rows of the inflections list. For each row in
 * the requested window the form is analysed once, the analyses that suit the row's base are
 * abbreviated and joined, and the text is cached by row index until the lists' generation changes.
 * Spans are appended to the rows, so the rows must be built afresh before each call.
 */
#include "core/rowreading.hpp"

#include <algorithm>

#include "core/reading.hpp"
#include "format/utf8.hpp"

namespace orvello {

std::string row_reading(std::span<const WordAnalysis> analyses, const InflectionItem& row) {
    // The list keeps participle forms under their verb as well
    // ("kirjoittavassa  ~> kirjoittaa"), where the analysis names the participle.
    const bool by_base = std::any_of(analyses.begin(), analyses.end(),
                                     [&](const WordAnalysis& a) { return a.base == row.base; });
    // Different analyses can shorten to the same text, so each text is named once, in the order of
    // the analyses.
    std::vector<std::string> seen;
    std::string out;
    for (const WordAnalysis& a : analyses) {
        if (by_base ? a.base != row.base : a.participle == Participle::None) continue;
        std::string text = abbreviate(a, row.form);
        if (text.empty() || std::find(seen.begin(), seen.end(), text) != seen.end()) continue;
        if (!out.empty()) out += " / ";
        out += text;
        seen.push_back(std::move(text));
    }
    return out;
}

void add_row_readings(std::vector<ui::Line>& rows, RowReadings& cache, const AppState& state, std::size_t first,
                      std::size_t count, std::uint16_t width) {
    const AnalyseWord analyse = analyse_with(state);
    if (!analyse) return;
    // A new generation drops every reading and resizes the cache to the inflections, which keeps
    // the index below in range.
    if (!cache.valid || cache.lists_generation != state.lists_generation) {
        cache.rows.assign(state.inflections.size(), std::nullopt);
        cache.lists_generation = state.lists_generation;
        cache.valid = true;
    }
    std::vector<WordAnalysis> analyses;
    const std::size_t end = std::min({first + count, rows.size(), state.inflections.size()});
    for (std::size_t i = first; i < end; ++i) {
        std::optional<std::string>& reading = cache.rows[i];
        // An empty reading is cached too, so a form with nothing to say is not analysed again.
        if (!reading) {
            analyse(state.inflections[i].form, analyses);
            reading = row_reading(analyses, state.inflections[i]);
        }
        if (reading->empty()) continue;
        // The 2 is for the spaces before the reading: a 25-cell line with a 10-character reading
        // needs 37. A reading that does not fit is left out whole, never cut.
        const std::size_t length = ui::line_length(rows[i]) + 2 + scalar_count(*reading);
        if (length > width) continue;
        rows[i].spans.push_back(ui::Span{"  " + *reading, ui::fg(ui::Color::DarkGrey).with_dim()});
    }
}

}  // namespace orvello
