// Entries in the model's order, over a small fixture and a fixture model: a
// headword's own meanings before its less likely readings, which become
// one-line mentions; the readings and inflection rows of a form, likeliest
// first.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/formentry.hpp"
#include "core/query.hpp"
#include "format/write/commonnesswriter.hpp"
#include "tests/support/fixture.hpp"

namespace orvello {
namespace {

using fixture::Form;
using fixture::word;
using Words = std::vector<std::string>;

using fixture::reading;

WordAnalysis past_1sg(std::string verb) {
    WordAnalysis a = reading(std::move(verb), WordClass::Verb, Case::None, Number::Singular);
    a.person = Person::First;
    a.tense = Tense::Past;
    a.mood = Mood::Indicative;
    return a;
}

class Likely : public ::testing::Test {
protected:
    // The form kuulin stores kuula before kuulla, the less common base first, so a result with
    // kuulla in front can only come from reordering by the model.
    Likely()
        : data(fixture::make_data_set({word("kuin", "conj", {"than, as"}), word("kuu", "noun", {"moon"}),
                                       word("kuula", "noun", {"ball"}), word("kuulla", "verb", {"hear"})},
                                      {Form{"kuulin", {"kuula", "kuulla"}, {}}, Form{"kuin", {"kuin"}, {}}})) {
        CommonnessCounts counts;
        counts.scale = 1;
        // The numbers are far apart so that the order is never close: kuulla has 500 against 10
        // for kuula, and the conjunction kind has 1000 against 1 for the instructive plural.
        counts.bases = {{"kuin", {1000, 1000}}, {"kuu", {50, 50}}, {"kuula", {10, 10}}, {"kuulla", {500, 500}}};
        counts.kinds = {{kind_of(reading("kuin", WordClass::Conjunction)), 1000},
                        {kind_of(reading("kuu", WordClass::Noun, Case::Instructive, Number::Plural)), 1},
                        {kind_of(reading("kuu", WordClass::Noun, Case::Nominative, Number::Singular)), 500},
                        {kind_of(past_1sg("kuulla")), 50},
                        {kind_of(reading("kuulla", WordClass::Verb)), 400}};
        image = encode_commonness(counts).value();
        model = load_commonness(image).value();
    }

    // Both words get their less likely reading first, so the output order shows whether the model
    // was applied. Clearing first means any other word ends with no analyses, even when the vector
    // is reused.
    static void analyse(std::string_view w, std::vector<WordAnalysis>& out) {
        out.clear();
        if (w == "kuin") {
            out.push_back(reading("kuu", WordClass::Noun, Case::Instructive, Number::Plural));
            out.push_back(reading("kuin", WordClass::Conjunction));
        }
        if (w == "kuulin") {
            out.push_back(reading("kuula", WordClass::Noun, Case::Instructive, Number::Plural));
            out.push_back(past_1sg("kuulla"));
        }
    }

    // The shown entry's lines: "(pos)" for a section, then its meanings.
    Words shown_lines(const std::string& query, std::vector<std::vector<Expansion>>* expansions = nullptr,
                      std::vector<std::vector<Link>>* links = nullptr) {
        const QueryResults r = find_query(data.dictionary, data.form_index, model, analyse, query);
        const std::optional<Entry> own = lookup_entry(data.dictionary, query);
        // A query that is no headword, such as kuulin, has no entry of its own and passes null;
        // kuin passes its conjunction entry.
        const ShownEntry shown = show_form(data.dictionary, data.form_index, query, r.form, own ? &*own : nullptr);
        Words lines;
        for (const PosSection& s : shown.entry.sections) {
            lines.push_back("(" + s.pos + ")");
            lines.insert(lines.end(), s.meanings.begin(), s.meanings.end());
        }
        // Both lists run over the meanings of all sections in turn, so for kuin index 0 is "than,
        // as" and index 1 is the mention.
        if (expansions) *expansions = shown.content.expansions;
        if (links) *links = shown.content.links;
        return lines;
    }

    // Members are destroyed in reverse order, so the encoded bytes in image outlive the model
    // loaded from them. Keep image declared before model.
    fixture::DataSet data;
    std::vector<std::uint8_t> image;
    Commonness model;
};

TEST_F(Likely, ALessLikelyReadingIsMentionedAfterTheOwnMeanings) {
    std::vector<std::vector<Expansion>> expansions;
    std::vector<std::vector<Link>> links;
    EXPECT_EQ(shown_lines("kuin", &expansions, &links),
              (Words{"(conj)", "than, as", "()", "also: instructive plural of kuu"}));
    // The mention's base word is a link, and nothing is expanded under it.
    ASSERT_EQ(links.size(), 2u);
    // The link's start is an offset into the whole meaning line, "also: " included: kuu begins at
    // 28.
    ASSERT_EQ(links[1].size(), 1u);
    EXPECT_EQ(links[1][0].target, "kuu");
    EXPECT_EQ(std::string("also: instructive plural of kuu").substr(links[1][0].start, 3), "kuu");
    EXPECT_TRUE(expansions[1].empty());

    const QueryResults r = find_query(data.dictionary, data.form_index, model, analyse, "kuin");
    // Two analyses go in but one likelihood comes out, since the conjunction reading is the
    // headword itself. The reading left is a mention, hence index 0.
    EXPECT_EQ(r.form.mentions_from, 0u);
    ASSERT_EQ(r.form.likelihood.size(), 1u);
    EXPECT_LT(r.form.likelihood[0], 0.01);
}

TEST_F(Likely, AFormsReadingsAndRowsComeLikeliestFirst) {
    EXPECT_EQ(shown_lines("kuulin"), (Words{"(verb)", "first-person singular past indicative of kuulla", "(noun)",
                                            "instructive plural of kuula"}));
    const QueryResults r = find_query(data.dictionary, data.form_index, model, analyse, "kuulin");
    std::vector<std::string> bases;
    // The query also works as a prefix, so rows of longer forms could be listed; only those of the
    // exact form are compared.
    for (const InflectionItem& row : r.inflections)
        if (row.form == "kuulin") bases.push_back(row.base);
    EXPECT_EQ(bases, (Words{"kuulla", "kuula"}));
    ASSERT_EQ(r.form.likelihood.size(), 2u);
    EXPECT_GT(r.form.likelihood[0], r.form.likelihood[1]);
}

TEST_F(Likely, WithoutAModelTheFormLeadsAsTheTransducerGivesIt) {
    // This overload takes no model, so the analyser's order stands: the instructive plural comes
    // ahead of the entry's own meaning and without "also:". Dereferencing own unchecked relies on
    // kuin being a headword in the fixture.
    const QueryResults r = find_query(data.dictionary, data.form_index, analyse, "kuin");
    const std::optional<Entry> own = lookup_entry(data.dictionary, "kuin");
    const ShownEntry shown = show_form(data.dictionary, data.form_index, "kuin", r.form, &*own);
    ASSERT_EQ(shown.entry.sections.size(), 2u);
    EXPECT_EQ(shown.entry.sections[0].meanings, (Words{"instructive plural of kuu"}));
    EXPECT_EQ(shown.entry.sections[1].meanings, (Words{"than, as"}));
}

}  // namespace
}  // namespace orvello
