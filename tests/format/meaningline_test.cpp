/*
 * Checks that split_meaning undoes compose_meaning for ordinary texts, and that the parts stay
 * separable when the texts hold the separators themselves. A MeaningText is composed into one
 * line, which is split again into translations, notes and definitions. texts_of turns those parts
 * back into strings and checks their offsets on the way.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "format/meaningline.hpp"

namespace orvello {
namespace {

using Texts = std::vector<std::string>;

// Every part's offset must point at its own text inside the meaning.
Texts texts_of(std::string_view meaning, const std::vector<MeaningPart>& parts) {
    Texts out;
    for (const MeaningPart& p : parts) {
        // The start counts bytes, not characters. One that lies beyond the end makes substr throw
        // instead of comparing.
        EXPECT_EQ(meaning.substr(p.start, p.text.size()), p.text) << meaning;
        out.emplace_back(p.text);
    }
    return out;
}

TEST(MeaningLine, ComposedPartsReadBackExactly) {
    struct Case {
        MeaningText in;
        std::string line;
    };
    // Commas part the translations, so one with a comma of its own gets curly quotes; "bring (up,
    // back)" needs none because its comma is inside parentheses. Square brackets hold the notes,
    // and a dash leads the definitions.
    const std::vector<Case> cases = {
        {{{"house", "home"}, {}, {"yleensä asuinrakennus", "asuintalo (vanh.)"}},
         "house, home — yleensä asuinrakennus • asuintalo (vanh.)"},
        {{{"account for"}, {"to constitute in amount", "to explain"}, {}},
         "account for [to constitute in amount • to explain]"},
        {{{"house"}, {}, {}}, "house"},
        {{{}, {"inessive singular of talo"}, {}}, "[inessive singular of talo]"},
        {{{}, {}, {"(kieliopissa) sijamuoto"}}, "— (kieliopissa) sijamuoto"},
        {{{"bring (up, back)", "raise"}, {"note"}, {"määritelmä"}}, "bring (up, back), raise [note] — määritelmä"},
        // a saying with a comma stays one item
        {{{"easy come, easy go", "so it goes"}, {}, {}}, "“easy come, easy go”, so it goes"},
        {{{"", "x", ""}, {""}, {""}}, "x"},
    };
    for (const Case& c : cases) {
        const std::string line = compose_meaning(c.in);
        EXPECT_EQ(line, c.line);
        const MeaningParts parts = split_meaning(line);
        // Empty texts leave no trace in the line, as {"", "x", ""} composes to "x", so the
        // expected lists have to drop them too.
        Texts items;
        for (const std::string& t : c.in.translations)
            if (!t.empty()) items.push_back(t);
        Texts notes, defs;
        for (const std::string& t : c.in.notes)
            if (!t.empty()) notes.push_back(t);
        for (const std::string& t : c.in.definitions)
            if (!t.empty()) defs.push_back(t);
        EXPECT_EQ(texts_of(line, parts.translations), items) << line;
        EXPECT_EQ(texts_of(line, parts.notes), notes) << line;
        EXPECT_EQ(texts_of(line, parts.definitions), defs) << line;
        EXPECT_EQ(texts_of(line, finnish_parts(line)), defs) << line;
    }
}

TEST(MeaningLine, SeparatorsInsideAPartCannotBeMisread) {
    // What the sources may hold: brackets, dashes and bullets inside texts,
    // quotes, unbalanced parentheses, a text that starts like a Finnish part.
    const MeaningText in{{"C [programming] — language", "“quoted”", "open (paren", "— x"},
                         {"see [here] • there — now"},
                         {"a — b • c [d]"}};
    const std::string line = compose_meaning(in);
    const MeaningParts parts = split_meaning(line);
    // These texts come back changed: inside a part, square brackets turn round, an em dash turns
    // into an en dash, a bullet into a semicolon and curly quotes into straight ones, and an
    // unpaired parenthesis is dropped.
    EXPECT_EQ(texts_of(line, parts.translations),
              (Texts{"C (programming) – language", "\"quoted\"", "open paren", "– x"}));
    EXPECT_EQ(texts_of(line, parts.notes), (Texts{"see (here); there – now"}));
    EXPECT_EQ(texts_of(line, parts.definitions), (Texts{"a – b; c (d)"}));
}

TEST(MeaningLine, PlainTextIsAllTranslations) {
    const std::string line = "to be, exist";
    const MeaningParts parts = split_meaning(line);
    EXPECT_EQ(texts_of(line, parts.translations), (Texts{"to be", "exist"}));
    EXPECT_TRUE(parts.notes.empty());
    EXPECT_TRUE(parts.definitions.empty());
    // Empty input gives an empty list, not one empty translation.
    EXPECT_TRUE(split_meaning("").translations.empty());
}

}  // namespace
}  // namespace orvello
