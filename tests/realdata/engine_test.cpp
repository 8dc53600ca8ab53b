// The engine on the images the data build produced from FreeDict and Voikko.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "core/formsearch.hpp"
#include "core/functionwords.hpp"
#include "core/search.hpp"
#include "format/meaningline.hpp"
#include "format/utf8.hpp"
#include "screen/state.hpp"
#include "screen/view.hpp"
#include "tests/support/realdata.hpp"

namespace orvello {
namespace {

using Words = std::vector<std::string>;

// Loads the images once for the whole suite and shares one AppState between the tests. A test
// drives it with apply and reads the resulting fields, so what it does stays in the state until
// the next event; between tests SetUp clears the query.
class RealData : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // A failed ASSERT returns from this function with loaded still null. The null check in
        // SetUp then stops a test before it can dereference the pointer.
        auto data = load_real_data(ORVELLO_IMAGE_DIR, ORVELLO_MORPHOLOGY);
        ASSERT_TRUE(data) << data.error().message;
        loaded = new AppState(*data);
    }
    static void TearDownTestSuite() { delete loaded; }
    void SetUp() override {
        ASSERT_NE(loaded, nullptr);
        apply(*loaded, SetQuery{""});
    }

    AppState& state() { return *loaded; }
    // Sends one event per code point, not per byte, so "pää" is three insertions although it takes
    // five bytes. The state passes through each shorter query on the way, while SetQuery replaces
    // the text in one step.
    void type(std::string_view text) {
        for (Utf8Char c : Utf8Chars(text)) apply(*loaded, InsertChar{c.value});
    }
    bool has_inflections() const { return loaded->data->form_index.keys.key_count() > 0; }

    // Every link must be a clickable run of one meaning that leads to a shown entry.
    void check_content(const std::string& headword, const Entry& entry, const EntryContent& content) {
        // Links and expansions are numbered by meaning across the whole entry, not within a
        // section. With sections of two and three meanings, the first meaning of the second
        // section is number 2.
        std::vector<const Meaning*> meanings;
        for (const PosSection& s : entry.sections)
            for (const Meaning& m : s.meanings) meanings.push_back(&m);
        // Both sizes must hold before the loop indexes the lists by k. A failed ASSERT leaves only
        // this helper, and the calling test goes on.
        ASSERT_EQ(content.links.size(), meanings.size());
        ASSERT_EQ(content.expansions.size(), meanings.size());
        for (std::size_t k = 0; k < meanings.size(); ++k) {
            const std::string& text = *meanings[k];
            const std::vector<MeaningPart> finnish = finnish_parts(text);
            std::size_t last_end = 0;
            for (const Link& link : content.links[k]) {
                // English translations and notes are never looked at
                EXPECT_TRUE(std::any_of(
                    finnish.begin(), finnish.end(),
                    [&](const MeaningPart& p) { return link.start >= p.start && link.end <= p.start + p.text.size(); }))
                    << text << " @" << link.start;
                // Offsets are bytes into the meaning text. These two checks come before substr,
                // which throws if the start lies beyond the end of the text.
                ASSERT_LT(link.start, link.end);
                ASSERT_LE(link.end, text.size());
                // Links come in text order and may touch but not overlap: after a link that ends
                // at 9, the next may start at 9 but not at 8.
                EXPECT_GE(link.start, last_end) << text;
                last_end = link.end;
                const std::string linked = text.substr(link.start, link.end - link.start);
                // A link that began or ended inside a two-byte letter such as ä would yield
                // invalid UTF-8 here.
                EXPECT_TRUE(is_valid_utf8(linked)) << text;
                // the headword as written is never a link (a form of it may be)
                EXPECT_NE(linked, headword) << text;
                // The target is looked up by itself because it can differ from the linked text, as
                // when an inflected form leads to its base word.
                auto target = lookup_entry(state().data->dictionary, link.target);
                ASSERT_TRUE(target) << link.target;
                EXPECT_FALSE(target->sections.empty()) << link.target;
            }
            // A meaning may have fewer expansions than links, but never more than three.
            EXPECT_LE(content.expansions[k].size(), 3u);
        }
    }

    static AppState* loaded;
};
// Starts as null, which is what SetUp tests for when loading has failed.
AppState* RealData::loaded = nullptr;

TEST_F(RealData, CommonNoun) {
    type("talo");
    ASSERT_FALSE(state().matches.empty());
    EXPECT_EQ(state().matches.front(), "talo");
    EXPECT_EQ(state().current_headword, "talo");
    ASSERT_TRUE(state().current_entry);
    const Entry& entry = *state().current_entry;
    ASSERT_EQ(entry.sections.size(), 1u);
    EXPECT_EQ(entry.sections[0].pos, "noun");
    ASSERT_FALSE(entry.sections[0].meanings.empty());
    EXPECT_TRUE(entry.sections[0].meanings[0].starts_with("house")) << entry.sections[0].meanings[0];
    // EntryContent takes the expansions first and the links second. Here they come from the state,
    // so the check covers what typing produced and not a separate build.
    check_content("talo", entry, {state().current_expansions, state().current_links});
    // every match really begins with the query, in byte order
    EXPECT_TRUE(std::is_sorted(state().matches.begin(), state().matches.end()));
    for (const std::string& m : state().matches) EXPECT_TRUE(m.starts_with("talo")) << m;
}

TEST_F(RealData, VerbWithAMultiWordLink) {
    type("olla");
    ASSERT_TRUE(state().current_entry);
    const Entry& entry = *state().current_entry;
    ASSERT_FALSE(entry.sections.empty());
    EXPECT_EQ(entry.sections[0].pos, "verb");
    EXPECT_GE(entry.sections[0].meanings.size(), 5u);
    // The list is cut at list_limit, so reaching exactly that size shows that the limit was
    // applied.
    EXPECT_EQ(state().matches.size(), list_limit);  // "olla" starts more than 100 headwords
    check_content("olla", entry, {state().current_expansions, state().current_links});
    // "pitää hallussaan" is one headword: linked as a whole, not word by word
    bool found = false;
    for (const auto& links : state().current_links)
        for (const Link& l : links) found = found || l.target == "pitää hallussaan";
    EXPECT_TRUE(found);
}

TEST_F(RealData, MultiWordHeadword) {
    // The trailing space is part of the query. It keeps out "hyvää" itself and longer single
    // words, and leaves headwords that have more words after it.
    type("hyvää ");
    ASSERT_FALSE(state().matches.empty());
    for (const std::string& m : state().matches) EXPECT_TRUE(m.starts_with("hyvää ")) << m;
    EXPECT_NE(std::find(state().matches.begin(), state().matches.end(), "hyvää päivää"), state().matches.end());
    apply(state(), SetQuery{"hyvää päivää"});
    // A string sorts before its own extensions, so in byte order the exact headword comes ahead of
    // longer ones that begin with it.
    EXPECT_EQ(state().matches.front(), "hyvää päivää");
    ASSERT_TRUE(state().current_entry);
    EXPECT_EQ(state().current_entry->sections[0].pos, "phrase");
}

TEST_F(RealData, InflectedFormWithOneBaseWord) {
    // Asks the form index directly first, so a wrong base word in the data shows up apart from a
    // fault in how the state presents it.
    EXPECT_EQ(indexed_bases(state().data->form_index, "koirille"), (Words{"koira"}));
    // no headword begins with the form: it leads the matches as a form, and
    // its form entry links and expands its base word
    type("koirille");
    EXPECT_EQ(state().matches, (Words{"koirille"}));
    // form_row tells that the leading match is a form and not a headword. A lone form counts as a
    // result, so no_results stays false.
    EXPECT_TRUE(state().form_row);
    EXPECT_FALSE(state().no_results);
    ASSERT_FALSE(state().inflections.empty());
    EXPECT_EQ(state().inflections.front(), (InflectionItem{"koirille", "koira"}));
    EXPECT_EQ(state().current_headword, "koirille");
    ASSERT_TRUE(state().current_entry);
    ASSERT_FALSE(state().current_links.empty());
    // The form's entry has a single link in its first meaning, and that link names the base word.
    ASSERT_EQ(state().current_links[0].size(), 1u);
    EXPECT_EQ(state().current_links[0][0].target, "koira");
    ASSERT_FALSE(state().current_expansions[0].empty());
    EXPECT_EQ(state().current_expansions[0][0].phrase, "koira");
    // The expansion carries the base word's complete entry, equal to what a direct lookup returns.
    EXPECT_EQ(state().current_expansions[0][0].entry, lookup_entry(state().data->dictionary, "koira").value());
}

TEST_F(RealData, FormsWithSeveralBaseWords) {
    // One form can belong to two headwords, and both are returned, in this order.
    EXPECT_EQ(indexed_bases(state().data->form_index, "taloja"), (Words{"talo", "talot"}));
    // "tuli" is a headword of its own and also a form of "tulla"; its own
    // analysis gives no row
    type("tuli");
    // As a headword, "tuli" keeps its place at the front of the matches. Its reading as a form of
    // "tulla" goes into the separate inflections list.
    EXPECT_EQ(state().matches.front(), "tuli");
    ASSERT_FALSE(state().inflections.empty());
    EXPECT_EQ(state().inflections.front(), (InflectionItem{"tuli", "tulla"}));
    for (const InflectionItem& row : state().inflections) {
        EXPECT_NE(row.form, row.base);
        EXPECT_TRUE(row.form.starts_with("tuli")) << row.form;
    }
    // Enter on the row searches the base word
    apply(state(), SwitchFocus{});
    // Moving the focus is enough to show the base word of the selected row; the query changes only
    // with Accept.
    EXPECT_EQ(state().current_headword, "tulla");
    // Accept acts on the list that has the focus, so it has to follow SwitchFocus. It puts the
    // base word into the query and returns the focus to the matches.
    apply(state(), Accept{});
    EXPECT_EQ(state().query, "tulla");
    EXPECT_EQ(state().matches.front(), "tulla");
    EXPECT_EQ(state().focus, Focus::Matches);
}

TEST_F(RealData, KnownFormWithoutMatchesShowsItsBaseWord) {
    type("talossa");
    EXPECT_EQ(state().matches, (Words{"talossa"}));
    EXPECT_EQ(state().current_headword, "talossa");
    ASSERT_TRUE(state().current_entry);
    ASSERT_FALSE(state().current_expansions.empty());
    ASSERT_FALSE(state().current_expansions[0].empty());
    // The expansion under the form holds the entry of "talo", so a reader gets the translation
    // without a second search.
    EXPECT_EQ(state().current_expansions[0][0].entry, lookup_entry(state().data->dictionary, "talo").value());
    EXPECT_FALSE(state().current_links.empty());
    // a query that is neither a headword prefix nor a form prefix finds nothing
    apply(state(), SetQuery{"talossaxq"});
    EXPECT_TRUE(state().no_results);
    EXPECT_FALSE(state().current_headword);
}

TEST_F(RealData, SampledEntriesHaveConsistentLinks) {
    // a sample spread over the whole index
    FstStream stream = state().data->dictionary.headword_index.stream_all();
    std::size_t i = 0;
    while (auto item = stream.next()) {
        // The counter advances for skipped keys too, so the sample is keys 0, 997, 1994 and so on.
        if (i++ % 997 != 0) continue;
        const std::string headword(item->key);
        auto entry = lookup_entry(state().data->dictionary, headword);
        // A headword without an entry ends the test, while failures inside check_content are
        // recorded and the loop carries on with the next sample.
        ASSERT_TRUE(entry) << headword;
        check_content(headword, *entry,
                      build_entry_content(state().data->dictionary, state().data->form_index, headword, *entry));
    }
}

// Entries of frequent words as a reader meets them: what must and must not be in them.
TEST_F(RealData, FrequentEntriesReadCleanly) {
    struct Case {
        std::string headword;
        std::vector<std::string> no_sections;     // parts of speech the entry must not have
        std::vector<std::string> meaning_has;     // some meaning contains each
        std::vector<std::string> no_meaning_has;  // no meaning contains any
        std::vector<std::string> not_expanded;    // no first-level expansion of these
        std::vector<std::string> not_linked_in;   // "meaning prefix|word": that word of it is no link
    };
    const std::vector<Case> cases = {
        {"tämä", {"det"}, {"this"}, {}, {}, {}},
        {"ei", {"det", "prep"}, {"no"}, {}, {}, {}},
        {"kanssa", {"prep"}, {"with"}, {}, {}, {}},
        {"sekunti", {"adj"}, {"second"}, {}, {}, {}},
        {"se", {"det"}, {"it"}, {"I'm rubber, you're glue", "unlovableness"}, {}, {}},
        {"että", {}, {"that"}, {"sacrament of reconciliation"}, {}, {}},
        {"ne", {}, {"they"}, {"haves"}, {}, {}},
        {"talo", {}, {"house, home"}, {}, {"house", "home"}, {}},
        {"kaarittaa", {}, {"rib [to equip with ribs]"}, {}, {"to"}, {"rib [to equip with ribs]|to"}},
        // run-together translations split where eng-fin vouches for each word
        {"valita", {}, {"select, elect"}, {"select elect"}, {}, {}},
        {"päivittää", {}, {"update, upgrade"}, {"update upgrade"}, {}, {}},
    };
    for (const Case& c : cases) {
        auto entry = lookup_entry(state().data->dictionary, c.headword);
        ASSERT_TRUE(entry) << c.headword;
        // Collected in section order, the same numbering that the content's links use, so a
        // position in this list can index them further down.
        std::vector<std::string> meanings;
        for (const PosSection& s : entry->sections) {
            for (const std::string& pos : c.no_sections) EXPECT_NE(s.pos, pos) << c.headword;
            meanings.insert(meanings.end(), s.meanings.begin(), s.meanings.end());
        }
        // Finds the text anywhere in a meaning, so "house, home" may be followed or preceded by
        // other words.
        auto any_has = [&](const std::string& text) {
            return std::any_of(meanings.begin(), meanings.end(),
                               [&](const std::string& m) { return m.find(text) != std::string::npos; });
        };
        for (const std::string& t : c.meaning_has) EXPECT_TRUE(any_has(t)) << c.headword << ": " << t;
        for (const std::string& t : c.no_meaning_has) EXPECT_FALSE(any_has(t)) << c.headword << ": " << t;
        // Built straight from the dictionary, since this test sets no query and the state
        // therefore holds no entry for the word.
        const EntryContent content =
            build_entry_content(state().data->dictionary, state().data->form_index, c.headword, *entry);
        check_content(c.headword, *entry, content);
        for (const auto& list : content.expansions)
            for (const Expansion& e : list)
                for (const std::string& w : c.not_expanded) EXPECT_NE(e.phrase, w) << c.headword;
        for (const std::string& place : c.not_linked_in) {
            // Splits at the bar: "rib [to equip with ribs]|to" gives the meaning prefix "rib [to
            // equip with ribs]" and the word "to".
            const std::string prefix = place.substr(0, place.find('|')), word = place.substr(place.find('|') + 1);
            auto it = std::find_if(meanings.begin(), meanings.end(),
                                   [&](const std::string& m) { return m.starts_with(prefix); });
            // Without this check a changed meaning text would leave nothing to compare, and the
            // index below would be out of range.
            ASSERT_NE(it, meanings.end()) << c.headword << ": " << prefix;
            for (const Link& l : content.links[it - meanings.begin()])
                EXPECT_NE(it->substr(l.start, l.end - l.start), word) << c.headword;
        }
    }
}

// The figures of what an entry costs a reader: lines at 80 columns and where
// the first-level expansions go, over a fixed random sample of entries.
TEST_F(RealData, EntryFiguresOverASample) {
    // The stream only runs forward, so the keys are gathered first to allow random picks by index.
    std::vector<std::string> headwords;
    FstStream stream = state().data->dictionary.headword_index.stream_all();
    while (auto item = stream.next()) headwords.emplace_back(item->key);
    // The standard fixes the output of mt19937 for a given seed, and a plain remainder adds
    // nothing that depends on the library. The same index therefore gives the same sample on each
    // run.
    std::mt19937 random(20261220);
    std::vector<std::size_t> lines, narrow;
    std::size_t expansions = 0, to_function_words = 0;
    for (int i = 0; i < 500; ++i) {
        // Picks are independent, so a headword can be drawn twice and then counts twice in the
        // figures.
        const std::string& headword = headwords[random() % headwords.size()];
        auto entry = lookup_entry(state().data->dictionary, headword);
        ASSERT_TRUE(entry) << headword;
        const EntryContent content =
            build_entry_content(state().data->dictionary, state().data->form_index, headword, *entry);
        lines.push_back(
            render_entry_content(headword, entry->sections, content.expansions, content.links, false, 80).lines.size());
        narrow.push_back(
            render_entry_content(headword, entry->sections, content.expansions, content.links, false, 46).lines.size());
        for (const auto& list : content.expansions) {
            for (const Expansion& e : list) {
                ++expansions;
                // An expansion counts when its phrase or its base word is a function word. Without
                // a base, value_or repeats the phrase, which changes nothing; the condition adds
                // at most one per expansion.
                if (is_function_word(e.phrase) || is_function_word(e.base.value_or(e.phrase))) ++to_function_words;
            }
        }
    }
    // Sorting makes the positions meaningful: of 500 counts, index 250 is the median and index 450
    // the 90th percentile.
    std::sort(lines.begin(), lines.end());
    std::printf("500 random entries at 80 columns: median %zu lines, 90th percentile %zu, longest %zu\n",
                lines[lines.size() / 2], lines[lines.size() * 9 / 10], lines.back());
    std::sort(narrow.begin(), narrow.end());
    std::printf(
        "the same at 46 columns (the entry pane at 80 x 24): median %zu lines, 90th percentile %zu, "
        "longest %zu\n",
        narrow[narrow.size() / 2], narrow[narrow.size() * 9 / 10], narrow.back());
    // This is the one limit set on entry length; the other line counts are printed for comparison
    // and fail nothing.
    EXPECT_LT(narrow[narrow.size() * 9 / 10], 40u);
    std::printf("first-level expansions: %zu, of them to function words: %zu\n", expansions, to_function_words);
    // These five words are reported by name and are not added to the sample or to the function
    // word count.
    for (const char* word : {"talo", "olla", "laskea", "se", "ei"}) {
        auto entry = lookup_entry(state().data->dictionary, word);
        ASSERT_TRUE(entry) << word;
        const EntryContent content =
            build_entry_content(state().data->dictionary, state().data->form_index, word, *entry);
        std::printf(
            "%s: %zu lines at 80 columns\n", word,
            render_entry_content(word, entry->sections, content.expansions, content.links, false, 80).lines.size());
    }
    // No sampled entry may spend a first-level expansion on a function word, so a single one fails
    // the test.
    EXPECT_EQ(to_function_words, 0u);
}

// What a reader takes in at a glance: of the own meanings (the first 12) of
// frequent words, how many begin on the first screen of the entry pane at
// 80 x 24 (46 columns, 22 lines), with everything the pane shows before them.
TEST_F(RealData, OwnMeaningsOfFrequentWordsOnTheFirstScreen) {
    constexpr std::uint16_t pane_width = 46, pane_height = 22;
    constexpr std::size_t counted = 12;
    std::size_t own = 0, visible = 0;
    for (const char* word : {"olla",   "ei",    "se",    "että",  "joka",   "mikä",    "hän",    "tämä",  "myös",
                             "vain",   "jo",    "mutta", "nyt",   "sitten", "vielä",   "jos",    "koska", "aina",
                             "paljon", "hyvin", "yksi",  "kaksi", "suuri",  "kysymys", "vastaus"}) {
        // render_entry draws what the state shows, so the query must be set first. The separate
        // lookup below supplies the word's own meanings to search for in those lines.
        apply(state(), SetQuery{word});
        auto entry = lookup_entry(state().data->dictionary, word);
        ASSERT_TRUE(entry) << word;
        const std::vector<ui::Line> lines = render_entry(state(), pane_width).lines;
        // Each own meaning where it begins: the next line that opens a meaning
        // whose text it starts.
        std::size_t at = 0, mine = 0, seen = 0;
        for (const PosSection& section : entry->sections) {
            for (const Meaning& meaning : section.meanings) {
                // Leaves only the inner loop. In later sections the count is already reached, so
                // their loops end at once.
                if (mine == counted) break;
                ++mine;
                for (std::size_t l = at; l < lines.size(); ++l) {
                    const std::string text = ui::line_text(lines[l]);
                    // A long meaning wraps, so its first line holds only its beginning. The
                    // meaning is therefore tested for starting with the line's text, after the two
                    // characters of the bullet, and not the other way round.
                    if (!text.starts_with("- ") || !meaning.starts_with(text.substr(2))) continue;
                    // The next search starts below this line, so two meanings with the same
                    // opening words are matched to different lines. A meaning that is not found
                    // leaves the position alone and counts as not visible.
                    at = l + 1;
                    // Lines count from 0, so numbers 0 to 21 are on the first screen.
                    if (l < pane_height) ++seen;
                    break;
                }
            }
        }
        std::printf("%-8s %2zu of %2zu own meanings on the first screen\n", word, seen, mine);
        own += mine;
        visible += seen;
    }
    std::printf("in all %zu of %zu (%.1f %%)\n", visible, own, 100.0 * visible / own);
    // A share of nine tenths in whole numbers: with 200 meanings counted, at least 180 must be
    // visible.
    EXPECT_GE(visible * 10, own * 9);
}

}  // namespace
}  // namespace orvello
