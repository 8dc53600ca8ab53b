#include "app/cli/lists.hpp"

#include <limits>

#include <fmt/format.h>

#include "app/cli/json.hpp"
#include "core/analysis.hpp"
#include "core/search.hpp"

namespace orvello::cli {

namespace {

std::size_t rows_wanted(std::size_t limit) { return limit == 0 ? std::numeric_limits<std::size_t>::max() : limit; }

int nothing_found(const Console& console, std::string_view what, std::string_view text) {
    put(console.err, fmt::format("orvello: no {} begin with \"{}\"\n", what, text));
    return 1;
}

}  // namespace

int print_matches(const AppState& state, std::string_view text, std::size_t limit, bool json, const Console& console) {
    const std::vector<std::string> matches = search_matches(state.dictionary, text, rows_wanted(limit));
    for (const std::string& m : matches) put(console.out, json ? headword_json(m) : m + '\n');
    return matches.empty() ? nothing_found(console, "headwords", text) : 0;
}

int print_forms(const AppState& state, std::string_view text, std::size_t limit, bool json, const Console& console) {
    bool any = false;
    std::string line;
    for_each_inflection(state.morphology, text, rows_wanted(limit), [&](const InflectionItem& item) {
        any = true;
        if (json) {
            put(console.out, inflection_json(item));
            return;
        }
        line.assign(item.form);
        line += '\t';
        line += item.base;
        line += '\n';
        put(console.out, line);
    });
    return any ? 0 : nothing_found(console, "word forms", text);
}

}  // namespace orvello::cli
