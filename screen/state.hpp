#pragma once
// The whole interactive state, the closed set of actions that change it, and
// the derivations (lists, shown entry) recomputed synchronously by `apply`.

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "core/analyser.hpp"
#include "core/analysis.hpp"
#include "core/commonness.hpp"
#include "core/dictionary.hpp"
#include "core/direction.hpp"
#include "core/english.hpp"
#include "core/expand.hpp"
#include "core/formentry.hpp"
#include "core/query.hpp"
#include "screen/overlay.hpp"
#include "core/morphology.hpp"
#include "screen/reader.hpp"

namespace orvello {

enum class Focus : std::uint8_t { Matches, Inflections };

struct InsertChar { char32_t ch; };
struct Backspace {};
struct MoveSelection { std::int64_t step; };
struct Scroll { std::int64_t step; };
struct Accept {};
struct SwitchFocus { bool back = false; };  // Shift+Tab goes back
struct FocusList { Focus focus; };
struct ToggleFullscreen {};
struct SelectMatch { std::size_t index; };
struct SelectInflection { std::size_t index; };
struct SetQuery { std::string text; };
struct ToggleOverlay {};
struct CloseOverlay {};
struct SwitchDirection {};
// A Finnish word looked up from Finnish, whichever the direction was (a link clicked from English).
struct LookUpFinnish { std::string word; };
// The query replaced as typing changes it (line editing, a paste): full-screen ends.
struct EditQuery { std::string text; std::optional<std::size_t> cursor; };  // the input point, else its end
struct ToggleHelp {};
// The input point moved by characters, held within the query; the character after it deleted.
struct MoveCursor { std::int64_t step; };
struct DeleteChar {};

using Action = std::variant<InsertChar, Backspace, MoveSelection, Scroll, Accept, SwitchFocus, FocusList,
                            ToggleFullscreen, SelectMatch, SelectInflection, SetQuery, ToggleOverlay, CloseOverlay,
                            SwitchDirection, LookUpFinnish, EditQuery, ToggleHelp, MoveCursor, DeleteChar>;

struct AppState {
    // The initial state; no search runs.
    AppState(Dictionary dictionary, Morphology morphology, Analyser analyser, std::uint16_t left_pct,
             std::uint16_t matches_pct);

    std::string query;
    std::size_t cursor = 0;  // the input point: a byte offset into `query`, at a character's start
    bool first_screen = true;  // no action yet: the entry pane teaches what to do
    std::vector<std::string> matches;
    std::vector<InflectionItem> inflections;
    std::size_t selected_match = 0;
    std::size_t selected_inflection = 0;
    Focus focus = Focus::Matches;
    bool fullscreen = false;
    std::uint16_t entry_scroll = 0;
    std::optional<OverlayDoc> overlay_doc;
    std::uint16_t overlay_scroll = 0;
    std::uint16_t left_pct = 40;
    std::uint16_t matches_pct = 60;
    bool no_results = false;
    std::uint64_t generation = 0;
    // What the lists were found for: the query, or (`other_case`) the query
    // with its first letter in the other case when it found nothing as typed.
    std::string searched;
    bool other_case = false;
    bool form_row = false;               // matches[0] is `searched` as a form, not a headword
    FormEntry searched_form;             // what `searched` is as a form
    std::uint64_t lists_generation = 0;  // the generation in which the two lists last changed
    bool current_is_form = false;        // the current entry starts with `searched_form`
    Dictionary dictionary;
    Morphology morphology;
    Analyser analyser;
    std::optional<std::string> current_headword;
    std::optional<Entry> current_entry;
    std::vector<std::vector<Expansion>> current_expansions;
    std::vector<std::vector<Link>> current_links;
    bool current_readings_only = false;  // the entry is only a form's readings: expansions under each
    std::optional<std::string> previous_headword;
    std::optional<Entry> previous_entry;
    std::vector<std::vector<Expansion>> previous_expansions;
    bool previous_readings_only = false;
    // From English: `matches` holds English keys, the lower list the ranked
    // Finnish headwords of the selected key (`translations`, selected by
    // `selected_inflection`), and the entry marks the meanings carrying it.
    Direction direction = Direction::FinnishToEnglish;
    EnglishIndex english;  // has no keys until the program loads it
    Commonness commonness;  // the empty model until the program loads it
    std::vector<Translation> translations;
    std::vector<std::size_t> current_marked;
    // The key that leads `matches` because the query is a form or spelling
    // of it ("file" for "files"); empty when the query leads as itself.
    std::string english_found_as;
    std::uint64_t english_found_by = 0;  // its link's flags (format/englishkey)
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
void clear_current(AppState& state);
// When nothing matches the whole word and the entry shown is only the first
// headword that begins with it (or the base word of the first form that
// does), that headword: the entry is no entry of the word.
std::optional<std::string> nearest_headword(const AppState& state);
// The state's analyser as a function.
AnalyseWord analyse_with(const AppState& state);
// How common a Finnish headword is, by the state's commonness model.
WordWeight weight_with(const AppState& state);
// From English: the ranked translations of the selected key, the first selected.
void update_translations(AppState& state);
// Rows of the lower list: inflections, or from English the translations.
std::size_t lower_list_size(const AppState& state);

}  // namespace orvello
