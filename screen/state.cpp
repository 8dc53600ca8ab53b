#include "screen/state.hpp"

#include <algorithm>
#include <type_traits>
#include <utility>

#include "core/cleanword.hpp"
#include "core/likelyreading.hpp"
#include "core/query.hpp"
#include "core/search.hpp"
#include "format/utf8.hpp"
#include "screen/layoutconfig.hpp"

namespace orvello {

namespace {

// x moved by d without wrapping, held within 0 and 65535.
std::uint16_t moved(std::uint16_t x, std::int64_t d) {
    if (d >= 0) {
        const auto up = static_cast<std::uint64_t>(d);
        return up >= std::uint64_t{65535u} - x ? std::uint16_t{65535} : static_cast<std::uint16_t>(x + up);
    }
    // -(d + 1) + 1 stays representable for the most negative d.
    const std::uint64_t down = static_cast<std::uint64_t>(-(d + 1)) + 1;
    return down >= x ? std::uint16_t{0} : static_cast<std::uint16_t>(x - down);
}

// A selection stepped by d, held within the list's rows (len > 0).
std::size_t stepped(std::size_t selection, std::int64_t d, std::size_t len) {
    const std::size_t last = len - 1;
    if (d >= 0) {
        const auto up = static_cast<std::uint64_t>(d);
        return up >= last - std::min(selection, last) ? last : selection + up;
    }
    const std::uint64_t down = static_cast<std::uint64_t>(-(d + 1)) + 1;
    return down >= selection ? 0 : std::min(selection - down, last);
}

bool is_scalar_value(char32_t c) { return c <= 0x10FFFF && !(c >= 0xD800 && c <= 0xDFFF); }

void leave_fullscreen(AppState& state) {
    if (state.fullscreen) {
        state.fullscreen = false;
        state.entry_scroll = 0;
    }
}

// The input point where it may stand: within the query, at a character's start, else at its end.
void hold_cursor_in_query(AppState& state) {
    const std::string& q = state.query;
    if (state.cursor > q.size() || (state.cursor < q.size() && (static_cast<unsigned char>(q[state.cursor]) & 0xC0) == 0x80))
        state.cursor = q.size();
}

// The query replaced, then searched, with the input point at `cursor` (a
// character's start) or at its end.
void edit_query(AppState& state, std::string text, std::optional<std::size_t> cursor = std::nullopt) {
    leave_fullscreen(state);
    state.query = std::move(text);
    state.cursor = cursor.value_or(state.query.size());
    hold_cursor_in_query(state);
    refresh(state);
}

// The input point `step` characters on, held within the query.
std::size_t cursor_moved(std::string_view query, std::size_t cursor, std::int64_t step) {
    for (; step > 0 && cursor < query.size(); --step) cursor += decode_at(query, cursor)->length;
    for (; step < 0 && cursor > 0; ++step) cursor = last_char_offset(query.substr(0, cursor));
    return cursor;
}

bool from_english(const AppState& state) { return state.direction == Direction::EnglishToFinnish; }

// The word whose entry the focus and selection ask for.
std::optional<std::string> chosen_word(const AppState& state) {
    // From English the entry is always that of the selected Finnish row.
    if (from_english(state)) {
        if (state.selected_inflection < state.translations.size())
            return state.translations[state.selected_inflection].headword;
        return std::nullopt;
    }
    if (state.focus == Focus::Inflections) {
        if (state.selected_inflection < state.inflections.size())
            return state.inflections[state.selected_inflection].base;
        return std::nullopt;
    }
    if (state.selected_match < state.matches.size()) return state.matches[state.selected_match];
    if (!state.matches.empty()) return std::nullopt;
    // No headword begins with the query: fall back to what the query is a form of,
    // preferring a base word that has an entry to show.
    std::vector<std::string> bases = analyze(state.morphology, state.searched);
    for (std::string& base : bases)
        if (lookup_entry(state.dictionary, base)) return std::move(base);
    if (!bases.empty()) return std::move(bases.front());
    // While a form is being typed ("koiril"), the forms that begin with it say
    // which word is meant.
    if (!state.inflections.empty()) return state.inflections.front().base;
    return std::nullopt;
}

void take_results(AppState& state, QueryResults found) {
    state.matches = std::move(found.matches);
    state.inflections = std::move(found.inflections);
    state.searched = std::move(found.searched);
    state.other_case = found.other_case;
    state.form_row = found.form_row;
    state.searched_form = std::move(found.form);
    state.lists_generation = state.generation;
}

void look_up_finnish(AppState& state, std::string word) {
    state.direction = Direction::FinnishToEnglish;
    state.query = std::move(word);
    state.cursor = state.query.size();
    refresh(state);
}

void accept_match(AppState& state) {
    if (state.current_entry) {
        state.previous_headword = std::move(state.current_headword);
        state.previous_entry = std::move(state.current_entry);
        state.previous_expansions = std::move(state.current_expansions);
        state.previous_readings_only = state.current_readings_only;
    }
    state.query.clear();
    state.cursor = 0;
    clear_current(state);
    state.selected_match = 0;
    state.no_results = false;
    state.entry_scroll = 0;
    take_results(state, QueryResults{});
    state.selected_inflection = 0;
    state.focus = Focus::Matches;
}

void apply_legal(AppState& state, const Action& action) {
    std::visit(
        [&](const auto& a) {
            using A = std::decay_t<decltype(a)>;
            if constexpr (std::is_same_v<A, MoveSelection> || std::is_same_v<A, Scroll>) {
                state.overlay_scroll = moved(state.overlay_scroll, a.step);
            } else if constexpr (std::is_same_v<A, SwitchFocus>) {
                const OverlayDoc next = a.back ? previous_document(*state.overlay_doc) : next_document(*state.overlay_doc);
                if (next != *state.overlay_doc) state.overlay_scroll = 0;
                state.overlay_doc = next;
            } else if constexpr (std::is_same_v<A, ToggleOverlay>) {
                // From the help, whose title names the key, it opens the legal documents.
                if (state.overlay_doc == OverlayDoc::Help) {
                    state.overlay_doc = OverlayDoc::License;
                    state.overlay_scroll = 0;
                } else {
                    state.overlay_doc.reset();
                }
            } else if constexpr (std::is_same_v<A, CloseOverlay>) {
                state.overlay_doc.reset();
            } else if constexpr (std::is_same_v<A, ToggleHelp>) {
                if (state.overlay_doc == OverlayDoc::Help) {
                    state.overlay_doc.reset();
                } else {
                    state.overlay_doc = OverlayDoc::Help;
                    state.overlay_scroll = 0;
                }
            }
        },
        action);
}

void apply_normal(AppState& state, const Action& action) {
    std::visit(
        [&](const auto& a) {
            using A = std::decay_t<decltype(a)>;
            if constexpr (std::is_same_v<A, InsertChar>) {
                // A non-character would make the query invalid UTF-8; it is not text the user can type.
                if (!is_scalar_value(a.ch)) return;
                std::string typed;
                append_utf8(typed, a.ch);
                std::string text = state.query;
                text.insert(state.cursor, typed);
                edit_query(state, std::move(text), state.cursor + typed.size());
            } else if constexpr (std::is_same_v<A, Backspace>) {
                const std::size_t from = cursor_moved(state.query, state.cursor, -1);
                edit_query(state, std::string(state.query).erase(from, state.cursor - from), from);
            } else if constexpr (std::is_same_v<A, DeleteChar>) {
                const std::size_t to = cursor_moved(state.query, state.cursor, +1);
                if (to == state.cursor) return;
                edit_query(state, std::string(state.query).erase(state.cursor, to - state.cursor), state.cursor);
            } else if constexpr (std::is_same_v<A, MoveCursor>) {
                state.cursor = cursor_moved(state.query, state.cursor, a.step);
            } else if constexpr (std::is_same_v<A, MoveSelection>) {
                if (state.fullscreen) {
                    state.entry_scroll = moved(state.entry_scroll, a.step);
                    return;
                }
                const bool on_matches = state.focus == Focus::Matches;
                const std::size_t len = on_matches ? state.matches.size() : lower_list_size(state);
                if (len == 0) return;
                std::size_t& selection = on_matches ? state.selected_match : state.selected_inflection;
                selection = stepped(selection, a.step, len);
                if (on_matches) update_translations(state);
                update_entry(state);
            } else if constexpr (std::is_same_v<A, Scroll>) {
                state.entry_scroll = moved(state.entry_scroll, a.step);
            } else if constexpr (std::is_same_v<A, Accept>) {
                if (state.fullscreen) {
                    leave_fullscreen(state);
                } else if (from_english(state)) {
                    // The Finnish word on screen, looked up from Finnish.
                    if (std::optional<std::string> word = chosen_word(state)) look_up_finnish(state, std::move(*word));
                } else if (state.focus == Focus::Inflections) {
                    if (state.selected_inflection < state.inflections.size()) {
                        state.query = state.inflections[state.selected_inflection].base;
                        state.cursor = state.query.size();
                        refresh(state);
                    }
                } else {
                    accept_match(state);
                }
            } else if constexpr (std::is_same_v<A, SwitchFocus>) {
                // In full-screen the lists are hidden: Tab brings them back.
                if (state.fullscreen) leave_fullscreen(state);
                else set_focus(state, state.focus == Focus::Inflections ? Focus::Matches : Focus::Inflections);
            } else if constexpr (std::is_same_v<A, FocusList>) {
                set_focus(state, a.focus);
            } else if constexpr (std::is_same_v<A, ToggleFullscreen>) {
                state.fullscreen = !state.fullscreen;
                state.entry_scroll = 0;
            } else if constexpr (std::is_same_v<A, SelectMatch>) {
                // A row that does not exist selects nothing; taking it would leave
                // the selection outside the list.
                if (a.index >= state.matches.size()) return;
                state.selected_match = a.index;
                state.focus = Focus::Matches;
                update_translations(state);
                update_entry(state);
            } else if constexpr (std::is_same_v<A, SelectInflection>) {
                if (a.index >= lower_list_size(state)) return;
                state.selected_inflection = a.index;
                state.focus = Focus::Inflections;
                update_entry(state);
            } else if constexpr (std::is_same_v<A, SetQuery>) {
                state.query = a.text;
                state.cursor = state.query.size();
                refresh(state);
            } else if constexpr (std::is_same_v<A, EditQuery>) {
                if (!is_valid_utf8(a.text)) return;
                edit_query(state, a.text, a.cursor);
            } else if constexpr (std::is_same_v<A, ToggleOverlay>) {
                state.overlay_doc = OverlayDoc::License;
                state.overlay_scroll = 0;
            } else if constexpr (std::is_same_v<A, ToggleHelp>) {
                state.overlay_doc = OverlayDoc::Help;
                state.overlay_scroll = 0;
            } else if constexpr (std::is_same_v<A, CloseOverlay>) {
                // Esc outside the overlay quits; that is decided before an action is made.
            } else if constexpr (std::is_same_v<A, LookUpFinnish>) {
                look_up_finnish(state, a.word);
            } else if constexpr (std::is_same_v<A, SwitchDirection>) {
                leave_fullscreen(state);
                state.direction = flipped(state.direction);
                refresh(state);
            }
        },
        action);
}

}  // namespace

AppState::AppState(Dictionary dictionary_, Morphology morphology_, Analyser analyser_, std::uint16_t left_pct_,
                   std::uint16_t matches_pct_)
    : left_pct(hold_pct(left_pct_)),
      matches_pct(hold_pct(matches_pct_)),
      dictionary(std::move(dictionary_)),
      morphology(std::move(morphology_)),
      analyser(std::move(analyser_)) {}

void apply(AppState& state, const Action& action) {
    const bool edits_query = std::holds_alternative<InsertChar>(action) || std::holds_alternative<Backspace>(action) ||
                             std::holds_alternative<EditQuery>(action) || std::holds_alternative<SetQuery>(action);
    // Every other action reads the lists, which must be those of the query.
    if (!edits_query) settle(state);
    ++state.generation;
    state.first_screen = false;
    // The query may have been set without its input point (the reading mode sets words).
    hold_cursor_in_query(state);
    if (state.overlay_doc)
        apply_legal(state, action);
    else
        apply_normal(state, action);
}

void settle(AppState& state) {
    if (!state.refresh_waiting) return;
    const bool hold = state.hold_refresh;
    state.hold_refresh = false;
    refresh(state);
    state.hold_refresh = hold;
}

void refresh(AppState& state) {
    if (state.hold_refresh) {
        state.refresh_waiting = true;
        return;
    }
    state.refresh_waiting = false;
    state.translations.clear();
    state.english_found_as.clear();
    if (from_english(state)) {
        take_results(state, QueryResults{});
        // As from Finnish: the punctuation around the word goes when it finds nothing with it.
        state.searched = normalised_text(state.query);
        EnglishMatches rows = english_rows(state.english, state.searched, list_limit);
        if (std::string word = without_outer_punctuation(state.searched);
            rows.keys.empty() && !word.empty() && word != state.searched) {
            state.searched = std::move(word);
            rows = english_rows(state.english, state.searched, list_limit);
        }
        state.matches = std::move(rows.keys);
        state.english_found_as = std::move(rows.found_as);
        state.english_found_by = rows.found_by;
    } else {
        take_results(state, find_query(state.dictionary, state.morphology, state.commonness, analyse_with(state), state.query));
    }
    state.selected_match = 0;
    state.selected_inflection = 0;
    state.focus = Focus::Matches;
    state.previous_headword.reset();
    state.previous_entry.reset();
    state.previous_expansions.clear();
    update_translations(state);
    state.no_results = !state.query.empty() && state.matches.empty() && lower_list_size(state) == 0;
    update_entry(state);
}

void update_entry(AppState& state) {
    std::optional<std::string> word = chosen_word(state);
    if (!word) {
        clear_current(state);
        return;
    }
    const bool changed = !state.current_headword || *state.current_headword != *word;
    std::optional<Entry> entry = lookup_entry(state.dictionary, *word);
    const bool as_form = *word == state.searched && !state.searched_form.entry.sections.empty();
    if (as_form) {
        if (changed || !state.current_entry || !state.current_is_form) {
            ShownEntry shown = show_form(state.dictionary, state.morphology, *word, state.searched_form,
                                         entry ? &*entry : nullptr, likeliest_reading(state.analyser, state.commonness));
            state.current_expansions = std::move(shown.content.expansions);
            state.current_links = std::move(shown.content.links);
            state.current_headword = std::move(*word);
            state.current_entry = std::move(shown.entry);
            state.current_is_form = true;
            state.current_readings_only = !entry;
        }
    } else if (!entry) {
        clear_current(state);
        state.current_headword = std::move(*word);
    } else if (changed || !state.current_entry || state.current_is_form) {
        state.current_is_form = false;
        state.current_readings_only = false;
        EntryContent content = build_entry_content(state.dictionary, state.morphology, *word, *entry,
                                                   likeliest_reading(state.analyser, state.commonness));
        state.current_expansions = std::move(content.expansions);
        state.current_links = std::move(content.links);
        state.current_headword = std::move(*word);
        state.current_entry = std::move(*entry);
    }
    if (changed) state.entry_scroll = 0;
    state.current_marked.clear();
    if (from_english(state) && state.current_entry && state.selected_match < state.matches.size())
        state.current_marked = meanings_with(
            *state.current_entry, english_spellings(state.english, state.matches[state.selected_match]));
}

void set_focus(AppState& state, Focus focus) {
    if (focus == state.focus) return;
    // An empty list takes the focus only while nothing is searched, when no entry is lost by it.
    if (focus == Focus::Inflections && lower_list_size(state) == 0 && !state.query.empty()) return;
    state.focus = focus;
    update_entry(state);
}

std::size_t lower_list_size(const AppState& state) {
    return from_english(state) ? state.translations.size() : state.inflections.size();
}

void update_translations(AppState& state) {
    if (!from_english(state)) return;
    state.selected_inflection = 0;
    state.translations.clear();
    if (state.selected_match >= state.matches.size()) return;
    const std::string& key = state.matches[state.selected_match];
    const std::uint64_t parts_of_speech = key == state.english_found_as ? state.english_found_by : 0;
    state.translations =
        translations_of(state.english, state.dictionary, state.morphology, key, weight_with(state), parts_of_speech);
}

void clear_current(AppState& state) {
    state.current_is_form = false;
    state.current_readings_only = false;
    state.current_marked.clear();
    state.current_headword.reset();
    state.current_entry.reset();
    state.current_expansions.clear();
    state.current_links.clear();
}

WordWeight weight_with(const AppState& state) {
    return [&model = state.commonness](std::string_view headword) { return base_weight(model, headword); };
}

std::optional<std::string> nearest_headword(const AppState& state) {
    if (from_english(state) || !state.current_entry || !state.current_headword || state.current_is_form)
        return std::nullopt;
    // A row the reader chose is the entry they asked for.
    if (state.focus != Focus::Matches || state.selected_match != 0) return std::nullopt;
    if (*state.current_headword == state.searched) return std::nullopt;
    return state.current_headword;
}

AnalyseWord analyse_with(const AppState& state) {
    return [&analyser = state.analyser](std::string_view word, std::vector<WordAnalysis>& out) {
        analyse_word(analyser, word, out);
    };
}

}  // namespace orvello
