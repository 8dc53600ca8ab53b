#pragma once
// The readings shown after the rows of the inflections list ("talossa  ~> talo
// iness. sg."). Analysing every row on each keystroke would cost more than the
// rest of the keystroke, so only the rows drawn are analysed, once per list.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/analyser.hpp"
#include "core/formsearch.hpp"
#include "screen/state.hpp"
#include "ui/draw.hpp"

namespace orvello {

// The abbreviated readings of the analyses of the row's form that belong to
// its base word, distinct, joined by " / "; empty when none does. A base
// that is a plural headword ("talot") is the nominative plural of
// `plural_of` ("talo"): the form's plural readings of that word are its own.
std::string row_reading(std::span<const WordAnalysis> analyses, const InflectionItem& row,
                        std::string_view plural_of = {});

struct RowReadings {
    std::uint64_t lists_generation = 0;
    bool valid = false;
    std::vector<std::optional<std::string>> rows;  // per row of the list, once computed
};

// Appends the reading, dimmed, to the rows `first` to `first + count - 1`
// (those on screen) where it fits in `width` columns.
void add_row_readings(std::vector<ui::Line>& rows, RowReadings& cache, const AppState& state, std::size_t first,
                      std::size_t count, std::uint16_t width);

}  // namespace orvello
