#include <fmt/format.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/formsearch.hpp"
#include "core/search.hpp"
#include "tests/support/fixture.hpp"

namespace orvello {
namespace {

using fixture::Form;
using fixture::word;
using Rows = std::vector<InflectionItem>;
using Words = std::vector<std::string>;

fixture::DataSet small_set() {
    return fixture::make_data_set(
        {
            word("talo", "noun", {"house"}),
            word("talossa", "noun", {"inessive singular of talo"}),
            word("pala", "noun", {"piece"}),
            word("palaa", "verb", {"to burn"}),
            word("palata", "verb", {"to return"}),
            word("tupla", "noun", {"double"}),
        },
        {
            Form{"talo", {"talo"}, {}},
            Form{"taloa", {"talo"}, {}},
            Form{"talossa", {"talo", "talossa"}, {}},
            Form{"talot", {"talo"}, {}},
            Form{"palaa", {"pala", "palaa", "palata"}, {}},
            Form{"tuplat", {"tupla", "tupla"}, {}},
            // damaged values: a base id past the table, a multi index past the
            // table, a multi entry with no ids, a form that is not text
            Form{"taloi", {}, 6},
            Form{"taloks", {}, multi_value_flag | 40},
            Form{"talolla", {}, {}},
            Form{"talo\xff", {"talo"}, {}},
        });
}

TEST(Analyze, ExactFormsOnly) {
    const auto data = small_set();
    struct Case {
        std::string form;
        Words expected;
    };
    const std::vector<Case> cases = {
        {"talo", {"talo"}},
        {"talossa", {"talo", "talossa"}},
        {"palaa", {"pala", "palaa", "palata"}},
        {"tal", {}},
        {"", {}},
        {"Talo", {}},
        {"taloi", {}},
        {"taloks", {}},
        {"talolla", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(indexed_bases(data.form_index, c.form), c.expected) << c.form;
}

TEST(CollectInflections, RowsPerFormWithoutTheFormItself) {
    const auto data = small_set();
    struct Case {
        std::string query;
        Rows expected;
    };
    const std::vector<Case> cases = {
        {"", {}},
        // "talo" is listed only under itself: no row of its own, longer forms follow;
        // damaged values and the non-text key leave no trace
        {"talo", {{"taloa", "talo"}, {"talossa", "talo"}, {"talot", "talo"}}},
        {"taloa", {{"taloa", "talo"}}},
        // one of two analyses is the form itself
        {"talossa", {{"talossa", "talo"}}},
        // several analyses, in stored order
        {"pal", {{"palaa", "pala"}, {"palaa", "palata"}}},
        // a repeated id repeats the row
        {"tu", {{"tuplat", "tupla"}, {"tuplat", "tupla"}}},
        {"x", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(collect_inflections(data.form_index, c.query), c.expected) << c.query;
}

TEST(CollectInflections, AtMostAHundredFormsAreLookedAt) {
    // f000..f009 are listed only under themselves; they use up forms without giving rows.
    std::vector<fixture::Headword> headwords = {word("b", "noun", {"b"})};
    std::vector<Form> forms;
    for (int i = 0; i < 150; ++i) {
        const std::string form = fmt::format("f{:03}", i);
        if (i < 10) {
            headwords.push_back(word(form, "noun", {"x"}));
            forms.push_back(Form{form, {form}, {}});
        } else {
            forms.push_back(Form{form, {"b"}, {}});
        }
    }
    const auto data = fixture::make_data_set(headwords, forms);
    const Rows rows = collect_inflections(data.form_index, "f");
    ASSERT_EQ(rows.size(), 90u);
    EXPECT_EQ(rows.front(), (InflectionItem{"f010", "b"}));
    EXPECT_EQ(rows.back(), (InflectionItem{"f099", "b"}));
}

TEST(CollectInflections, RowsAreCutAtAHundredInsideAForm) {
    std::vector<fixture::Headword> headwords = {word("b1", "noun", {"x"}), word("b2", "noun", {"x"}),
                                                word("b3", "noun", {"x"})};
    std::vector<Form> forms;
    for (int i = 0; i < 50; ++i) forms.push_back(Form{fmt::format("g{:02}", i), {"b1", "b2", "b3"}, {}});
    const auto data = fixture::make_data_set(headwords, forms);
    const Rows rows = collect_inflections(data.form_index, "g");
    ASSERT_EQ(rows.size(), list_limit);
    EXPECT_EQ(rows[98], (InflectionItem{"g32", "b3"}));
    EXPECT_EQ(rows[99], (InflectionItem{"g33", "b1"}));
}

}  // namespace
}  // namespace orvello
