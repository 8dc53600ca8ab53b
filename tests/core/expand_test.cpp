/*
 * Checks how text is cut into words, how a phrase is looked up, and how an entry's meanings turn
 * into expansions and links. The tests build a small dictionary with its form index, run one
 * function over a table of rows, and compare the results as short strings, so a row shows its
 * whole outcome. The rows for whole entries also pin what one meaning leaves behind for the next,
 * since a phrase expanded once in a build is not expanded again. The last test passes that set of
 * seen phrases in by hand and reads it back.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/expand.hpp"
#include "tests/support/fixture.hpp"

namespace orvello {
namespace {

using fixture::Form;
using fixture::word;
using Words = std::vector<std::string>;

// The entries overlap on purpose. "kuusi" is a headword and also a form of "kuu", "tyhjä" has no
// sections, and "kuningaskunta" has an entry besides the five-word phrase it ends, so a window
// that is too short would be noticed. What is absent matters too: "— pitää, kiinni" expects
// nothing for "kiinni" because there is no such headword, so a new word here can change rows
// below.
fixture::DataSet glossary() {
    return fixture::make_data_set(
        {
            word("talo", "noun", {"house", "— vrt. auto"}),
            word("talossa", "noun", {"— inessiivi sanasta talo"}),
            word("auto", "noun", {"car"}),
            word("olla", "verb", {"to be"}),
            word("olla olemassa", "verb", {"to exist"}),
            word("pitää", "verb", {"to hold"}),
            word("pitää kiinni", "verb", {"to hold on to"}),
            word("ja", "conj", {"and"}),
            word("kuu", "noun", {"moon"}),
            word("kuusi", "num", {"six"}),
            word("pala", "noun", {"piece"}),
            word("palaa", "verb", {"to burn"}),
            word("palata", "verb", {"to return"}),
            word("yksi", "num", {"one"}),
            word("kaksi", "num", {"two"}),
            word("kolme", "num", {"three"}),
            word("neljä", "num", {"four"}),
            word("e", "noun", {"the letter e"}),
            word("ä", "noun", {"the letter ä"}),
            word("Ison-Britannian ja Pohjois-Irlannin yhdistynyt kuningaskunta", "name", {"United Kingdom"}),
            word("kuningaskunta", "noun", {"kingdom"}),
            word("törkeä rikos", "noun", {"aggravated offence"}),
            word("törkeä", "adj", {"gross"}),
            word("rikos", "noun", {"crime"}),
            fixture::Headword{"tyhjä", {}, false},
        },
        {
            Form{"on", {"olla"}, {}},
            Form{"taloja", {"talo"}, {}},
            Form{"talossa", {"talo", "talossa"}, {}},
            Form{"kuusi", {"kuu", "kuusi"}, {}},
            Form{"palaa", {"pala", "palaa", "palata"}, {}},
            Form{"tyhjiä", {"tyhjä"}, {}},
        });
}

// "phrase->base{nested of section 0|nested of section 1}", enough to tell the shapes apart.
std::string show(const Expansion& e) {
    std::string s = e.phrase;
    if (e.base) s += "->" + *e.base;
    // Nested lists are printed only if one of them holds something. An expansion whose sections
    // gave nothing therefore reads as "auto", the same as one with no nested lists at all; a test
    // that needs the difference must look at nested itself.
    const bool any = std::any_of(e.nested.begin(), e.nested.end(), [](const auto& l) { return !l.empty(); });
    if (any) {
        s += "{";
        for (std::size_t i = 0; i < e.nested.size(); ++i) {
            // The bar is written even when a section is empty, which keeps positions readable:
            // hits in the second section alone would give "x{|a}".
            if (i) s += "|";
            for (std::size_t j = 0; j < e.nested[i].size(); ++j) s += (j ? "," : "") + show(e.nested[i][j]);
        }
        s += "}";
    }
    return s;
}
Words show(const std::vector<Expansion>& list) {
    Words out;
    for (const Expansion& e : list) out.push_back(show(e));
    return out;
}
// "target@start-end"
Words show(const std::vector<Link>& links) {
    // The name is that of the entry the link leads to, while the range covers the word as written.
    // "— taloja" gives "talo@4-10", six bytes of "taloja" leading to "talo".
    Words out;
    for (const Link& l : links) out.push_back(l.target + "@" + std::to_string(l.start) + "-" + std::to_string(l.end));
    return out;
}

// All texts go into one section, so list i of the resulting expansions and links belongs to
// texts[i].
Entry meanings(std::vector<std::string> texts) { return Entry{{PosSection{"noun", std::move(texts)}}}; }

TEST(SplitWords, CutsAtWhiteSpaceWithByteRanges) {
    struct Case {
        std::string text;
        Words expected;  // "word@start-end"
    };
    // Ranges are byte offsets with the end exclusive. In the no-break space row "talo" is 0-4, the
    // two-byte space moves "auto" to 6-10, the three-byte ideographic space moves "x" to 13-14,
    // and the three-byte thin space moves "y" to 17-18. A zero-width space does not cut, so "x",
    // its three bytes and "y" stay one word of five.
    const std::vector<Case> cases = {
        {"", {}},
        {" \t\n ", {}},
        {"a b", {"a@0-1", "b@2-3"}},
        {"  talo   auto ", {"talo@2-6", "auto@9-13"}},
        // no-break space (2 bytes), ideographic space (3 bytes), U+2009 thin space
        {"talo\u00a0auto\u3000x\u2009y", {"talo@0-4", "auto@6-10", "x@13-14", "y@17-18"}},
        // not White_Space: zero-width space, typographic apostrophe
        {"x\u200by o\u2019", {"x\u200by@0-5", "o\u2019@6-10"}},
    };
    for (const Case& c : cases) {
        Words got;
        for (const Word& w : split_words(c.text))
            got.push_back(std::string(w.text) + "@" + std::to_string(w.start) + "-" + std::to_string(w.end));
        EXPECT_EQ(got, c.expected) << c.text;
    }
}

TEST(LookupCandidates, OwnEntryFirstThenBaseWordsWithEntries) {
    const auto data = glossary();
    struct Case {
        std::string phrase;
        std::vector<std::string> bases;  // "" for the phrase's own entry
    };
    // The order is part of the contract: the phrase's own entry, then the base words as the form
    // index lists them. "palaa" has the bases pala, palaa and palata; the middle one is the phrase
    // itself and drops out, leaving own entry, pala, palata. "talot" is neither headword nor form
    // here, and "Auto" finds nothing because lookup does not fold case.
    const std::vector<Case> cases = {
        {"auto", {""}},
        {"kuusi", {"", "kuu"}},
        {"talossa", {"", "talo"}},  // the form's own headword is not repeated as a base
        {"palaa", {"", "pala", "palata"}},
        {"taloja", {"talo"}},
        {"on", {"olla"}},
        {"tyhjiä", {"tyhjä"}},  // kept although it has no sections
        {"talot", {}},
        {"Auto", {}},
    };
    for (const Case& c : cases) {
        Words got;
        for (const Candidate& cand : lookup_candidates(data.dictionary, data.form_index, c.phrase)) {
            got.push_back(cand.base.value_or(""));
            // Comparing bases alone would miss a candidate paired with the wrong entry. With a
            // base the entry must be that of the base, without one that of the phrase.
            EXPECT_EQ(cand.entry, lookup_entry(data.dictionary, cand.base.value_or(c.phrase)).value()) << c.phrase;
        }
        EXPECT_EQ(got, c.bases) << c.phrase;
    }
}

TEST(BuildEntryContent, ExpansionsAndLinksPerMeaning) {
    const auto data = glossary();
    struct Case {
        const char* what;
        // The glossary has no "x", so rows with that headword suppress nothing as the entry's own
        // word. With a real headword the whole phrase is skipped and shorter windows are tried:
        // inside "törkeä rikos" the text still links "törkeä" and "rikos" separately.
        std::string headword;
        std::vector<std::string> texts;
        // One list per meaning, so {{}} means one meaning that expanded nothing. In "— taloja,
        // auto; taloja" the first "taloja" shares its part with another item and is not expanded,
        // while the second stands alone after the semicolon and is. It shows as "taloja->talo"
        // without {auto}, because "auto" was already expanded earlier in that text.
        std::vector<Words> expansions;
        // The dash takes three bytes and the space one, hence the start at 4. Letters such as "ä"
        // take two bytes: "neljä" starting at 24 ends at 30, not 29.
        std::vector<Words> links;
    };
    // Meanings here are all Finnish ("— ..."), so offsets start at 4, except
    // where a case is about the English parts.
    const std::vector<Case> cases = {
        {"an item that is a headword is expanded; its glosses expand one level further",
         "x",
         {"— talo"},
         {{"talo{auto}"}},
         {{"talo@4-8"}}},
        {"a word inside a longer definition is a link only",
         "talossa",
         {"— inessiivi sanasta talo"},
         {{}},
         {{"talo@22-26"}}},
        {"the shown headword is neither expanded nor linked", "talo", {"— a talo is a house"}, {{}}, {{}}},
        {"a word in two meanings expands once and links every time",
         "x",
         {"— auto", "— auto or auto"},
         {{"auto"}, {}},
         {{"auto@4-8"}, {"auto@4-8", "auto@12-16"}}},
        {"an item that is a form is expanded as its base word",
         "x",
         {"— taloja"},
         {{"taloja->talo{auto}"}},
         {{"talo@4-10"}}},
        {"in a list of items, a form is no reference",
         "x",
         {"— taloja, auto; taloja"},
         {{"auto", "taloja->talo"}},
         {{"talo@4-10", "auto@12-16", "talo@18-24"}}},
        {"a headword that is also a form of others is expanded only as itself",
         "x",
         {"— kuusi, palaa"},
         {{"kuusi", "palaa"}},
         {{"kuusi@4-9", "palaa@11-16"}}},
        {"at most three expansions per text, links without limit",
         "x",
         {"— yksi, kaksi, kolme, neljä"},
         {{"yksi", "kaksi", "kolme"}},
         {{"yksi@4-8", "kaksi@10-15", "kolme@17-22", "neljä@24-30"}}},
        {"an item that is a phrase headword is expanded whole",
         "x",
         {"— olla olemassa; pitää kiinni"},
         {{"olla olemassa", "pitää kiinni"}},
         {{"olla olemassa@4-17", "pitää kiinni@19-33"}}},
        {"inside a sentence the longest window is linked and the next starts after it",
         "x",
         {"— see olla olemassa now"},
         {{}},
         {{"olla olemassa@8-21"}}},
        {"a label in parentheses and a word opening a reference are not part of the item",
         "x",
         {"— (puhekieltä) auto; vrt. kuusi"},
         {{"auto", "kuusi"}},
         {{"auto@18-22", "kuusi@29-34"}}},
        {"a word met again in the same build still reaches the longer phrase after it",
         "x",
         {"— (pitää)", "— pitää kiinni", "— pitää"},
         {{"pitää"}, {"pitää kiinni"}, {}},
         {{"pitää@5-12"}, {"pitää kiinni@4-18"}, {"pitää@4-11"}}},
        {"punctuation around a word is trimmed and left out of the link",
         "x",
         {"— (yksi), 'kaksi'."},
         {{"yksi", "kaksi"}},
         {{"yksi@5-9", "kaksi@13-18"}}},
        {"a comma ends an item", "x", {"— pitää, kiinni"}, {{"pitää"}}, {{"pitää@4-11"}}},
        {"one-character words count by characters, not bytes", "x", {"— e ä (e)"}, {{}}, {{}}},
        {"a seen phrase is not expanded again", "olla olemassa", {"— olla olemassa; exist"}, {{}}, {{"olla@4-8"}}},
        {"a word expanded in a nested list is not expanded again",
         "x",
         {"— talo", "— auto"},
         {{"talo{auto}"}, {}},
         {{"talo@4-8"}, {"auto@4-8"}}},
        {"entries without sections give nothing", "x", {"— tyhjä, tyhjiä"}, {{}}, {{}}},
        {"empty and blank meanings keep their places",
         "x",
         {"", " \t\u3000", "— auto"},
         {{}, {}, {"auto"}},
         {{}, {}, {"auto@4-8"}}},
        {"English translations and notes are not looked at; each Finnish part is",
         "x",
         {"auto, kuusi [yksi] — kaksi • kolme", "pala [neljä]"},
         {{"kaksi", "kolme"}, {}},
         {{"kaksi@23-28", "kolme@33-38"}, {}}},
        {"the expansion limit counts all Finnish parts of a meaning",
         "x",
         {"— yksi • kaksi • kolme • neljä"},
         {{"yksi", "kaksi", "kolme"}},
         {{"yksi@4-8", "kaksi@13-18", "kolme@23-28", "neljä@33-39"}}},
        {"a phrase of five words is one window, expanded and linked whole",
         "x",
         {"— Ison-Britannian ja Pohjois-Irlannin yhdistynyt kuningaskunta"},
         {{"Ison-Britannian ja Pohjois-Irlannin yhdistynyt kuningaskunta"}},
         {{"Ison-Britannian ja Pohjois-Irlannin yhdistynyt kuningaskunta@4-64"}}},
        {"a headword of two words is not expanded in its own entry, though its words are links",
         "törkeä rikos",
         {"— törkeä rikos"},
         {{}},
         {{"törkeä@4-12", "rikos@13-18"}}},
        {"function words and their forms are links but never expanded",
         "x",
         {"— olla, ja, on, auto"},
         {{"auto"}},
         {{"olla@4-8", "ja@10-12", "olla@14-16", "auto@18-22"}}},
    };
    for (const Case& c : cases) {
        // Every row is a build of its own, so phrases seen in one row do not block the next.
        // Within a row the meanings are taken in order, which is why "— talo" followed by "— auto"
        // leaves the second list empty: "auto" was used up inside "talo".
        const EntryContent content =
            build_entry_content(data.dictionary, data.form_index, c.headword, meanings(c.texts));
        std::vector<Words> expansions, links;
        for (const auto& list : content.expansions) expansions.push_back(show(list));
        for (const auto& list : content.links) links.push_back(show(list));
        EXPECT_EQ(expansions, c.expansions) << c.what;
        EXPECT_EQ(links, c.links) << c.what;
    }
}

TEST(BuildEntryContent, ExpansionsCarryTheirEntriesAndPerSectionNesting) {
    // "kuusi" needs two sections here, each with its own reference: "vrt. yksi" must land in
    // nested[0] and "ks. kaksi" in nested[1].
    const auto data = fixture::make_data_set({
        fixture::Headword{
            "kuusi", {PosSection{"num", {"six", "— vrt. yksi"}}, PosSection{"noun", {"spruce", "— ks. kaksi"}}}, false},
        word("yksi", "num", {"one — ks. kaksi"}),
        word("kaksi", "num", {"two"}),
    });
    const EntryContent content = build_entry_content(data.dictionary, data.form_index, "x", meanings({"— kuusi"}));
    ASSERT_EQ(content.expansions.size(), 1u);
    ASSERT_EQ(content.expansions[0].size(), 1u);
    const Expansion& e = content.expansions[0][0];
    EXPECT_EQ(e.entry, lookup_entry(data.dictionary, "kuusi").value());
    // one list per section; "yksi" is nested only one level, so the "kaksi" of
    // its gloss is not looked at and stays free for the second section
    EXPECT_EQ(show(e), "kuusi{yksi|kaksi}");
    ASSERT_EQ(e.nested.size(), 2u);
    ASSERT_EQ(e.nested[0].size(), 1u);
    // Checked directly because the printed form cannot tell an empty nested from a list of empty
    // sections.
    EXPECT_TRUE(e.nested[0][0].nested.empty());
    EXPECT_EQ(e.nested[0][0].entry, lookup_entry(data.dictionary, "yksi").value());
}

TEST(ExpandText, DepthTwoHasNoNestingAndStillFillsTheSeenSet) {
    const auto data = glossary();
    // The set is filled by the call and stays with the caller, so a set used for several texts
    // carries the block from one to the next.
    SeenSet seen;
    // the base word taken through "taloja" blocks the headword itself later
    const auto found = expand_text(data.dictionary, data.form_index, "— taloja; talo", 2, seen);
    EXPECT_EQ(show(found), (Words{"taloja->talo"}));
    // The gloss of "talo" refers to "auto", which a build from the top would nest. At depth two it
    // is not followed, so "auto" is also missing from the set below.
    for (const Expansion& e : found) EXPECT_TRUE(e.nested.empty());
    // Both the form as written and its base word are recorded. With "taloja" alone in the set, the
    // "talo" after the semicolon would have been expanded a second time.
    EXPECT_EQ(seen, (SeenSet{"talo", "taloja"}));
}

}  // namespace
}  // namespace orvello
