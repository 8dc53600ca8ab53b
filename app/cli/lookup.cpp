/*
 * Makes each word the query of the one shared AppState and prints the entry the state then holds,
 * as JSON or as styled text. Entries go to console.out and complaints to console.err, and one word
 * without an entry makes the whole run return 1.
 */
#include "app/cli/lookup.hpp"

#include <fmt/format.h>

#include "app/cli/json.hpp"
#include "app/cli/shown.hpp"
#include "app/cli/styled.hpp"
#include "screen/view.hpp"

namespace orvello::cli {

namespace {

// Plain output keeps each meaning on one line, for tools that read lines.
constexpr std::uint16_t unwrapped = 0xFFFF;

}  // namespace

int print_lookups(AppState& state, std::span<const std::string> words, bool json, const Console& console) {
    const Styling styling = !console.out_is_terminal ? Styling::Plain
                            : console.colour         ? Styling::Colour
                                                     : Styling::Attributes;
    const std::uint16_t width = console.out_is_terminal ? console.width : unwrapped;
    int status = 0;
    bool printed = false;
    for (const std::string& word : words) {
        // Comes first in the round: everything below reads the state this query leaves behind.
        apply(state, SetQuery{word});
        // Written before the check for an entry, so a word without one still gets its JSON line as
        // well as the message.
        if (json) put(console.out, entry_json(state));
        // The first headword that merely begins with the word is no entry of it.
        const std::optional<std::string> nearest = nearest_headword(state);
        if (!state.current_entry || nearest) {
            // Output is buffered; flushing it first keeps the message after the entries already
            // printed when both streams end in the same place.
            std::fflush(console.out);
            put(console.err, nearest ? fmt::format("orvello: no entry for \"{}\" (nearest headword: {})\n", shown(word),
                                                   shown(*nearest))
                                     : fmt::format("orvello: no entry for \"{}\"\n", shown(word)));
            status = 1;
            continue;
        }
        if (json) continue;
        // A blank line separates entries, and words that failed add none.
        if (printed) put(console.out, "\n");
        put(console.out, styled_text(render_entry(state, width).lines, styling));
        printed = true;
    }
    return status;
}

}  // namespace orvello::cli
