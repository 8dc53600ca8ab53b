#pragma once
// The whole interactive state, the closed set of actions that change it, and
// the lookup (lists, shown entry) rerun synchronously by `apply`, step by
// step: what did not change is kept, the shown entry's content above all.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "core/datasets.hpp"
#include "core/direction.hpp"
#include "core/expand.hpp"
#include "core/lookup.hpp"
#include "format/glosses.hpp"
#include "screen/layoutconfig.hpp"
#include "screen/overlay.hpp"
#include "screen/reader.hpp"

namespace orvello {

enum class Focus : std::uint8_t { Matches, Inflections };

struct InsertChar {
    char32_t ch;
};
struct Backspace {};
struct MoveSelection {
    std::int64_t step;
};
struct Scroll {
    std::int64_t step;
};
struct Accept {};
struct SwitchFocus {
    bool back = false;
};  // Shift+Tab goes back
struct FocusList {
    Focus focus;
};
struct ToggleFullscreen {};
struct SelectMatch {
    std::size_t index;
};
struct SelectInflection {
    std::size_t index;
};
struct SetQuery {
    std::string text;
};
struct ToggleOverlay {};
struct CloseOverlay {};
struct SwitchDirection {};
// A Finnish word looked up from Finnish, whichever the direction was (a link clicked from English).
struct LookUpFinnish {
    std::string word;
};
// The query replaced as typing changes it (line editing, a paste): full-screen ends.
struct EditQuery {
    std::string text;
    std::optional<std::size_t> cursor;
};  // the input point, else its end
struct ToggleHelp {};
// The input point moved by characters, held within the query; the character after it deleted.
struct MoveCursor {
    std::int64_t step;
};
struct DeleteChar {};

using Action = std::variant<InsertChar, Backspace, MoveSelection, Scroll, Accept, SwitchFocus, FocusList,
                            ToggleFullscreen, SelectMatch, SelectInflection, SetQuery, ToggleOverlay, CloseOverlay,
                            SwitchDirection, LookUpFinnish, EditQuery, ToggleHelp, MoveCursor, DeleteChar>;

// The screen's state: a lookup's result (the lists and the shown entry,
// core/lookup) over the data sets it shares with its copies, and what only
// the screen has: the query being edited, the selection and focus, the
// scroll positions, full-screen, the pane percentages, the overlay, the kept
// entry and the text being read.
struct AppState : LookupResult {
    // The initial state; no search runs. The layout's percentages are held within their bounds.
    explicit AppState(std::shared_ptr<const DataSets> data, const LayoutConfig& layout = {});

    std::shared_ptr<const DataSets> data;
    std::string query;
    std::size_t cursor = 0;    // the input point: a byte offset into `query`, at a character's start
    bool first_screen = true;  // no action yet: the entry pane teaches what to do
    std::size_t selected_match = 0;
    // The lower list's selection: an inflection, or from English a translation.
    std::size_t selected_lower_row = 0;
    Focus focus = Focus::Matches;
    bool fullscreen = false;
    std::uint16_t entry_scroll = 0;
    std::optional<OverlayDoc> overlay_doc;
    std::uint16_t overlay_scroll = 0;
    std::uint16_t left_pct = 40;
    std::uint16_t matches_pct = 60;
    std::uint64_t generation = 0;
    std::uint64_t lists_generation = 0;  // the generation in which the two lists last changed
    std::optional<std::string> previous_headword;
    std::optional<Entry> previous_entry;
    std::vector<std::vector<Expansion>> previous_expansions;
    bool previous_readings_only = false;
    // From English `matches` holds English keys, the lower list the ranked
    // Finnish headwords of the selected key, and the entry marks the meanings carrying it.
    Direction direction = Direction::FinnishToEnglish;
    // A text read beside the dictionary (`--read`): it takes the lists' place.
    std::optional<Reader> reader;
    // While set, a change of the query waits to be searched until `settle`
    // or an action that is not an edit of the query: a burst of typed or
    // pasted keys is searched once, not once a key.
    bool hold_refresh = false;
    bool refresh_waiting = false;
};

void apply(AppState& state, const Action& action);
void refresh(AppState& state);
// Runs a refresh that `hold_refresh` kept waiting, if any.
void settle(AppState& state);
void update_entry(AppState& state);
void set_focus(AppState& state, Focus focus);
// The query and selection the state's lists and entry are the lookup of.
LookupRequest request_of(const AppState& state);
// The lookup's nearest headword (core/lookup) for the state's selection.
std::optional<std::string> nearest_headword(const AppState& state);
// From English: the ranked translations of the selected key, the first selected.
void update_translations(AppState& state);
// Rows of the lower list: inflections, or from English the translations.
std::size_t lower_list_size(const AppState& state);

}  // namespace orvello
