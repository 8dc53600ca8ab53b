// The engine on the images the data build produced from FreeDict and Voikko.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "core/analysis.hpp"
#include "core/search.hpp"
#include "core/state.hpp"
#include "format/utf8.hpp"

namespace orvello {
namespace {

namespace fs = std::filesystem;
using Words = std::vector<std::string>;

// The raw bytes of the images, held on the heap beside the state so that they can outlive it.
struct Images {
    std::vector<std::uint8_t> glosses_fst, glosses_bin, inflections_fst, inflections_multi, mor_vfst;
};

// An unreadable file gives an empty vector, so trouble shows only when the bytes are loaded or
// used.
std::vector<std::uint8_t> read_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// One set of images and one AppState serve all tests of the suite, as loading real data for each
// would repeat the same work. Tests change the state freely and rely on SetUp to clear the query.
class RealData : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        const fs::path dir = ORVELLO_IMAGE_DIR;
        // The initialisers follow the order of the members of Images; all five have the same type,
        // so the compiler would not notice two that were swapped.
        images = new Images{read_file(dir / "glosses.fst"), read_file(dir / "glosses.bin"),
                            read_file(dir / "inflections.fst"), read_file(dir / "inflections-multi.bin"),
                            read_file(ORVELLO_MORPHOLOGY)};
        auto dictionary = load_dictionary(images->glosses_fst, images->glosses_bin);
        ASSERT_TRUE(dictionary) << dictionary.error().message;
        // Reads the headword index of the dictionary, which must still be in its local variable;
        // the move into the state comes last.
        auto morphology =
            load_morphology(images->inflections_fst, images->inflections_multi, dictionary->headword_index);
        ASSERT_TRUE(morphology) << morphology.error().message;
        auto analyser = load_analyser(images->mor_vfst);
        ASSERT_TRUE(analyser) << analyser.error().message;
        loaded = new AppState(std::move(*dictionary), std::move(*morphology), std::move(*analyser), 40, 60);
    }
    static void TearDownTestSuite() {
        // The state goes before the images, so that nothing in it can outlast bytes it may refer
        // to.
        delete loaded;
        delete images;
    }
    void SetUp() override {
        // Loading may have stopped at a failed ASSERT, which leaves the pointer null; the test
        // then fails here instead of dereferencing it.
        ASSERT_NE(loaded, nullptr);
        apply(*loaded, SetQuery{""});
    }

    AppState& state() { return *loaded; }
    // Enters the text one character at a time, as a user would, so the state passes through every
    // prefix. SetQuery in contrast replaces the query at once.
    void type(std::string_view text) {
        for (Utf8Char c : Utf8Chars(text)) apply(*loaded, InsertChar{c.value});
    }
    bool has_inflections() const { return loaded->morphology.form_index.key_count() > 0; }

    // Every link must be a clickable run of one meaning that leads to a shown entry.
    void check_content(const std::string& headword, const Entry& entry, const EntryContent& content) {
        // Flattens the meanings of all sections into one list, since links and expansions are
        // indexed that way: with sections of 2 and 3 meanings, the first meaning of the second
        // section has index 2.
        std::vector<const Meaning*> meanings;
        for (const PosSection& s : entry.sections)
            for (const Meaning& m : s.meanings) meanings.push_back(&m);
        // Both sizes must be right before the loop, which uses k as an index into all three lists.
        ASSERT_EQ(content.links.size(), meanings.size());
        ASSERT_EQ(content.expansions.size(), meanings.size());
        for (std::size_t k = 0; k < meanings.size(); ++k) {
            const std::string& text = *meanings[k];
            // Links must come in order and not overlap. The end is exclusive: after a link over
            // bytes 0 to 4, the next may start at 4 but not at 3.
            std::size_t last_end = 0;
            for (const Link& link : content.links[k]) {
                ASSERT_LT(link.start, link.end);
                ASSERT_LE(link.end, text.size());
                EXPECT_GE(link.start, last_end) << text;
                last_end = link.end;
                const std::string linked = text.substr(link.start, link.end - link.start);
                // Offsets count bytes, so a link that cut a letter such as "ä" in two would give
                // invalid UTF-8 here.
                EXPECT_TRUE(is_valid_utf8(linked)) << text;
                // the headword as written is never a link (a form of it may be)
                EXPECT_NE(linked, headword) << text;
                // Looks up the target, not the linked text, because the text may be an inflected
                // form of it.
                auto target = lookup_entry(state().dictionary, link.target);
                ASSERT_TRUE(target) << link.target;
                EXPECT_FALSE(target->sections.empty()) << link.target;
            }
            EXPECT_LE(content.expansions[k].size(), 3u);
        }
    }

    static Images* images;
    static AppState* loaded;
};
Images* RealData::images = nullptr;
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
    // The state keeps expansions and links in separate fields; they are put together here in the
    // order EntryContent has them.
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
    EXPECT_EQ(state().matches.size(), list_limit);  // "olla" starts more than 100 headwords
    check_content("olla", entry, {state().current_expansions, state().current_links});
    // "pitää hallussaan" is one headword: linked as a whole, not word by word
    bool found = false;
    // Compares the targets over all meanings, so the phrase may be linked from any one of them.
    for (const auto& links : state().current_links)
        for (const Link& l : links) found = found || l.target == "pitää hallussaan";
    EXPECT_TRUE(found);
}

TEST_F(RealData, MultiWordHeadword) {
    // The trailing space is part of the query and leaves out longer single words that merely begin
    // with the same letters.
    type("hyvää ");
    ASSERT_FALSE(state().matches.empty());
    for (const std::string& m : state().matches) EXPECT_TRUE(m.starts_with("hyvää ")) << m;
    EXPECT_NE(std::find(state().matches.begin(), state().matches.end(), "hyvää päivää"), state().matches.end());
    apply(state(), SetQuery{"hyvää päivää"});
    // In byte order a string comes before every longer one that begins with it, so an exact
    // headword is the first match.
    EXPECT_EQ(state().matches.front(), "hyvää päivää");
    ASSERT_TRUE(state().current_entry);
    EXPECT_EQ(state().current_entry->sections[0].pos, "phrase");
}

TEST_F(RealData, InflectedFormWithOneBaseWord) {
    EXPECT_EQ(analyze(state().morphology, "koirille"), (Words{"koira"}));
    // no headword begins with the form: its base word's entry is shown
    type("koirille");
    EXPECT_TRUE(state().matches.empty());
    // An empty match list alone does not count as no result: the inflection row still gives
    // something to show.
    EXPECT_FALSE(state().no_results);
    ASSERT_FALSE(state().inflections.empty());
    EXPECT_EQ(state().inflections.front(), (InflectionItem{"koirille", "koira"}));
    EXPECT_EQ(state().current_headword, "koira");
    ASSERT_TRUE(state().current_entry);
    EXPECT_EQ(state().current_entry->sections[0].pos, "noun");
}

TEST_F(RealData, FormsWithSeveralBaseWords) {
    EXPECT_EQ(analyze(state().morphology, "taloja"), (Words{"talo", "talot"}));
    // "tuli" is a headword of its own and also a form of "tulla"; its own
    // analysis gives no row
    type("tuli");
    EXPECT_EQ(state().matches.front(), "tuli");
    ASSERT_FALSE(state().inflections.empty());
    EXPECT_EQ(state().inflections.front(), (InflectionItem{"tuli", "tulla"}));
    for (const InflectionItem& row : state().inflections) {
        // A row whose form equals its base would be the headword's own analysis, which must not be
        // listed.
        EXPECT_NE(row.form, row.base);
        EXPECT_TRUE(row.form.starts_with("tuli")) << row.form;
    }
    // Enter on the row searches the base word
    apply(state(), SwitchFocus{});
    // The focus decides which list supplies the shown entry: moving it to the inflections replaces
    // "tuli" with the base word of the first row.
    EXPECT_EQ(state().current_headword, "tulla");
    apply(state(), Accept{});
    // The query becomes the base word, not the form that was listed.
    EXPECT_EQ(state().query, "tulla");
    EXPECT_EQ(state().matches.front(), "tulla");
    EXPECT_EQ(state().focus, Focus::Matches);
}

TEST_F(RealData, KnownFormWithoutMatchesShowsItsBaseWord) {
    type("talossa");
    EXPECT_TRUE(state().matches.empty());
    EXPECT_EQ(state().current_headword, "talo");
    ASSERT_TRUE(state().current_entry);
    // The entry reached through the form must equal the one looked up directly.
    EXPECT_EQ(*state().current_entry, lookup_entry(state().dictionary, "talo").value());
    EXPECT_FALSE(state().current_links.empty());
    // a query that is neither a headword prefix nor a form prefix finds nothing
    apply(state(), SetQuery{"talossaxq"});
    EXPECT_TRUE(state().no_results);
    EXPECT_FALSE(state().current_headword);
}

TEST_F(RealData, SampledEntriesHaveConsistentLinks) {
    // a sample spread over the whole index
    FstStream stream = state().dictionary.headword_index.stream_all();
    std::size_t i = 0;
    while (auto item = stream.next()) {
        // Takes the keys at 0, 997, 1994 and so on; the counter also advances for skipped keys.
        if (i++ % 997 != 0) continue;
        const std::string headword(item->key);
        auto entry = lookup_entry(state().dictionary, headword);
        ASSERT_TRUE(entry) << headword;
        // Builds the content directly, without going through the query. An ASSERT that fails
        // inside check_content returns only from that helper, so the loop goes on with the next
        // sample.
        check_content(headword, *entry,
                      build_entry_content(state().dictionary, state().morphology, headword, *entry));
    }
}

}  // namespace
}  // namespace orvello
