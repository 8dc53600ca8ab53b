/*
 * Checks the UTF-8 helpers and the error chain they report through. Validation is compared by its
 * exact message, the editing helpers by taking a text apart and rebuilding it, and white space by
 * samples on both sides of the rule.
 */
#include <gtest/gtest.h>

#include "format/error.hpp"
#include "format/utf8.hpp"

namespace orvello {
namespace {

TEST(Utf8, ValidationNamesWhatAndWhere) {
    struct Case {
        std::string bytes;
        std::string error;  // empty: valid
    };
    // The index is where the bad sequence starts, and the length counts the bytes that were still
    // a valid beginning. In "\xe2\x82x" two bytes fit before x breaks the sequence, hence 2 bytes
    // from index 0; after \xed, \xa0 is already out of range, hence 1. "Incomplete" is kept for
    // input that ends in the middle of a character.
    const Case cases[] = {
        {"", ""},
        {"talo", ""},
        {"p\xc3\xa4iv\xc3\xa4", ""},
        {"\xf0\x9f\x98\x80", ""},
        {"ab\xff", "invalid utf-8 sequence of 1 bytes from index 2"},
        {"a\xc3", "incomplete utf-8 byte sequence from index 1"},
        {"\xc0\x80", "invalid utf-8 sequence of 1 bytes from index 0"},       // overlong
        {"x\xed\xa0\x80", "invalid utf-8 sequence of 1 bytes from index 1"},  // surrogate
        {"\xe2\x82x", "invalid utf-8 sequence of 2 bytes from index 0"},
        {"\xf4\x90\x80\x80", "invalid utf-8 sequence of 1 bytes from index 0"},  // above U+10FFFF
    };
    for (const auto& c : cases) {
        auto r = check_utf8(std::string_view(c.bytes));
        if (c.error.empty()) {
            EXPECT_TRUE(r.has_value()) << c.bytes;
        } else {
            ASSERT_FALSE(r.has_value()) << c.error;
            EXPECT_EQ(r.error().message, c.error);
        }
    }
}

TEST(Utf8, CountingIterationAndEditing) {
    // The characters take 2, 3, 4 and 1 bytes, so each encoded length occurs once, and counting
    // bytes would give 10 instead of 4.
    const std::string text = "ä€😀a";
    EXPECT_EQ(scalar_count(text), 4u);
    std::u32string decoded;
    for (Utf8Char c : Utf8Chars(text)) decoded.push_back(c.value);
    EXPECT_EQ(decoded, U"ä€😀a");
    std::string rebuilt;
    for (char32_t c : decoded) append_utf8(rebuilt, c);
    EXPECT_EQ(rebuilt, text);
    EXPECT_EQ(last_char_offset("a😀"), 1u);
    EXPECT_EQ(last_char_offset(""), 0u);
    EXPECT_EQ(first_chars(text, 2), "ä€");
    // Asking for more characters than there are returns the whole text.
    EXPECT_EQ(first_chars(text, 9), text);
}

TEST(Utf8, WhiteSpaceSet) {
    for (char32_t c : {U'\t', U'\n', U'\v', U'\f', U'\r', U' ', U'\u0085', U'\u00a0', U'\u1680', U'\u2000', U'\u200a',
                       U'\u2028', U'\u2029', U'\u202f', U'\u205f', U'\u3000'})
        EXPECT_TRUE(is_white_space(c)) << static_cast<unsigned>(c);
    // These characters look blank or have no width, yet they are not white space, apart from the
    // plain letter and full stop. The cast prints the code point as a number in a failure.
    for (char32_t c : {U'a', U'\u200b', U'\u2060', U'\u00ad', U'\u180e', U'.'})
        EXPECT_FALSE(is_white_space(c)) << static_cast<unsigned>(c);
}

TEST(Error, ContextOverCause) {
    Error e = with_context("parsing glosses.bin header", with_context("bad utf8 in pos table", make_error("x")));
    EXPECT_EQ(e.message, "parsing glosses.bin header");
    // The list runs from the outermost cause inwards and leaves out the error's own message.
    EXPECT_EQ(e.causes(), (std::vector<std::string>{"bad utf8 in pos table", "x"}));
}

}  // namespace
}  // namespace orvello
