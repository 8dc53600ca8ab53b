// Words as they come from text: normal forms, invisible characters and the
// punctuation around them.
#include <gtest/gtest.h>

#include <string>

#include "core/cleanword.hpp"

namespace orvello {
namespace {

TEST(CleanWord, NormalFormAndInvisibleCharacters) {
    struct Case {
        std::string text;
        std::string expected;
    };
    const Case cases[] = {
        {"talo", "talo"},
        {"pa\u0308iva\u0308", "päivä"},  // decomposed ä, as some systems paste it
        {"\u200btalo", "talo"},          // zero-width space
        {"ta\u00adlo", "talo"},          // soft hyphen
        {"\ufefftalo\u200d", "talo"},    // byte order mark, zero-width joiner
        {"\u200ekissa\u200f", "kissa"},  // direction marks
        {"A\u030a", "Å"},
        {"", ""},
        {"\xff", "\xff"},  // not UTF-8: left alone
    };
    for (const Case& c : cases) EXPECT_EQ(normalised_text(c.text), c.expected) << c.text;
}

TEST(CleanWord, PunctuationAndQuotesAroundTheWordGo) {
    struct Case {
        std::string text;
        std::string expected;
    };
    const Case cases[] = {
        {"kissa!", "kissa"},
        {"talo,", "talo"},
        {"koira.", "koira"},
        {"\"talo\"", "talo"},
        {"«talo»", "talo"},
        {"”talo”", "talo"},
        {"(talossa)", "talossa"},
        {"'menin'?", "menin"},
        {"kissa! ", "kissa"},  // the space goes with the mark before it
        {"— talo", "talo"},
        {"...talo...", "talo"},
        // inside the word it stays
        {"linja-auto", "linja-auto"},
        {"EU:n", "EU:n"},
        {"\"linja-auto\",", "linja-auto"},
        // spaces alone stay: "talo " searches the phrases that begin with it
        {"talo ", "talo "},
        {" talo", " talo"},
        {"!?", ""},
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(without_outer_punctuation(c.text), c.expected) << c.text;
}

}  // namespace
}  // namespace orvello
