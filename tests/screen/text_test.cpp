// A text opened for reading: what is shown of bad bytes, what is refused,
// how lines become paragraphs, how paragraphs become words and screen lines.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "screen/readtext.hpp"
#include "screen/textlayout.hpp"

namespace orvello {
namespace {

// Paragraphs come back as byte ranges into the text, `end` exclusive. Copying them out lets the
// cases compare plain strings, where a blank line shows up as "".
std::vector<std::string> paragraphs_of(std::string_view text) {
    std::vector<std::string> out;
    for (const TextParagraph& p : split_paragraphs(text)) out.emplace_back(text.substr(p.start, p.end - p.start));
    return out;
}

TEST(OpenText, BadBytesAreShownReplacedAndCountedOnce) {
    struct Case {
        std::string bytes;
        std::string text;
        // Counts stretches of neighbouring bad bytes, not the bytes: the five \xE4 in the Latin-1
        // case give five U+FFFD in the text but a count of 3.
        std::size_t replaced;
    };
    // Besides bad bytes, the cases pin the tidying: a leading byte order mark is dropped, \r\n, a
    // lone \r and \f each become one \n, and a tab stays. The literal with \x01 is split because a
    // hex escape would take the following b as another digit.
    const Case cases[] = {
        {"talo\r\nkissa\r\n", "talo\nkissa\n", 0},
        {"\xEF\xBB\xBFtalo", "talo", 0},
        {"Hyv\xE4\xE4 p\xE4iv\xE4\xE4 kaikille", "Hyv\uFFFD\uFFFD p\uFFFDiv\uFFFD\uFFFD kaikille",
         3},  // Latin-1: one note per stretch
        {"a\x01"
         "b\tc\fd",
         "a\uFFFDb\tc\nd", 0},              // controls are not text, but not UTF-8 errors
        {"loppu \xC3", "loppu \uFFFD", 1},  // cut in a character
        {"vanha\rmac", "vanha\nmac", 0},
    };
    for (const Case& c : cases) {
        auto opened = open_text("t", c.bytes);
        // Stops the test before `opened` is read without a value.
        ASSERT_TRUE(opened) << c.bytes;
        EXPECT_EQ(opened->text, c.text) << c.bytes;
        EXPECT_EQ(opened->replaced, c.replaced) << c.bytes;
    }
}

TEST(OpenText, BinaryFilesAreRefusedWithTheirName) {
    std::string elf =
        "\x7F"
        "ELF\x02\x01\x01";
    // The zeros are built by count, since a literal turned into a string ends at its first zero
    // byte.
    elf += std::string(64, '\0');
    std::string noise;
    // Gives 0x80 to 0xBF over and over: UTF-8 continuation bytes, which cannot start a character.
    // With no zero byte in it, this input has to be refused for its bad bytes alone.
    for (int i = 0; i < 400; ++i) noise += static_cast<char>(0x80 + i % 64);
    // The length 13 (6 + 1 + 6) keeps the zero byte and what follows it; without it the string
    // would be just "teksti". One zero amid plain words is enough for refusal.
    for (const std::string& bytes : {elf, std::string("teksti\0teksti", 13), noise}) {
        auto opened = open_text("kuva.bin", bytes);
        ASSERT_FALSE(opened);
        EXPECT_EQ(opened.error().message, "kuva.bin is not a text file (it holds binary data)");
    }
    // An empty file holds nothing binary, so it opens as a text.
    EXPECT_TRUE(open_text("tyhjä", ""));
}

TEST(SplitParagraphs, AWritersWrappingIsJoinedOtherBreaksKept) {
    const std::string wrapped =
        "Kissa istui talon katolla ja katseli pihalle. Aurinko paistoi ja linja-auto\n"
        "ajoi ohi hitaasti. Tämä on uusi laki, jonka kaikki tuntevat jo ennestään\n"
        "hyvin.";
    // The joined paragraph is one range with its newlines still inside; they turn into spaces only
    // when wrap_paragraph lays it out.
    EXPECT_EQ(paragraphs_of(wrapped), std::vector<std::string>{wrapped});

    struct Case {
        std::string text;
        std::vector<std::string> paragraphs;
    };
    // An empty string in the expected list is the one blank kept between paragraphs. A line of
    // only spaces and tabs counts as blank too, while the indentation of a line with text stays in
    // its range.
    const Case cases[] = {
        // blank lines end paragraphs; a run of them is one blank; none at the ends
        {"\n\nyksi\n\n\n\nkaksi\n\n", {"yksi", "", "kaksi"}},
        {"yksi\n \t \nkaksi", {"yksi", "", "kaksi"}},
        // short lines are verse or an address
        {"Terveisin,\nMatti Meikäläinen", {"Terveisin,", "Matti Meikäläinen"}},
        // list items and indented lines start lines of their own
        {"Ostoslista, jossa on monta tarpeellista asiaa kaupasta haettavaksi:\n- maito\n- leipä",
         {"Ostoslista, jossa on monta tarpeellista asiaa kaupasta haettavaksi:", "- maito", "- leipä"}},
        {"Ensimmäinen kohta listassa, joka on aika pitkä rivi tekstiä näin alkuun\n2. toinen",
         {"Ensimmäinen kohta listassa, joka on aika pitkä rivi tekstiä näin alkuun", "2. toinen"}},
        {"Lainaus alkaa tästä ja jatkuu pitkään pitkään pitkään pitkään pitkään\n    sisennetty",
         {"Lainaus alkaa tästä ja jatkuu pitkään pitkään pitkään pitkään pitkään", "    sisennetty"}},
        // a line that ends early, where the next word would have fitted, ends a paragraph
        {"Tämä kappale loppuu lyhyeen.\nSeuraava kappale alkaa heti seuraavalla rivillä ilman väliä.",
         {"Tämä kappale loppuu lyhyeen.", "Seuraava kappale alkaa heti seuraavalla rivillä ilman väliä."}},
    };
    for (const Case& c : cases) EXPECT_EQ(paragraphs_of(c.text), c.paragraphs) << c.text;
}

TEST(SplitParagraphs, AHugeLineIsCutAtSpacesIntoBoundedParagraphs) {
    std::string line;
    while (line.size() < 5 * max_paragraph_bytes) line += "sana ";
    // Five limits' worth of words and three of a run without spaces, so at least 5 + 3 pieces. The
    // run of x has no space to cut at and must still keep to the limit.
    const std::vector<TextParagraph> ps = split_paragraphs(line + "\n" + std::string(3 * max_paragraph_bytes, 'x'));
    ASSERT_GE(ps.size(), 8u);
    for (const TextParagraph& p : ps) {
        EXPECT_LE(p.end - p.start, max_paragraph_bytes);
        // An empty range would read as a blank line in the middle of the long one.
        EXPECT_NE(p.start, p.end);
    }
    // the pieces of the spaced line start and end at words
    EXPECT_EQ(line.substr(ps[1].start, 5), "sana ");
}

TEST(SplitParagraphs, ParagraphsAreFoundAsFarAsAskedAndTheSameAsAllAtOnce) {
    std::string text;
    // Every other paragraph is a blank, so index 4 is "Kappale 2". The blank lines after the last
    // one add nothing, which leaves 500 + 499 = 999.
    for (int i = 0; i < 500; ++i) text += "Kappale " + std::to_string(i) + " on tässä.\n\n";
    auto opened = open_text("t", text);
    ASSERT_TRUE(opened);
    // Opening does not split the text; has_paragraph does so on demand and keeps what it found in
    // `opened`.
    EXPECT_TRUE(opened->paragraphs.empty());
    EXPECT_TRUE(has_paragraph(*opened, 4));
    // Index 4 needs five paragraphs, and one more is allowed for looking ahead. A larger number
    // would mean the whole text had been split.
    EXPECT_LE(opened->paragraphs.size(), 6u);
    EXPECT_EQ(opened->paragraphs[4], split_paragraphs(text)[4]);
    // The last index is 998, so this question can be answered only by going on to the end of the
    // text.
    EXPECT_FALSE(has_paragraph(*opened, 999));
    EXPECT_EQ(paragraph_count(*opened), 999u);  // 500 and the blank lines between them
    // Splitting in steps, stopped and taken up again, must give the same ranges as one pass.
    EXPECT_EQ(opened->paragraphs, split_paragraphs(text));
}

TEST(ParagraphWords, WordsAreCutAsTheGlossaryCutsThem) {
    struct Case {
        std::string text;
        std::vector<std::string> words;
    };
    // Hyphens, apostrophes and colons belong to a word only singly and between letters: "EU:n" is
    // whole, "kauppa:" loses its colon and "sana--sana" is two words. Digits make no words, and
    // U+FFFD parts the letters around it.
    const Case cases[] = {
        {"linja-auto, vaa'an EU:n", {"linja-auto", "vaa'an", "EU:n"}},
        {"-alku loppu- sana--sana", {"alku", "loppu", "sana", "sana"}},
        {"Vuonna 2024 oli 15 000 kirjaa.", {"Vuonna", "oli", "kirjaa"}},
        {"(sulkeissa) \"lainaus\" — ajatusviiva…", {"sulkeissa", "lainaus", "ajatusviiva"}},
        {"kissa’n kauppa: auki", {"kissa’n", "kauppa", "auki"}},
        {"tal\uFFFDo", {"tal", "o"}},
        {"東京 ja 大阪", {"東京", "ja", "大阪"}},
        {"... 123 !!", {}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> got;
        for (const TextWord& w : paragraph_words(c.text, {0, c.text.size()}))
            got.push_back(c.text.substr(w.start, w.end - w.start));
        EXPECT_EQ(got, c.words) << c.text;
    }
}

// Each screen line as its text, the pieces placed at their columns.
std::vector<std::string> drawn(std::string_view text, std::uint16_t width) {
    std::vector<std::string> out;
    for (const WrappedLine& line : wrap_paragraph(text, {0, text.size()}, width)) {
        std::string row;
        std::size_t columns = 0;
        for (const LinePiece& piece : line.pieces) {
            // Fills the gap before a piece, be it indentation or the space between words. Pieces
            // must come in column order: the subtraction is unsigned, and a step back would ask
            // for an enormous string.
            row += std::string(piece.column - columns, ' ');
            const std::string_view part = text.substr(piece.start, piece.end - piece.start);
            row += part;
            // The column after the piece has to be asked for, as the byte count differs: "東京" is
            // six bytes but four columns.
            columns = column_of(text, line, piece.end);
        }
        out.push_back(row);
    }
    return out;
}

TEST(WrapParagraph, LinesFillTheWidthKeepIndentationAndBreakLongWords) {
    struct Case {
        std::string text;
        std::uint16_t width;
        std::vector<std::string> lines;
    };
    // In the first case "kissa istui" takes 11 of 12 columns, and "talon katolla" would need 13,
    // so those two words part. Double spaces inside a line stay, but spaces around a newline
    // shrink to one. Later lines repeat the first line's indentation, so "  kappale tässä" would
    // need 15 columns where 14 are given. At width 5 a second pair of wide characters does not
    // fit, and the fifth column stays empty.
    const Case cases[] = {
        {"kissa istui talon katolla", 12, {"kissa istui", "talon", "katolla"}},
        {"kaksi  väliä\njatkuu", 40, {"kaksi  väliä jatkuu"}},
        {"rivin loppu  \n  seuraava", 40, {"rivin loppu seuraava"}},
        {"  sisennetty kappale tässä", 14, {"  sisennetty", "  kappale", "  tässä"}},
        {"lentokonesuihkuturbiinimoottori on", 10, {"lentokones", "uihkuturbi", "inimoottor", "i on"}},
        {"東京大阪 ja", 5, {"東京", "大阪", "ja"}},  // a wide character takes two columns
        {"", 10, {""}},
    };
    for (const Case& c : cases) EXPECT_EQ(drawn(c.text, c.width), c.lines) << c.text;
}

TEST(WrapParagraph, ColumnsAndBytesMeetOnWideCharacters) {
    const std::string text = "a 東京 b";
    const std::vector<WrappedLine> lines = wrap_paragraph(text, {0, text.size()}, 20);
    // Guards the uses of lines[0] below.
    ASSERT_EQ(lines.size(), 1u);
    // Bytes and columns drift apart here: 京 is at byte 5 but column 4, b at byte 9 but column 7,
    // since each wide character is three bytes and two columns.
    const std::size_t kyo = text.find("京"), b = text.find('b');
    EXPECT_EQ(column_of(text, lines[0], kyo), 4);
    EXPECT_EQ(column_of(text, lines[0], b), 7);
    EXPECT_EQ(byte_at_column(text, lines[0], 5), kyo);  // the second cell of 京
    EXPECT_EQ(byte_at_column(text, lines[0], 7), b);
    EXPECT_EQ(byte_at_column(text, lines[0], 6), std::nullopt);  // a space
    // Past the end of the line there is no byte either; the answer is not pulled back to the last
    // character.
    EXPECT_EQ(byte_at_column(text, lines[0], 30), std::nullopt);
}

}  // namespace
}  // namespace orvello
