/*
 * Table-driven checks of the functions that turn raw dictionary text into clean items and
 * definitions. One test splits a line at its commas; three others feed single lines, definitions
 * or Finnish items through a cleaner and compare the whole result, where std::nullopt means that
 * nothing usable was left. The cleaners also take a CleanStats, which they add to as they go. The
 * loops give each case a fresh one and ignore it, and the last test shares one across calls to
 * check the counting.
 */
#include <gtest/gtest.h>

#include "databuild/clean.hpp"

namespace orvello {
namespace {

using Strings = std::vector<std::string>;

// A comma inside parentheses or a [[link]] belongs to its item, and so does the comma in "1,5",
// which has no space after it. Empty input yields one empty item, not an empty list, so a caller
// has to expect an empty string.
TEST(SplitItems, SplitsOnlyOutsideBracketsAndLinks) {
    EXPECT_EQ(split_items("talo, koti"), (Strings{"talo", "koti"}));
    EXPECT_EQ(split_items("muuttua (yhtäkkiä, odottamatta), vaihtua"),
              (Strings{"muuttua (yhtäkkiä, odottamatta)", "vaihtua"}));
    EXPECT_EQ(split_items("[[a, b|c]], d"), (Strings{"[[a, b|c]]", "d"}));
    EXPECT_EQ(split_items("1,5"), (Strings{"1,5"}));
    EXPECT_EQ(split_items(""), (Strings{""}));
}

// What follows a "#" is cut word by word, so "trolling#Englanti rod#Englanti" keeps both words,
// yet "C#" and "F#" survive because nothing follows their sign. An item cut down to nothing
// disappears from the list, and a repeated item is kept once, at its first place.
TEST(CleanEnglishItems, CutsWikiResidueAndDropsWhatIsLeftEmpty) {
    const std::pair<std::string_view, Strings> cases[] = {
        {"acromegaly#Englanti", {"acromegaly"}},
        {"#englanti, coypu", {"coypu"}},
        {"#Englanti", {}},
        {"trolling#Englanti rod#Englanti", {"trolling rod"}},
        {"minute# Idiomit", {"minute"}},
        {"C#, F#", {"C#", "F#"}},
        {"w:en:Eurovision Song Contest entry", {"Eurovision Song Contest entry"}},
        {"Guillain&ndash;Barré syndrome", {"Guillain–Barré syndrome"}},
        {"wellbeing\u200e", {"wellbeing"}},
        {"anchor  tenant", {"anchor tenant"}},
        {"cat, cat, dog", {"cat", "dog"}},
        {"the Jura (Mountains)", {"the Jura (Mountains)"}},
    };
    for (const auto& [line, expected] : cases) {
        CleanStats stats;
        // The input line is printed on failure, since the comparison alone would not tell which
        // row of the table broke.
        EXPECT_EQ(clean_english_items(line, stats), expected) << line;
    }
}

// A stray "}}" has several outcomes: the template argument before it goes ("k=fi}} asiaa"), an
// open parenthesis gets closed ("(anatomia}}"), or just the braces vanish ("crease}} or").
// Flattened exponents are restored only in some contexts: "1021 joulea" becomes 10²¹ and "230
// bytes" becomes 2³⁰, while "1024 bytes", "256 bytes" and the age range "10-12 vuotiaat" must stay
// as they are.
TEST(CleanDefinition, RemovesDebrisAndKeepsTheProse) {
    const std::pair<std::string_view, std::optional<std::string>> cases[] = {
        {"eräs lintulaji () tai sen yksilö", "eräs lintulaji tai sen yksilö"},
        {"rämemajava ( ), jyrsijä", "rämemajava, jyrsijä"},
        {", kala", "kala"},
        {"; kala", "kala"},
        {"liitetään perään:", "liitetään perään"},
        {"hedelmäananas, , trooppinen", "hedelmäananas, trooppinen"},
        {"osa todellisuudesta , pitää ; tai", "osa todellisuudesta, pitää; tai"},
        {"ti\u00adla", "tila"},
        {"kidetieteen\ttutkija,\u00a0\u00a0tiede", "kidetieteen tutkija, tiede"},
        {"k=fi}} asiaa tai esinettä", "asiaa tai esinettä"},
        {"}} ei yksikään", "ei yksikään"},
        {"(anatomia}} henkitorvi", "(anatomia) henkitorvi"},
        {"wrinkle, fold, crease}} or unevenness", "wrinkle, fold, crease or unevenness"},
        {"transliteration of }}", std::nullopt},
        {"ekspressiivi]johdosten pohjana", "ekspressiivijohdosten pohjana"},
        {"[[esi-isä|esi-isien]] palvonta", "esi-isien palvonta"},
        {"fluorin ioni F^{-}", std::nullopt},
        {"i=\\sqrt {-1}", std::nullopt},
        {"hinnat nousevat. [http://example.invalid/x?y=1]", "hinnat nousevat."},
        {"kangasvyöllä thumb|Kauhtana [1]", "kangasvyöllä"},
        {"eräiden -suvun kasvien nimitys", "eräiden kasvien nimitys"},
        {"-suvun hernekasvi", "hernekasvi"},
        {"kasveja (-suku)", "kasveja"},
        {"Note: these translations are a guide only.", std::nullopt},
        {"ethnic group - Note: These are translations for the plural.", "ethnic group"},
        {"  ", std::nullopt},
        {"(tähtitiede) tähdistö", "(tähtitiede) tähdistö"},
        {"10-18 joulea, tunnus aJ", "10⁻¹⁸ joulea, tunnus aJ"},
        {"1021 joulea, tunnus ZJ", "10²¹ joulea, tunnus ZJ"},
        {"230 bytes", "2³⁰ bytes"},
        {"260 or 1018 bytes", "2⁶⁰ or 10¹⁸ bytes"},
        {"10-12 vuotiaat lapset", "10-12 vuotiaat lapset"},
        {"1024 bytes", "1024 bytes"},
        {"256 bytes", "256 bytes"},
    };
    for (const auto& [text, expected] : cases) {
        CleanStats stats;
        EXPECT_EQ(clean_definition(text, stats), expected) << text;
    }
}

// Stricter than the cleaning of definitions: an unclosed parenthesis, a stray "}}" or a grammar
// note with "+" rejects the whole item instead of being repaired. A parenthesis before the word is
// dropped, one after it is kept. Curly apostrophes become straight ones.
TEST(CleanFinnishItem, KeepsWordsAndExpressionsDropsNotes) {
    const std::pair<std::string_view, std::optional<std::string>> cases[] = {
        {"talo", "talo"},
        {"[[ei-]]kiraalinen", "ei-kiraalinen"},
        {"[[pohjois-|Pohjois-]]Intia", "Pohjois-Intia"},
        {"[[Côte d’Ivoiren]] tasavalta", "Côte d'Ivoiren tasavalta"},
        {"raa’asti", "raa'asti"},
        {"(aaltojen) kohina", "kohina"},
        {"astua (virkaan)", "astua (virkaan)"},
        {"sekä ... että", "sekä ... että"},
        {"-sta", "-sta"},
        {"B<sub>12</sub>-vitamiini", "B12-vitamiini"},
        {"viedä (+ genitive) huomio", std::nullopt},
        {"verb + [[-pas]]", std::nullopt},
        {"-n (genitive) arvoinen", std::nullopt},
        {"muuttua (yhtäkkiä", std::nullopt},
        {"hyökkää väijyksistä }} kimppuun", std::nullopt},
        {"}}", std::nullopt},
        {"白細胞介素", std::nullopt},
        {"β-jakauma", "β-jakauma"},
    };
    for (const auto& [item, expected] : cases) {
        CleanStats stats;
        EXPECT_EQ(clean_finnish_item(item, stats), expected) << item;
    }
}

TEST(CleanStats, EachRuleCountsTheTextsItTouched) {
    // One object for all four calls, because the counts must add up across texts.
    CleanStats stats;
    clean_definition("eräs lintulaji () tai sen yksilö", stats);
    clean_definition("eräs lintulaji () tai sen yksilö", stats);
    clean_definition(", kala", stats);
    // A text that needs no cleaning must leave no entry behind.
    clean_definition("siisti teksti", stats);
    // Comparing the whole map also catches a rule that reports itself without cause, or a key with
    // a count of zero.
    EXPECT_EQ(stats.touched, (std::map<std::string, std::uint64_t>{{"empty parentheses removed", 2},
                                                                   {"edge punctuation trimmed", 1}}));
}

}  // namespace
}  // namespace orvello
