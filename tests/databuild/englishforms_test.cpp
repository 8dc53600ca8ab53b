// English word forms and spellings from small copies of WordNet's files and
// of the word lists.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "databuild/englishforms.hpp"
#include "format/englishkey.hpp"

namespace orvello {
namespace {

using Words = std::vector<std::string>;

EnglishFormSources sources() {
    EnglishFormSources s;
    s.noun_exc = "children child\nmen man\nlives life\n";
    s.verb_exc = "went go\nran run\nsaw see\nleft leave\n";
    s.adj_exc = "better good well\nafter after\n";
    s.adv_exc = "better well\n";
    // Each index opens with its licence, indented.
    const std::string licence = "  1 This software and database is being provided to you\n";
    s.noun_index = licence +
                   "child n 1\nman n 1\nlife n 1\nfile n 1\nbook n 1\nglasses n 1\nglass n 1\n"
                   "box n 1\nsetting n 1\ncolour n 1\ncolor n 1\nsaw n 1\nbus n 1\nnews n 1\n";
    s.verb_index = licence +
                   "go v 1\nrun v 1\nsee v 1\nleave v 1\nopen v 1\nfile v 1\nsave v 1\nbook v 1\n"
                   "organize v 1\nsaw v 1\nstop v 1\n";
    s.adj_index = licence + "good a 1\nopen a 1\nnew a 1\nlarge a 1\n";
    s.adv_index = licence + "well r 1\n";
    s.american =
        "color\ncolors\ncenter\ngray\ngrey\norganize\norganized\nprey\npray\nfile\nfiles\nColorado\n"
        "books\nopened\nboxes\nstopped\nlarger\nglasses\nbus\nnews\nfour\nfor\ntraveled\ntravelled\n";
    s.british =
        "colour\ncolours\ncentre\ngrey\norganise\norganised\nprey\npray\nfile\nfiles\nbook's\n"
        "four\nfor\ntravelled\n";
    return s;
}

TEST(EnglishForms, BaseWordsByExceptionListsAndDetachmentRules) {
    const EnglishMorphology m = read_english_morphology(sources());
    struct Case {
        std::string word;
        Words bases;
        bool own_word;
    };
    const std::vector<Case> cases = {
        {"files", {"file"}, false},      // noun and verb alike
        {"boxes", {"box"}, false},       // -xes, not "boxe"
        {"opened", {"open"}, false},     // "opene" is no lemma
        {"stopped", {}, false},          // WordNet's rules do not undouble; its exceptions do
        {"larger", {"large"}, false},    // -er to -e
        {"children", {"child"}, false},  // irregular, from the exception lists
        {"went", {"go"}, false},
        {"better", {"good", "well"}, false},
        {"saw", {"see"}, true},  // a word of its own too
        {"left", {"leave"}, false},
        {"glasses", {"glass"}, true},
        {"news", {}, true},    // "new" is no noun
        {"bus", {}, true},     // no "bu"
        {"after", {}, false},  // an exception that names itself is none
        {"xyzzy", {}, false},
    };
    for (const Case& c : cases) {
        const EnglishBases got = english_bases(m, c.word);
        Words bases;
        for (const EnglishBase& b : got.bases) bases.push_back(b.word);
        EXPECT_EQ(bases, c.bases) << c.word;
        EXPECT_EQ(got.own_word, c.own_word) << c.word;
    }
    // Each base with the parts of speech the word is its form in.
    EXPECT_EQ(english_bases(m, "files").bases,
              (std::vector<EnglishBase>{{"file", english_link_noun | english_link_verb}}));
    EXPECT_EQ(english_bases(m, "better").bases,
              (std::vector<EnglishBase>{{"good", english_link_adjective},
                                        {"well", english_link_adjective | english_link_adverb}}));
}

TEST(EnglishForms, SpellingsPairAWordOfOneListWithItsVariantInTheOther) {
    const EnglishFormSources s = sources();
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"centre", "center"},     {"colour", "color"},        {"colours", "colors"},     {"grey", "gray"},
        {"organise", "organize"}, {"organised", "organized"}, {"travelled", "traveled"},
    };
    // Not prey/pray nor four/for: both are in both lists. Not "Colorado".
    EXPECT_EQ(spelling_pairs(s.american, s.british), expected);
}

TEST(EnglishForms, LinksJoinFormsSpellingsAndTheSpellingsOfBaseWords) {
    const std::vector<EnglishFormLink> links = english_form_links(sources());
    const auto linked = [&](std::string_view form) {
        std::vector<std::pair<std::string, std::uint64_t>> out;
        for (const EnglishFormLink& l : links)
            if (l.form == form) out.emplace_back(l.key, l.flags);
        std::sort(out.begin(), out.end());
        return out;
    };
    using Links = std::vector<std::pair<std::string, std::uint64_t>>;
    EXPECT_EQ(linked("colour"), (Links{{"color", english_link_spelling}}));
    EXPECT_EQ(linked("color"), (Links{{"colour", english_link_spelling}}));
    // A British plural: its base in both spellings.
    const std::uint64_t noun = english_link_form | english_link_noun, verb = english_link_form | english_link_verb;
    EXPECT_EQ(linked("colours"), (Links{{"color", noun}, {"colors", english_link_spelling}, {"colour", noun}}));
    EXPECT_EQ(linked("organised"),
              (Links{{"organise", verb}, {"organize", verb}, {"organized", english_link_spelling}}));
    EXPECT_EQ(linked("saw"), (Links{{"see", verb | english_link_own_word}}));
    EXPECT_EQ(linked("children"), (Links{{"child", noun}}));  // from the exception list alone
    EXPECT_TRUE(linked("book's").empty());
}

}  // namespace
}  // namespace orvello
